/*
 * Tests the on-disk core data file through Save and LoadCoreData. It covers its exact byte layout,
 * round trips, the limits on every value and count, unsafe stored file names, the size cap,
 * damaged bytes, the temporary file, and the message shown for read and write failures. Each test
 * runs in its own TempProgram, and loads and saves go through its application state, which
 * AppFingerprint compares with Fingerprint of the expected data. MessageResponder catches the
 * dialogs, so a failing test cannot block on a message box. The byte tests use the fixed offsets
 * defined below, which all follow from the layout of OneAward(). Save then LoadCoreData is the
 * usual order, and damage cases end in ExpectDamaged.
 */
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>

#include "features/kit/file_messages.h"
#include "support/core_fixture.h"
#include "platform/error_codes.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

using namespace corefix;

namespace {

// Value cases are built the same way: a small valid state is changed in
// memory (or its bytes patched and resealed) and the loader must refuse it.
using Mutation = std::function<void(CoreData&)>;

// Builds the smallest state used as a base: one award with quota 5 and perDraw 2, made current
// with a batch count of 2. Each mutation row changes one value of this state, so only one rule is
// broken at a time.
CoreData OneAward() {
    CoreData d;
    Award a;
    SetFixedText(a.name, QStringLiteral("一等奖"));
    a.quota = 5;
    a.perDraw = 2;
    d.awards.push_back(a);
    d.draw.currentAward = 0;
    d.draw.batchCount = 2;
    return d;
}

// Offsets in the file of OneAward().
constexpr qsizetype kAwardHead = 292;
// With no participants, the award starts at 292, and its 336 fixed bytes are followed by the
// white-list count at 292 + 336 = 628; the black-list and chance-list counts follow 4 and 8 bytes
// later.
constexpr qsizetype kWhiteCount = kAwardHead + 336;
// The three list counts and 8 more bytes take 20 bytes, so the current award sits at 648.
constexpr qsizetype kCurrentAward = kWhiteCount + 20;
constexpr qsizetype kBatchCount = kCurrentAward + 4;
// 216,000 bytes is 500 × 432, the size of the 500-slot batch of 432-byte entries. The pool count
// therefore lands at 656 + 4 + 216,000 + 4,000 = 220,660.
constexpr qsizetype kPoolCount = kBatchCount + 4 + 216000 + 4000;
constexpr qsizetype kWinnersCount = kPoolCount + 4;

// A plain QObject that carries only a windowTitle property. It is passed as the owner of a
// write-failure message.
class OwnerWindow : public QObject {
public:
    explicit OwnerWindow(const QString& title) { setProperty("windowTitle", title); }
};

// True when the effective user is root, whom permission bits do not stop.
bool IsRoot() { return ::geteuid() == 0; }

// Where a stored file name sits in the file.
enum class NamePlace { Participants, PrizePicture, WhiteList, BlackList, ChanceList, Batch, Pool,
                       Winners, Abandoned, Withdrawn };

// Adds an entry whose photo file is name at the chosen place in d, or sets the award's prize
// picture to name. The chance list gets a factor of 2, because a factor of 1 is itself refused as
// damage. Batch overwrites slot 0, and the result lists add the entry under the award's name.
void PutName(CoreData& d, NamePlace place, const QString& name) {
    ParticipantEntry e = MakeEntry(QStringLiteral("照片"));
    SetFixedText(e.photoFile, name);
    Award& award = d.awards[0];
    switch (place) {
    case NamePlace::Participants: d.participants.push_back(e); break;
    case NamePlace::PrizePicture: SetFixedText(award.prizePicture, name); break;
    case NamePlace::WhiteList: award.whiteList.push_back(e); break;
    case NamePlace::BlackList: award.blackList.push_back(e); break;
    case NamePlace::ChanceList: e.chanceFactor = 2; award.chanceList.push_back(e); break;
    case NamePlace::Batch: d.draw.batch[0] = e; break;
    case NamePlace::Pool: d.draw.pool.push_back(e); break;
    case NamePlace::Winners: AddWinner(d.draw.winners, FixedText(award.name), e); break;
    case NamePlace::Abandoned: AddWinner(d.draw.abandoned, FixedText(award.name), e); break;
    case NamePlace::Withdrawn: AddWinner(d.draw.withdrawn, FixedText(award.name), e); break;
    }
}

// Lengthens a file without writing: the added bytes are zeros that take no room.
bool Resize(const QString& path, qint64 size) {
    // truncate is used to grow the file, which leaves a sparse file even at the tens-of-gigabytes
    // cap.
    return ::truncate(QFile::encodeName(path).constData(), off_t(size)) == 0;
}

}  // namespace

// Registers both types so that QFETCH can carry them as test data.
Q_DECLARE_METATYPE(Mutation)
Q_DECLARE_METATYPE(NamePlace)

