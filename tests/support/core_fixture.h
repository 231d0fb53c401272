// Shared by the core data file tests: a state that uses every field, a
// fingerprint of a state (the MD5 of its payload), and file helpers.
#pragma once

#include <QCryptographicHash>
#include <QFile>

#include <cstdio>

#include "model/application.h"
#include "model/core_file.h"
#include "files/envelope.h"

namespace corefix {

// Builds an entry whose single column covers the whole text. For "员工3 Sales" (9 UTF-16 units), the
// column-0 width is 9 and the span is {0, 9}; winOrder and chanceFactor overwrite what MakeEntry
// set.
inline ParticipantEntry Entry(const QString& text, int32_t winOrder = 0, int32_t chance = 0) {
    ParticipantEntry e = MakeEntry(text);
    e.winOrder = winOrder;
    e.chanceFactor = chance;
    e.columnWidths[0] = static_cast<uint16_t>(text.size());
    e.columnSpans[0] = {0, static_cast<uint8_t>(text.size())};
    return e;
}

// A running event with something in every field; `variant` changes the
// draw progress so two states differ the way a stop makes them differ.
inline CoreData RichState(int variant = 0) {
    CoreData d;
    ListSettings& s = d.listSettings;
    s.photoMode = 0;
    s.alignColumns = 0;
    s.columnAlign[0] = 1;
    s.columnAlign[2] = 2;
    SetFixedText(s.tabReplacement, QStringLiteral("→"));
    s.photoSize = 450;
    s.numberList = 1;
    SetFixedText(s.longestLine, QStringLiteral("研发部 王小明 00017"));
    s.columnCount = 3;
    s.columnMaxWidths[0] = 6;
    s.columnMaxWidths[1] = 7;
    s.lineWidthRatio = 1.25;
    // Twelve participants, 员工0 Sales to 员工11 Sales; later steps index into them by position, so
    // the count must stay at least 12.
    for (int i = 0; i < 12; ++i) d.participants.push_back(Entry(QStringLiteral("员工%1 Sales").arg(i)));
    SetFixedText(d.participants[3].photoFile, QStringLiteral("员工3.jpg"));

    const char16_t* names[] = {u"特等奖", u"一等奖", u"二等奖"};
    // Award i gets quota 2+i and perDraw 1+i, so the awards are 2/1, 3/2 and 4/3. Its font size is
    // 0 for the first award, then 56 and 96.
    for (int i = 0; i < 3; ++i) {
        Award a;
        SetFixedText(a.name, QString::fromUtf16(names[i]));
        a.quota = 2 + i;
        a.perDraw = 1 + i;
        a.columns = i;
        a.fontSize = i == 0 ? 0 : 16 + 40 * i;
        SetFixedText(a.prizeName, QStringLiteral("奖品%1").arg(i));
        SetFixedText(a.prizePicture, QStringLiteral("prize%1.png").arg(i));
        // The white list holds participant i with win order 1. The black list holds i+5, and the
        // chance list holds i+7 with factor 3+i.
        a.whiteList.push_back(Entry(QStringLiteral("员工%1 Sales").arg(i), 1));
        a.blackList.push_back(Entry(QStringLiteral("员工%1 Sales").arg(i + 5)));
        a.chanceList.push_back(Entry(QStringLiteral("员工%1 Sales").arg(i + 7), 0, 3 + i));
        // Only award 1 is white-only, and only award 2 carries createdFlag, so each flag is seen
        // both set and clear.
        a.whiteOnly = i == 1;
        a.createdFlag = i == 2;
        d.awards.push_back(a);
    }

    DrawState& draw = d.draw;
    draw.currentAward = 1;
    draw.batchCount = 2;
    draw.batch[0] = d.participants[4];
    // variant shifts who is still in play. With 0, batch slot 1 holds participant 5 and the pool
    // is 6..11, six entries. With 1, slot 1 holds participant 6, the pool is 7..11, and
    // participant 5 appears as an extra 一等奖 winner.
    draw.batch[1] = d.participants[5 + variant];
    draw.slotAbandoned[1] = 1;
    draw.slotWithdrawn[0] = 1;
    for (int i = 6 + variant; i < 12; ++i) draw.pool.push_back(d.participants[i]);
    AddWinner(draw.winners, QStringLiteral("特等奖"), d.participants[0]);
    AddWinner(draw.winners, QStringLiteral("一等奖"), d.participants[4]);
    if (variant) AddWinner(draw.winners, QStringLiteral("一等奖"), d.participants[5]);
    AddWinner(draw.abandoned, QStringLiteral("特等奖"), d.participants[1]);
    // A copy, so withdrawCount 2 appears only in the withdrawn list; participants[2] itself keeps
    // its count.
    ParticipantEntry back = d.participants[2];
    back.withdrawCount = 2;
    AddWinner(draw.withdrawn, QStringLiteral("特等奖"), back);
    draw.startTime = SystemTime{2026, 12, 0, 13, 19, 30, 5, 250};
    draw.participantsAtStart = 12;
    draw.listChanges = 1;
    draw.windowModeRecorded = 2;
    draw.canvasWidthRecorded = 1920;
    draw.canvasHeightRecorded = 1080;
    return d;
}

// The MD5 of the payload a state writes: equal exactly when every stored
// field is equal.
inline QByteArray Fingerprint(const ListSettings& s, const EntryList& p, const std::vector<Award>& a,
                              const DrawState& d) {
    // The bytes go to /dev/null and only the writer's running digest is kept. A failed write or
    // flush returns an empty array, which never equals a 16-byte digest.
    std::FILE* sink = std::fopen("/dev/null", "wb");
    PayloadWriter out(sink);
    const bool ok = WriteCorePayload(out, s, p, a, d) && out.Flush();
    std::fclose(sink);
    return ok ? out.Digest() : QByteArray();
}
inline QByteArray Fingerprint(const CoreData& d) {
    return Fingerprint(d.listSettings, d.participants, d.awards, d.draw);
}
inline QByteArray AppFingerprint() {
    const Application& app = App();
    return Fingerprint(app.listSettings, app.participants, app.awards, app.draw);
}
// The fingerprint of a default-constructed state, to check that a load or reset left nothing
// behind.
inline QByteArray EmptyFingerprint() { return Fingerprint(CoreData{}); }

// Saves through SaveCoreData, the same path the program uses, so the file on disk is the real
// format.
inline FileResult Save(const CoreData& d) {
    return SaveCoreData(d.listSettings, d.participants, d.awards, d.draw);
}

// An unreadable file and an empty one both give an empty array.
inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Truncate keeps a shorter write from leaving the old file's tail. The result is true only when
// every byte was written.
inline bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Puts a correct digest (and tag) behind a patched payload, so only the
// loader's own checks can reject it.
inline QByteArray Reseal(QByteArray file) {
    // Treats the last 20 bytes as a 16-byte digest followed by 4 kept bytes. For a 120-byte file,
    // the MD5 of bytes 0..99 is written over bytes 100..115, and bytes 116..119 stay as they were.
    // The file must be at least 20 bytes.
    const qsizetype payload = file.size() - 20;
    const QByteArray digest = QCryptographicHash::hash(file.left(payload), QCryptographicHash::Md5);
    file.replace(payload, 16, digest);
    return file;
}

template <class T>
inline void Poke(QByteArray& file, qsizetype offset, T value) {
    // Copies the value's bytes in host byte order with no bounds check, so offset + sizeof(T) must
    // lie inside the file. Call Reseal afterwards so the digest still matches.
    std::memcpy(file.data() + offset, &value, sizeof value);
}

}  // namespace corefix
