// The lists the export tests write out: two awards (one with a prize), an
// abandoned winner and a pool, as plain names, aligned columns or photos;
// the expected files of each are under tests/engine/golden.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "model/records.h"

namespace exportfix {

// Picks both the entries Make builds and the list settings that go with them.
enum class Kind { Plain, Aligned, Photos };

// An entry whose columns are the given pieces joined by `gap`.
inline ParticipantEntry Columns(const QStringList& pieces,
                                const QString& gap = QStringLiteral("  ")) {
    ParticipantEntry e = MakeEntry(pieces.join(gap));
    // at is the start of the next piece in the joined text. For {"销售部", "张三"} with a two-space
    // gap, the text is "销售部  张三"; column 0 spans {0, 3} with width 3, and column 1 spans {5, 7}
    // with width 2.
    int at = 0;
    for (int i = 0; i < pieces.size(); ++i) {
        e.columnSpans[i] = {uint8_t(at), uint8_t(at + pieces[i].size())};
        e.columnWidths[i] = uint16_t(pieces[i].size());
        at += int(pieces[i].size() + gap.size());
    }
    return e;
}

inline ParticipantEntry Photo(const QString& file) {
    // completeBaseName drops only the last suffix, so "张三.jpg.lx" shows as "张三.jpg" and "孙八.lx" as
    // "孙八".
    ParticipantEntry e = MakeEntry(QFileInfo(file).completeBaseName());
    SetFixedText(e.photoFile, file);
    return e;
}

struct Lists {
    ListSettings settings;
    std::vector<Award> awards;
    DrawState state;
};

inline Lists Make(Kind kind) {
    Lists l;
    // Plain has one column without alignment, while Aligned and Photos have two aligned columns.
    // Column 1's alignment is set in every kind, and photo mode is on only for Photos.
    l.settings.alignColumns = kind == Kind::Plain ? 0 : 1;
    l.settings.columnCount = kind == Kind::Plain ? 1 : 2;
    l.settings.columnAlign[1] = 1;
    l.settings.photoMode = kind == Kind::Photos;
    EntryList e;
    switch (kind) {
        case Kind::Plain:
            for (const char* n : {"张三", "李四", "王五", "赵六", "钱七", "孙八"})
                e.push_back(Columns({QString::fromUtf8(n)}));
            break;
        case Kind::Aligned:
            // "财务" is one character shorter than the other departments, so column 0 widths differ.
            // The last entry's second column is two spaces.
            e = {Columns({"销售部", "张三"}), Columns({"研发部", "李四"}),
                 Columns({"财务", "王五"}),   Columns({"销售部", "赵六"}),
                 Columns({"研发部", "钱七"}), Columns({"销售部", "  "})};
            break;
        case Kind::Photos:
            for (const char* f : {"张三.jpg.lx", "李四.png.lx", "王五.jpg.lx", "赵六.jpg.lx",
                                  "钱七.jpg.lx", "孙八.lx"})
                e.push_back(Photo(QString::fromUtf8(f)));
            break;
    }
    Award first;
    SetFixedText(first.name, QStringLiteral("一等奖"));
    SetFixedText(first.prizeName, QStringLiteral("笔记本电脑"));
    first.quota = 2;
    Award second;
    SetFixedText(second.name, QStringLiteral("二等奖"));
    second.quota = 1;
    l.awards = {first, second};
    // Each entry is placed exactly once. 一等奖 fills its quota of 2 with e[0] and e[1], 二等奖 its
    // quota of 1 with e[2], e[3] is abandoned from 一等奖, and e[4] and e[5] stay in the pool.
    AddWinner(l.state.winners, QStringLiteral("一等奖"), e[0]);
    AddWinner(l.state.winners, QStringLiteral("一等奖"), e[1]);
    AddWinner(l.state.winners, QStringLiteral("二等奖"), e[2]);
    AddWinner(l.state.abandoned, QStringLiteral("一等奖"), e[3]);
    l.state.pool = {e[4], e[5]};
    return l;
}

inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    // A missing file reads as "<missing>", so it cannot compare equal to an empty expected file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline QString SourceDir() {
    // LOTIX_SOURCE_DIR wins when set; otherwise the source tree is taken as two levels above the
    // test executable's folder.
    const QString env = qEnvironmentVariable("LOTIX_SOURCE_DIR");
    if (!env.isEmpty()) return env;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../../"));
}

inline QString Golden(const QString& relative) {
    return SourceDir() + QStringLiteral("/tests/engine/golden/") + relative;
}

// The workbook as openpyxl reads it (see xlsx_dump.py); an empty object and
// a failed check when it cannot be read.
inline QJsonObject DumpXlsx(const QString& path) {
    QProcess python;
    // Waits up to 60 seconds. A timeout or nonzero exit logs the script's stderr and returns an
    // empty object; output that is not a JSON object also yields an empty object.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {SourceDir() + QStringLiteral("/tests/support/xlsx_dump.py"), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("xlsx_dump.py failed: %s", python.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

inline QJsonObject Cell(const QJsonObject& dump, const QString& ref) {
    // Looks up cells[ref] (such as "A1"); an absent cell gives an empty object.
    return dump.value(QStringLiteral("cells")).toObject().value(ref).toObject();
}

inline QStringList Merged(const QJsonObject& dump) {
    QStringList out;
    // Each entry of the "merged" array, converted with toString, so a non-string entry becomes an
    // empty string.
    for (const QJsonValue& v : dump.value(QStringLiteral("merged")).toArray()) out << v.toString();
    return out;
}

}  // namespace exportfix