class TestCoreFile : public QObject {
    Q_OBJECT
private slots:
    void emptyStateIsExactBytes() {
        TempProgram program;
        // The data folder must not exist beforehand, so Save has to create its folders.
        QVERIFY(!QFileInfo::exists(program.app().paths.data));
        MessageResponder messages;
        QVERIFY(Save(CoreData{}));
        const QByteArray file = ReadAll(program.app().paths.coreFile);
        // An empty state is 220,372 bytes: the payload, then a 16-byte MD5 at 220,352 and a 4-byte
        // tag.
        QCOMPARE(file.size(), 220372);
        QCOMPARE(file.right(4), QByteArray("mhr\0", 4));
        QCOMPARE(file.mid(220352, 16),
                 QCryptographicHash::hash(file.left(220352), QCryptographicHash::Md5));
        // List settings defaults at their offsets.
        QCOMPARE(file.mid(4, 4), QByteArray("\1\0\0\0", 4));  // alignColumns
        QCOMPARE(file.mid(40, 2), QByteArray(" \0", 2));      // tabReplacement
        QCOMPARE(file.mid(56, 4), QByteArray("\x2c\x01\0\0", 4));  // photoSize 300
        QCOMPARE(file.mid(292, 4), QByteArray("\xff\xff\xff\xff", 4));  // currentAward -1
        // 220,372 − 20 − 12 = 220,340, the offset 12 bytes before the trailer.
        QCOMPARE(file.mid(220372 - 20 - 12, 4), QByteArray("\1\0\0\0", 4));  // windowModeRecorded
        // After a successful save, no temporary file is left beside the core file.
        QVERIFY(!QFileInfo::exists(TempPathOf(program.app().paths.coreFile)));
    }

    void participantAndAwardOffsets() {
        TempProgram program;
        MessageResponder messages;
        CoreData d = OneAward();
        ParticipantEntry e = MakeEntry(QStringLiteral("张三"));
        SetFixedText(e.photoFile, QStringLiteral("张三.jpg"));
        e.winOrder = 7;
        e.columnSpans[1] = {3, 9};
        d.participants.push_back(e);
        d.awards[0].whiteOnly = 1;
        QVERIFY(Save(d));
        const QByteArray file = ReadAll(program.app().paths.coreFile);
        // One participant adds 432 bytes. The award adds its 336 fixed bytes and 20 more: three
        // empty list counts of 4 bytes each, plus 8.
        QCOMPARE(file.size(), 220372 + 432 + 336 + 20);
        // With a participant present, its count is at 284 and the entry itself starts at 288.
        const qsizetype at = 288;  // the first participant
        QCOMPARE(file.mid(284, 4), QByteArray("\1\0\0\0", 4));
        QCOMPARE(file.mid(at, 6), QByteArray("\x20\x5f\x09\x4e\0\0", 6));  // 张三
        uint32_t hash = 0;
        // The 96-character text takes 192 bytes, so the entry's hash sits right after it.
        std::memcpy(&hash, file.constData() + at + 192, 4);
        QCOMPARE(hash, EntryHash(QStringLiteral("张三")));
        QCOMPARE(file.mid(at + 196, 4), QByteArray("\x20\x5f\x09\x4e", 4));
        QCOMPARE(file.mid(at + 388, 4), QByteArray("\7\0\0\0", 4));
        // Each column span is stored as two single bytes, so span 1 sits at 418.
        QCOMPARE(file.mid(at + 418, 2), QByteArray("\3\x09", 2));
        // The awards count follows the 432-byte participant, at 720, and the award starts at 724.
        const qsizetype award = at + 432 + 4;
        QCOMPARE(file.mid(award - 4, 4), QByteArray("\1\0\0\0", 4));
        QCOMPARE(file.mid(award, 6), QByteArray("\x00\x4e\x49\x7b\x56\x59", 6));  // 一等奖
        QCOMPARE(file.mid(award + 96, 8), QByteArray("\5\0\0\0\2\0\0\0", 8));  // quota, perDraw
        QCOMPARE(file.mid(award + 336 + 12, 4), QByteArray("\1\0\0\0", 4));    // whiteOnly
        // 20 bytes past the award's fixed part lie the draw's current award, 0, and its batch
        // count, 2.
        QCOMPARE(file.mid(award + 336 + 20, 8), QByteArray("\0\0\0\0\2\0\0\0", 8));  // draw position
    }

    void richStateRoundTrips() {
        TempProgram program;
        MessageResponder messages;
        const CoreData d = RichState();
        // A successful save must clear the read-failure flag.
        program.app().coreReadFailed = 1;
        QVERIFY(Save(d));
        QCOMPARE(program.app().coreReadFailed, 0);
        QVERIFY(LoadCoreData());
        QCOMPARE(AppFingerprint(), Fingerprint(d));
        QCOMPARE(program.app().eventStarted, 1);
        // Loading sets eventStarted and leaves the candidates empty.
        QVERIFY(program.app().draw.candidates.empty());
        QCOMPARE(program.app().listSettings.lineWidthRatio, 1.25);
        QCOMPARE(program.app().draw.withdrawn[0].entries[0].withdrawCount, 2);
        QCOMPARE(FixedText(program.app().awards[2].prizePicture), QStringLiteral("prize2.png"));
        QCOMPARE(program.app().draw.startTime.milliseconds, uint16_t(250));
    }

    void boundaryValuesLoad() {
        TempProgram program;
        MessageResponder messages;
        CoreData d = OneAward();
        // Each value here sits exactly at the limit that the out-of-range rows go one past: 8
        // columns, photo size 700, quota 80,000, perDraw 500, 15 award columns, font size 200,
        // batch count 500, 256 awards and current award 255.
        d.listSettings.columnCount = 8;
        d.listSettings.photoSize = 700;
        d.awards[0].quota = 80000;
        d.awards[0].perDraw = 500;
        d.awards[0].columns = 15;
        d.awards[0].fontSize = 200;
        d.draw.batchCount = 500;
        d.awards.resize(256, d.awards[0]);
        for (int i = 0; i < 256; ++i) SetFixedText(d.awards[i].name, QString::number(i));
        d.draw.currentAward = 255;
        QVERIFY(Save(d));
        QVERIFY(LoadCoreData());
        QCOMPARE(AppFingerprint(), Fingerprint(d));
    }

    void unterminatedTextsLoseTheirLastCharacter() {  // and spans past the text are trimmed
        TempProgram program;
        MessageResponder messages;
        CoreData d = OneAward();
        ParticipantEntry full{};
        // The text and the photo name fill all 96 characters, with no terminator.
        for (int i = 0; i < 96; ++i) full.text[i] = full.photoFile[i] = u'A' + i % 26;
        // The span ends go past the 95 characters that survive the load.
        full.columnSpans[0] = {90, 200};
        full.columnSpans[1] = {120, 130};
        full.columnSpans[2] = {10, 95};
        d.participants.push_back(full);
        for (int i = 0; i < 48; ++i) d.awards[0].name[i] = d.awards[0].prizeName[i] = u'名';
        for (int i = 0; i < 64; ++i) d.awards[0].prizePicture[i] = u'p';
        d.awards[0].blackList.push_back(full);
        for (int i = 0; i < 8; ++i) d.listSettings.tabReplacement[i] = u'-';
        for (int i = 0; i < 96; ++i) d.listSettings.longestLine[i] = u'L';
        d.draw.batch[499] = full;
        d.draw.pool.push_back(full);
        AwardNode node;
        for (int i = 0; i < 48; ++i) node.awardName[i] = u'N';
        node.entries.push_back(full);
        d.draw.abandoned.push_back(node);
        QVERIFY(Save(d));
        QVERIFY(LoadCoreData());

        const Application& app = program.app();
        // Column spans stay inside the text.
        auto cut = [](const ParticipantEntry& e) {
            // Character 95 becomes 0 and character 94 is kept. Span starts and ends are cut to 95:
            // {90, 200} → {90, 95}, {120, 130} → {95, 95}, and {10, 95} stays as it is.
            return e.text[95] == 0 && e.photoFile[95] == 0 && e.text[94] == full_char(94) &&
                   e.photoFile[94] == full_char(94) && e.columnSpans[0].start == 90 &&
                   e.columnSpans[0].end == 95 && e.columnSpans[1].start == 95 &&
                   e.columnSpans[1].end == 95 && e.columnSpans[2].start == 10 &&
                   e.columnSpans[2].end == 95;
        };
        QVERIFY(cut(app.participants[0]));
        QVERIFY(cut(app.awards[0].blackList[0]));
        QVERIFY(cut(app.draw.batch[499]));
        QVERIFY(cut(app.draw.pool[0]));
        QVERIFY(cut(app.draw.abandoned[0].entries[0]));
        // Fixed texts of 48, 64, 8 and 96 characters come back one character shorter.
        QCOMPARE(FixedText(app.awards[0].name), QString(47, u'名'));
        QCOMPARE(FixedText(app.awards[0].prizeName), QString(47, u'名'));
        QCOMPARE(FixedText(app.awards[0].prizePicture), QString(63, u'p'));
        QCOMPARE(FixedText(app.listSettings.tabReplacement), QString(7, u'-'));
        QCOMPARE(FixedText(app.listSettings.longestLine), QString(95, u'L'));
        QCOMPARE(FixedText(app.draw.abandoned[0].awardName), QString(47, u'N'));
    }

    // Values no part of the program writes, in a file whose digest is right.
    void outOfRangeValuesAreDamage_data() {
        QTest::addColumn<Mutation>("mutate");
        auto row = [](const char* name, Mutation m) { QTest::newRow(name) << m; };
        // Each row breaks one rule, and the other values it touches are moved so that no second
        // rule fails.
        row("columnCount 9", [](CoreData& d) { d.listSettings.columnCount = 9; });
        row("columnCount -1", [](CoreData& d) { d.listSettings.columnCount = -1; });
        row("photoSize 99", [](CoreData& d) { d.listSettings.photoSize = 99; });
        row("photoMode 2", [](CoreData& d) { d.listSettings.photoMode = 2; });
        row("columnAlign 3", [](CoreData& d) { d.listSettings.columnAlign[7] = 3; });
        row("lineWidthRatio NaN", [](CoreData& d) {
            d.listSettings.lineWidthRatio = std::numeric_limits<double>::quiet_NaN();
        });
        // perDraw goes to 0 as well, so only the zero quota is wrong.
        row("quota 0", [](CoreData& d) { d.awards[0].quota = 0; d.awards[0].perDraw = 0; });
        row("quota 80001", [](CoreData& d) { d.awards[0].quota = 80001; });
        // quota is raised to 600, so only the 500 limit on perDraw fails.
        row("perDraw 501", [](CoreData& d) { d.awards[0].perDraw = 501; d.awards[0].quota = 600; });
        // OneAward has quota 5, so a perDraw of 6 is above it.
        row("perDraw above quota", [](CoreData& d) { d.awards[0].perDraw = 6; });
        row("columns 16", [](CoreData& d) {
            // quota and perDraw go to 20, so 16 columns breaks only the 15-column limit.
            d.awards[0].quota = d.awards[0].perDraw = 20;
            d.awards[0].columns = 16;
        });
        // perDraw is 2, so 3 columns is above it.
        row("columns above perDraw", [](CoreData& d) { d.awards[0].columns = 3; });
        row("fontSize 15", [](CoreData& d) { d.awards[0].fontSize = 15; });
        row("fontSize 201", [](CoreData& d) { d.awards[0].fontSize = 201; });
        row("chanceFactor 1", [](CoreData& d) { d.awards[0].chanceList.push_back(Entry("x", 0, 1)); });
        row("chanceFactor 31", [](CoreData& d) { d.awards[0].chanceList.push_back(Entry("x", 0, 31)); });
        row("winOrder 80001", [](CoreData& d) { d.awards[0].whiteList.push_back(Entry("x", 80001)); });
        row("winOrder -1", [](CoreData& d) { d.awards[0].whiteList.push_back(Entry("x", -1)); });
        row("currentAward -2", [](CoreData& d) { d.draw.currentAward = -2; });
        // With only one award, index 1 is past the end.
        row("currentAward past end", [](CoreData& d) { d.draw.currentAward = 1; });
        // The current award is cleared, so 501 is checked against the 500 limit alone and not
        // against perDraw.
        row("batchCount 501", [](CoreData& d) { d.draw.currentAward = -1; d.draw.batchCount = 501; });
        // OneAward's perDraw is 2, so a batch count of 3 is above it.
        row("batchCount above perDraw", [](CoreData& d) { d.draw.batchCount = 3; });
        row("batchCount negative", [](CoreData& d) { d.draw.batchCount = -1; });
        // One award past the 256 that boundaryValuesLoad accepts.
        row("257 awards", [](CoreData& d) { d.awards.resize(257, d.awards[0]); });
        row("80001 participants", [](CoreData& d) { d.participants.resize(80001, MakeEntry("p")); });
        row("80001 in the pool", [](CoreData& d) { d.draw.pool.resize(80001, MakeEntry("p")); });
        row("80001 in a white list", [](CoreData& d) {
            d.awards[0].whiteList.resize(80001, MakeEntry("p"));
        });
        // 257 empty nodes in a result list are already too many.
        row("257 winner nodes", [](CoreData& d) { d.draw.withdrawn.resize(257); });
        row("80001 in a node", [](CoreData& d) {
            d.draw.winners.resize(1);
            d.draw.winners[0].entries.resize(80001, MakeEntry("p"));
        });
    }
    void outOfRangeValuesAreDamage() {
        QFETCH(Mutation, mutate);
        TempProgram program;
        CoreData d = OneAward();
        mutate(d);
        {
            // The responder is here to check that the save itself shows no message.
            MessageResponder none;
            QVERIFY(Save(d));
        }
        ExpectDamaged(program);
    }

    // Patched bytes behind a correct digest: the counts the writer cannot produce.
    void negativeAndHugeCountsAreDamage_data() {
        QTest::addColumn<qsizetype>("offset");
        QTest::addColumn<uint>("value");
        // A count of 0xFFFFFFFF reads as −1 as a signed value.
        QTest::newRow("white list -1") << kWhiteCount << 0xFFFFFFFFu;
        QTest::newRow("black list 80001") << kWhiteCount + 4 << 80001u;
        QTest::newRow("chance list -80000") << kWhiteCount + 8 << uint(-80000);
        // 0x80000002 is negative as a signed value and huge as an unsigned one.
        QTest::newRow("batchCount huge") << kBatchCount << 0x80000002u;
        QTest::newRow("pool 80001") << kPoolCount << 80001u;
        QTest::newRow("winner nodes 257") << kWinnersCount << 257u;
        // Offsets 284 and 288 are the participants and awards counts of OneAward's file.
        QTest::newRow("participants 80001") << qsizetype(284) << 80001u;
        QTest::newRow("awards 257") << qsizetype(288) << 257u;
    }
    void negativeAndHugeCountsAreDamage() {
        QFETCH(qsizetype, offset);
        QFETCH(uint, value);
        TempProgram program;
        {
            MessageResponder none;
            QVERIFY(Save(OneAward()));
        }
        QByteArray file = ReadAll(program.app().paths.coreFile);
        // The bytes are patched and then resealed, so the digest matches and only the value check
        // can catch the change.
        Poke(file, offset, uint32_t(value));
        QVERIFY(WriteAll(program.app().paths.coreFile, Reseal(file)));
        ExpectDamaged(program);
    }

    // Stored file names are joined to their folders: one that could lead out
    // of the folder, or that holds a control character, is damage wherever
    // it is kept. Dots inside a name are just dots.
    void unsafeFileNamesAreDamage_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<NamePlace>("place");
        QTest::addColumn<bool>("loads");
        const auto P = NamePlace::Participants;
        // Bad names include separators of both kinds, "." and "..", controls such as newline, tab
        // and 0x7f, and C1 controls such as 0x85 and 0x9f.
        const QString bad[] = {"/", "a/b.jpg", "/etc/passwd", "..\\x.jpg", "a\\b", ".", "..",
                               "a\nb.jpg", "\t", "x\x7f", QString(QChar(0x85)), "x" + QString(QChar(0x9f))};
        for (const QString& name : bad)
            QTest::newRow(("photo " + name.toUtf8().toPercentEncoding()).constData()) << name << P << false;
        const QString up = "../secret.jpg";
        QTest::newRow("prize picture") << up << NamePlace::PrizePicture << false;
        QTest::newRow("prize picture ..") << ".." << NamePlace::PrizePicture << false;
        QTest::newRow("white list") << up << NamePlace::WhiteList << false;
        QTest::newRow("black list") << up << NamePlace::BlackList << false;
        QTest::newRow("chance list") << up << NamePlace::ChanceList << false;
        QTest::newRow("batch") << up << NamePlace::Batch << false;
        QTest::newRow("pool") << up << NamePlace::Pool << false;
        QTest::newRow("winners") << up << NamePlace::Winners << false;
        QTest::newRow("abandoned") << up << NamePlace::Abandoned << false;
        QTest::newRow("withdrawn") << up << NamePlace::Withdrawn << false;
        // "..." and "a..b.jpg" are accepted while ".." is not, and the empty name is fine too.
        for (const QString name : {"a..b.jpg", "...", ".hidden.jpg", "张三 (1).jpg", "a:b?.jpg", ""})
            QTest::newRow(qPrintable("fine: " + name)) << name << P << true;
        QTest::newRow("fine prize picture") << "..奖品.png" << NamePlace::PrizePicture << true;
    }
    void unsafeFileNamesAreDamage() {
        QFETCH(QString, name);
        QFETCH(NamePlace, place);
        QFETCH(bool, loads);
        TempProgram program;
        CoreData d = OneAward();
        PutName(d, place, name);
        {
            MessageResponder none;
            QVERIFY(Save(d));
        }
        if (!loads) {
            ExpectDamaged(program);
            return;
        }
        // An accepted name must round-trip unchanged.
        MessageResponder none;
        QVERIFY(LoadCoreData());
        QCOMPARE(AppFingerprint(), Fingerprint(d));
    }

    // The largest file the loader reads has every count at its limit: 80,000
    // participants, 256 awards with three lists of 80,000 each, a pool of
    // 80,000 and three result lists of 256 nodes of 80,000 each; then the
    // trailer and 4,096 bytes of room. Anything longer is refused unread.
    void sizeCap() {
        // A full list is a 4-byte count plus 80,000 entries of 432 bytes.
        const qint64 list = 4 + 80000 * 432;
        const qint64 payload = 284 + list + 4 + 256 * (336 + 3 * list + 8) +  // settings, awards
                               8 + 216000 + 4000 + list +                       // draw, pool
                               3 * (4 + 256 * (96 + list)) + 36;                // results, statistics
        QCOMPARE(payload, Q_INT64_C(53153668288));
        // The cap is the largest payload, plus the 20-byte trailer, plus 4,096 bytes.
        QCOMPARE(CoreFileMaxBytes(), payload + 20 + 4096);

        TempProgram program;
        const QString core = program.app().paths.coreFile;
        {
            MessageResponder none;
            QVERIFY(Save(RichState()));
        }
        // Resizing fails on file systems that cannot hold a sparse file this size, and the test is
        // skipped there.
        if (!Resize(core, CoreFileMaxBytes())) QSKIP("no sparse file that large on this file system");
        {
            MessageResponder none;
            QVERIFY(LoadCoreData());  // only the payload and the trailer are read
            QCOMPARE(AppFingerprint(), Fingerprint(RichState()));
        }
        // One byte over the cap makes the file damaged, even though its first bytes are intact.
        QVERIFY(Resize(core, CoreFileMaxBytes() + 1));
        ExpectDamaged(program);
    }

    void damagedBytes_data() {
        QTest::addColumn<int>("cut");      // bytes kept, -1 = whole file
        QTest::addColumn<int>("flip");     // offset of a flipped byte, -1 = none
        QTest::addColumn<QByteArray>("tag");
        for (int cut : {0, 1, 283, 284, 287, 300, 1000, 5000, 6000, 100000, 225000})
            QTest::newRow(qPrintable(QStringLiteral("cut at %1").arg(cut))) << cut << -1 << QByteArray();
        // chop removes 10 bytes, leaving 6 of the 16 digest bytes.
        QTest::newRow("cut in digest") << -10 << -1 << QByteArray();
        // Removing 2 bytes leaves half of the tag.
        QTest::newRow("cut in tag") << -2 << -1 << QByteArray();
        for (int flip : {0, 4, 284, 500, 4000, 150000})
            QTest::newRow(qPrintable(QStringLiteral("flip at %1").arg(flip))) << -1 << flip << QByteArray();
        // size − 10 falls inside the digest, which spans size − 20 to size − 5.
        QTest::newRow("flip in digest") << -1 << -10 << QByteArray();
        QTest::newRow("tag mhq") << -1 << -1 << QByteArray("mhq\0", 4);
        QTest::newRow("tag MHR") << -1 << -1 << QByteArray("MHR\0", 4);
    }
    void damagedBytes() {
        QFETCH(int, cut);
        QFETCH(int, flip);
        QFETCH(QByteArray, tag);
        TempProgram program;
        {
            MessageResponder none;
            QVERIFY(Save(RichState()));
        }
        QByteArray file = ReadAll(program.app().paths.coreFile);
        // cut ≥ 0 keeps that many bytes, −1 keeps everything, and other negative values chop that
        // many bytes from the end.
        if (cut >= 0) file.truncate(cut);
        if (cut < -1) file.chop(-cut);
        // XOR with 0x40 changes the byte without reseal, so the digest no longer matches.
        if (flip != -1) file[flip >= 0 ? flip : file.size() + flip] ^= 0x40;
        if (!tag.isEmpty()) file.replace(file.size() - 4, 4, tag);
        QVERIFY(WriteAll(program.app().paths.coreFile, file));
        ExpectDamaged(program);
    }

    void tagFourthByteAndTrailingBytesAreIgnored() {
        TempProgram program;
        MessageResponder none;
        QVERIFY(Save(RichState()));
        QByteArray file = ReadAll(program.app().paths.coreFile);
        // Only the first three tag bytes are checked, and the bytes after the tag are not read.
        file[file.size() - 1] = 'X';
        file += "anything after the tag";
        QVERIFY(WriteAll(program.app().paths.coreFile, file));
        QVERIFY(LoadCoreData());
        QCOMPARE(AppFingerprint(), Fingerprint(RichState()));
    }

    void missingFileLoadsEmpty() {
        TempProgram program;
        MessageResponder none;
        // Stale state must be cleared when no file exists.
        program.app().participants.push_back(MakeEntry("stale"));
        program.app().eventStarted = 1;
        QVERIFY(LoadCoreData());
        QCOMPARE(AppFingerprint(), EmptyFingerprint());
        QCOMPARE(program.app().eventStarted, 0);
        // A load with no file creates no data folder.
        QVERIFY(!QFileInfo::exists(program.app().paths.data));
    }

    void folderOnTheFileNameIsReplaced() {
        TempProgram program;
        MessageResponder none;
        const QString core = program.app().paths.coreFile;
        // A directory full of files at the core file's path loads as empty, and the next save
        // replaces it with a file.
        QVERIFY(QDir().mkpath(core + "/inner"));
        QVERIFY(WriteAll(core + "/inner/x.txt", "x"));
        QVERIFY(LoadCoreData());
        QVERIFY(Save(RichState()));
        QVERIFY(QFileInfo(core).isFile());
        QVERIFY(LoadCoreData());
        QCOMPARE(AppFingerprint(), Fingerprint(RichState()));
    }

    void onlyTheTemporaryFileIsPickedUp() {
        TempProgram program;
        MessageResponder none;
        const QString core = program.app().paths.coreFile;
        QVERIFY(Save(RichState(0)));
        // Only the temporary file is left, and the load reads it.
        QVERIFY(QFile::rename(core, TempPathOf(core)));
        QVERIFY(LoadCoreData());
        QCOMPARE(AppFingerprint(), Fingerprint(RichState(0)));
        QVERIFY(Save(RichState(1)));
        QVERIFY(QFileInfo(core).isFile());
        // The next save writes the real file and removes the temporary one.
        QVERIFY(!QFileInfo::exists(TempPathOf(core)));
        QVERIFY(LoadCoreData());
        QCOMPARE(AppFingerprint(), Fingerprint(RichState(1)));
    }

    void readErrorIsNotDamage() {
        TempProgram program;
        const QString core = program.app().paths.coreFile;
        QVERIFY(QDir().mkpath(program.app().paths.core));
        // A symbolic link to itself: a system error (too many levels of links)
        // that no permission bits, and no root, get past.
        QVERIFY(::symlink(QFile::encodeName(core).constData(), QFile::encodeName(core).constData()) == 0);
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("读文件失败："));
        // A read error is kind Other and carries errno and the path, unlike damage.
        const FileResult loaded = LoadCoreData();
        QVERIFY(!loaded);
        QCOMPARE(loaded.error().kind, FileError::Kind::Other);
        QCOMPARE(loaded.error().systemError, ELOOP);
        QCOMPARE(loaded.error().path, core);
        ShowFileReadFailure(nullptr, loaded.error());  // as the start-up does
        // Showing the read failure sets coreReadFailed, which ExpectDamaged shows damage never
        // does.
        QCOMPARE(program.app().coreReadFailed, 1);
        QCOMPARE(messages.last().text,
                 NormalizeMessageText(ReadFailureText(core, WinCodeFromErrno(ELOOP), AdviceKind())));
        QVERIFY(messages.last().text.endsWith(SystemErrorText(WinCodeFromErrno(ELOOP))));
        // Read-failure messages are topmost, foreground error boxes.
        QCOMPARE(messages.last().flags, MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
        QCOMPARE(AppFingerprint(), EmptyFingerprint());
        // The flag stays until a save succeeds.
        QVERIFY(QFile::remove(core));
        QVERIFY(Save(RichState()));
        QCOMPARE(program.app().coreReadFailed, 0);
    }

    // A failing step of the save: the error carries the step's code and the
    // file; the message follows the error, the kind and the dialog's layout,
    // and the previous file is left exactly as it was.
    void writeFailureMessages_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("ownerTitle");
        QTest::addColumn<int>("layout");
        const QString p = QStringLiteral("Lotix抽奖 - 参选名单");
        const QString a = QStringLiteral("Lotix抽奖 - 奖项设置");
        // The rows pair each owner title with the layout expected for it; the stage rows have no
        // title.
        const int P = int(CoreMessageLayout::P), A = int(CoreMessageLayout::A), M = int(CoreMessageLayout::M);
        QTest::newRow("in use, participant list") << int(SaveStep::Write) << 32 << 0 << p << P;
        QTest::newRow("lock, awards") << int(SaveStep::Flush) << 33 << 2 << a << A;
        QTest::newRow("in use, stage") << int(SaveStep::Close) << 32 << 4 << QString() << M;
        QTest::newRow("denied, participant list") << int(SaveStep::SyncFile) << 5 << 1 << p << P;
        QTest::newRow("denied, awards") << int(SaveStep::Write) << 5 << 2 << a << A;
        QTest::newRow("denied, stage") << int(SaveStep::Rename) << 5 << 6 << QString() << M;
        QTest::newRow("disk full, awards") << int(SaveStep::Write) << 112 << 3 << a << A;
        QTest::newRow("disk full, stage") << int(SaveStep::SyncFile) << 112 << 5 << QString() << M;
    }
    void writeFailureMessages() {
        QFETCH(int, step);
        QFETCH(int, code);
        QFETCH(int, kind);
        QFETCH(QString, ownerTitle);
        QFETCH(int, layout);
        TempProgram program;
        {
            MessageResponder none;
            QVERIFY(Save(RichState(0)));
        }
        const QString core = program.app().paths.coreFile;
        const QByteArray before = ReadAll(core);
        OwnerWindow owner(ownerTitle);
        const QString expected = CoreWriteFailureText(
            kind, QStringLiteral("Lotix_8x_data/核心/核心数据.lx8t"), code, AdviceKind(),
            CoreMessageLayout(layout));
        // The text starts with the kind's title.
        QVERIFY(expected.startsWith(CoreSaveTitle(kind) + QStringLiteral("，无法写入文件：")));
        // Access denied advises running as administrator, except to root.
        QCOMPARE(expected.contains(QStringLiteral("以管理员身份运行")), code == 5 && !IsRoot());

        int seen = 0;
        // The hook counts only calls for the chosen step. Write passes twice and fails on its
        // third call, while any other step fails on its first.
        SetSaveStepHook([&](SaveStep s) {
            return s == SaveStep(step) && seen++ == 2 * (s == SaveStep::Write)
                       ? SaveStepOutcome{SaveStepOutcome::Fail, code}
                       : SaveStepOutcome{};
        });
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("无法写入文件"));
        // The flag is set before the save; a failed save must leave it set.
        program.app().coreReadFailed = 1;
        const FileResult saved = Save(RichState(1));
        SetSaveStepHook({});
        QVERIFY(!saved);
        QCOMPARE(saved.error().code, code);
        QCOMPARE(saved.error().path, core);
        ShowCoreWriteFailure(&owner, kind, saved.error(), CoreMessageLayout(layout));
        QCOMPARE(program.app().coreReadFailed, 1);
        QCOMPARE(messages.last().text, NormalizeMessageText(expected));
        QCOMPARE(messages.last().owner, static_cast<QObject*>(&owner));
        QCOMPARE(messages.last().flags, MB_ICONERROR);
        // Only texts that hold the new-copy advice get a width of 260; the others keep the default
        // 0.
        QCOMPARE(messages.last().width, expected.contains(QStringLiteral("新复制的软件")) ? 260 : 0);
        // A failed step leaves the previous file byte for byte and removes the temporary file.
        QCOMPARE(ReadAll(core), before);
        QVERIFY(!QFileInfo::exists(TempPathOf(core)));
        // The overload that takes the error must build the same text as the one that takes the
        // parts.
        QCOMPARE(CoreWriteFailureText(kind, saved.error(), AdviceKind(), CoreMessageLayout(layout)), expected);
        QCOMPARE(messages.count(), 1);
    }

    void templatesByLayout() {
        // The layouts really differ where the owner tells them apart.
        const QString rel = QStringLiteral("Lotix_8x_data/核心/核心数据.lx8t");
        for (int code : {5, 32}) {
            const QString p = CoreWriteFailureText(0, rel, code, Advice::RunAsAdmin, CoreMessageLayout::P);
            const QString a = CoreWriteFailureText(0, rel, code, Advice::RunAsAdmin, CoreMessageLayout::A);
            const QString m = CoreWriteFailureText(0, rel, code, Advice::RunAsAdmin, CoreMessageLayout::M);
            QVERIFY(p != a && a != m && p != m);
        }
        // Kind 4, access denied, with the participant-list layout gives the full two-step advice.
        QCOMPARE(CoreWriteFailureText(4, rel, 5, Advice::RunAsAdmin, CoreMessageLayout::P),
                 CoreSaveTitle(4) + QStringLiteral(
                     "，无法写入文件：\nLotix_8x_data/核心/核心数据.lx8t\n( 拒绝访问 )　　　　　　　　　　　\n\n"
                     "您可尝试：\n(1) 以管理员身份重新运行 -  用鼠标右键点击软件图标，弹出菜单，选择以管理员身份运行。\n"
                     "(2) 或者，新复制软件一份 -  复制软件文件夹一份，建议复制到桌面、非系统盘等位置，用新复制的软件抽奖。"));
        // Any other code shows the system text under the path, with no advice.
        QCOMPARE(CoreWriteFailureText(6, rel, 112, Advice::RunAsAdmin, CoreMessageLayout::A),
                 CoreSaveTitle(6) + QStringLiteral("，无法写入文件：\n") + rel +
                     QStringLiteral("　　　　　　　　　　　　　　　　　\n") + SystemErrorText(112) +
                     QStringLiteral("\n "));
        // Five distinct titles: kinds 0, 2 and 5 share one.
        QCOMPARE(CoreSaveTitle(0), CoreSaveTitle(2));
        QCOMPARE(CoreSaveTitle(0), CoreSaveTitle(5));
        const QSet<QString> titles{CoreSaveTitle(0), CoreSaveTitle(1), CoreSaveTitle(3), CoreSaveTitle(4),
                                   CoreSaveTitle(6)};
        QCOMPARE(titles.size(), 5);
    }

    void ownReadOnlyFolderIsRepaired() {
        if (IsRoot()) QSKIP("root is not stopped by permission bits; the step hook covers this as root");
        TempProgram program;
        MessageResponder none;
        QVERIFY(Save(RichState(0)));
        // A folder we own is repaired and the save goes through.
        QVERIFY(::chmod(QFile::encodeName(program.app().paths.core).constData(), 0555) == 0);
        QVERIFY(Save(RichState(1)));
        QVERIFY(LoadCoreData());
        QCOMPARE(AppFingerprint(), Fingerprint(RichState(1)));
    }

private:
    // The letter that unterminatedTextsLoseTheirLastCharacter writes at position i, cycling A–Z.
    static char16_t full_char(int i) { return char16_t(u'A' + i % 26); }

    // Loads the current file and checks that it is refused as Damaged, with the damaged-file text
    // in a topmost error box. The state must be left empty with eventStarted 0, and, unlike a read
    // error, coreReadFailed must stay 0.
    void ExpectDamaged(TempProgram& program) {
        MessageResponder messages;
        messages.answer(IDOK, QStringLiteral("文件内容有错误"));
        const FileResult loaded = LoadCoreData();
        QVERIFY(!loaded);
        QCOMPARE(loaded.error().kind, FileError::Kind::Damaged);
        QCOMPARE(loaded.error().path, program.app().paths.coreFile);
        ShowFileReadFailure(nullptr, loaded.error());
        QCOMPARE(messages.last().text,
                 NormalizeMessageText(DamagedFileText(program.app().paths.coreFile)));
        QCOMPARE(messages.last().flags, MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
        QCOMPARE(AppFingerprint(), EmptyFingerprint());
        QCOMPARE(program.app().eventStarted, 0);
        QCOMPARE(program.app().coreReadFailed, 0);
    }
};

QTEST_GUILESS_MAIN(TestCoreFile)
#include "test_core_file.moc"
