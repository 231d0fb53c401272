/*
 * Unit tests for the award rules, run without a GUI: name strings against CheckNameChars, whole
 * dialog field sets against CheckAwardFields, the columns and font size pair, the mid-event
 * insertion point and the integer reader. Each data-driven slot pairs a _data table with a slot
 * that fetches each row. CheckAwardFields rows start from Valid() and break one field, or several,
 * so that the control reported shows which check runs first. The existing-award lists are built
 * with Named so the duplicate-name rules have something to match.
 */
#include <QtTest>

#include "features/awards/award_rules.h"
#include "features/kit/field_check.h"

namespace {
// Every field here passes: quota 10, per-draw 5 within it, columns and font size 0, so each
// fieldsInOrder row fails only on what its lambda changes.
AwardFields Valid() {
    return AwardFields{"一等奖", "10", "5", "笔记本电脑", "laptop.png", "0", "0"};
}

// An existing award with only a name, a quota and a per-draw of 1 set; the other fields keep the
// Award defaults.
Award Named(const QString& name, int quota = 10) {
    Award a;
    SetFixedText(a.name, name);
    a.quota = quota;
    a.perDraw = 1;
    return a;
}
}  // namespace

// Lets AwardFields be a QTest data column, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(AwardFields)

class TestAwardRules : public QObject {
    Q_OBJECT
private slots:
    void nameChars_data() {
        QTest::addColumn<QString>("text");
        // 1 means accepted, 0 an unsupported character or placement, -1 a non-printable character.
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << "一等奖" << 1;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("colon") << "a:b" << 0;
        QTest::newRow("each reserved") << "\"*/:<>?\\|" << 0;
        QTest::newRow("pipe at end") << "ab|" << 0;
        QTest::newRow("trailing full stop") << "奖." << 0;
        // Spaces and full stops are refused only at the ends; the next row, with both inside the
        // name, is accepted.
        QTest::newRow("trailing space") << "奖 " << 0;
        QTest::newRow("leading space") << " 奖" << 0;
        QTest::newRow("inner space and dot") << "a. b" << 1;
        QTest::newRow("control") << QString("a") + QChar(0x01) + "b" << -1;
        QTest::newRow("DEL") << QString("a") + QChar(0x7F) << -1;
        QTest::newRow("C1 control") << QString("a") + QChar(0x85) << -1;
        // When both kinds appear, the first offending character decides: '?' before the control
        // gives 0, the control before '?' gives -1, and a control character still wins over a
        // trailing dot.
        QTest::newRow("reserved before control") << QString("a?") + QChar(0x01) << 0;
        QTest::newRow("control before reserved") << QString("a") + QChar(0x01) + "?" << -1;
        QTest::newRow("control beats trailing dot") << QString(QChar(0x01)) + "." << -1;
        // U+3000 counts as printable inside a name, though fieldsInOrder shows it is trimmed at
        // the ends.
        QTest::newRow("ideographic space is printable") << QString("奖") + QChar(0x3000) + "品" << 1;
    }
    void nameChars() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(CheckNameChars(text), expected);
    }

    // Each row breaks one field (or several, to pin the order of the tests).
    void fieldsInOrder_data() {
        QTest::addColumn<AwardFields>("fields");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("messageStart");
        // Each row copies Valid(), applies its change and records the control expected to be named
        // and the start of its message; only the start is compared, since messages such as the
        // duplicate-name one go on with the name.
        auto row = [](const char* tag, auto change, const QString& control, const QString& start) {
            AwardFields f = Valid();
            change(f);
            QTest::newRow(tag) << f << control << start;
        };
        row("name 48", [](AwardFields& f) { f.name = QString(48, u'奖'); }, "awardNameEdit", "奖项名不可超出 47 个字");
        // Trailing spaces are trimmed before the 47-character count, so this name passes length
        // and the broken quota is reported instead.
        row("name 47 plus spaces passes length", [](AwardFields& f) { f.name = QString(47, u'奖') + "   "; f.quota = "x"; }, "awardQuotaEdit", "名额无效");
        // A name of only an ideographic space and a space counts as blank, and that is found
        // before the quota of 0.
        row("name blank", [](AwardFields& f) { f.name = QString(QChar(0x3000)) + " "; f.quota = "0"; }, "awardNameEdit", "请输入奖项名");
        row("name colon", [](AwardFields& f) { f.name = "A:B"; }, "awardNameEdit", "奖项名无效，含有不支持的字符");
        row("name ends in full stop", [](AwardFields& f) { f.name = "特等奖."; }, "awardNameEdit", "奖项名无效，含有不支持的字符");
        row("name control", [](AwardFields& f) { f.name = QString("奖") + QChar(0x07); }, "awardNameEdit", "奖项名无效，含不可打印字符");
        row("quota empty", [](AwardFields& f) { f.quota = ""; }, "awardQuotaEdit", "名额无效");
        row("quota leading zero", [](AwardFields& f) { f.quota = "010"; }, "awardQuotaEdit", "名额无效");
        row("quota plus", [](AwardFields& f) { f.quota = "+10"; }, "awardQuotaEdit", "名额无效");
        // The quota must be a plain decimal from 1 to 80000: empty, a leading zero, a plus sign,
        // 80001 and 0 each fail.
        row("quota 80001", [](AwardFields& f) { f.quota = "80001"; }, "awardQuotaEdit", "名额无效");
        row("quota 0", [](AwardFields& f) { f.quota = "0"; }, "awardQuotaEdit", "名额无效");
        row("quota before per-draw", [](AwardFields& f) { f.quota = "a"; f.perDraw = "b"; }, "awardQuotaEdit", "名额无效");
        // The quota is raised to 1000 so that 501 fails the 1 to 500 range rather than the later
        // per-draw ≤ quota test.
        row("per-draw 501", [](AwardFields& f) { f.quota = "1000"; f.perDraw = "501"; }, "perDrawEdit", "{每次抽取数} 无效 (1-500)");
        row("per-draw inner space", [](AwardFields& f) { f.perDraw = "1 0"; }, "perDrawEdit", "{每次抽取数} 无效");
        row("prize name 48", [](AwardFields& f) { f.prizeName = QString(48, u'品'); }, "prizeNameEdit", "奖品名不可超出 47 个字");
        row("prize name control", [](AwardFields& f) { f.prizeName = QString("a") + QChar(0x1B) + "b"; }, "prizeNameEdit", "奖品名无效，含不可打印字符");
        // 60 letters plus ".png" make 64 characters, one over the picture limit of 63.
        row("picture 64", [](AwardFields& f) { f.prizePicture = QString(60, u'p') + ".png"; }, "prizePictureCombo", "奖品图不可超出 63 个字");
        // Although ':' comes before the control character, the picture check reports the
        // non-printable character.
        row("picture control", [](AwardFields& f) { f.prizePicture = QString("a:") + QChar(0x02) + ".png"; }, "prizePictureCombo", "奖品图无效，含不可打印字符");
        row("picture leading space", [](AwardFields& f) { f.prizePicture = " a.png"; }, "prizePictureCombo", "奖品图无效，含有不支持的字符");
        row("picture slash", [](AwardFields& f) { f.prizePicture = "a/b.png"; }, "prizePictureCombo", "奖品图无效，含有不支持的字符");
        row("columns 16", [](AwardFields& f) { f.columns = "16"; }, "columnsEdit", "{分几列显示} 无效");
        row("columns before font", [](AwardFields& f) { f.columns = "-1"; f.fontSize = "1"; }, "columnsEdit", "{分几列显示} 无效");
        // Font size 0 passes in Valid() while 15 and 201 fail; 16 and 200 are accepted in the
        // tests below, so the non-zero range is 16 to 200.
        row("font 15", [](AwardFields& f) { f.fontSize = "15"; }, "fontSizeEdit", "字号无效");
        row("font 201", [](AwardFields& f) { f.fontSize = "201"; }, "fontSizeEdit", "字号无效");
        // The cross-field tests run after every single-field test: the bad font size is reported
        // before per-draw 11 exceeds quota 10.
        row("font before per-draw over quota", [](AwardFields& f) { f.fontSize = "1"; f.perDraw = "11"; }, "fontSizeEdit", "字号无效");
        row("per-draw over quota", [](AwardFields& f) { f.perDraw = "11"; }, "perDrawEdit", "要求： 每次抽取数 ≤ 名额");
        row("columns over per-draw", [](AwardFields& f) { f.perDraw = "2"; f.columns = "3"; }, "columnsEdit", "要求： 列数 ≤ 每次抽取数");
        // Of the two cross-field tests, per-draw ≤ quota comes first.
        row("over quota before columns", [](AwardFields& f) { f.perDraw = "11"; f.columns = "12"; }, "perDrawEdit", "要求： 每次抽取数 ≤ 名额");
        row("reserved 全部奖项", [](AwardFields& f) { f.name = "全部奖项"; }, "awardNameEdit", "奖项名不能是 \"全部奖项\"");
        row("reserved 奖池剩余名单", [](AwardFields& f) { f.name = "奖池剩余名单"; }, "awardNameEdit", "奖项名不能是 \"奖池剩余名单\"");
        row("reserved 弃奖名单", [](AwardFields& f) { f.name = "弃奖名单"; }, "awardNameEdit", "奖项名不能是 \"弃奖名单\"");
        // Names are trimmed before the reserved-name test, so a trailing space still matches.
        row("reserved 弃奖 trimmed", [](AwardFields& f) { f.name = "弃奖 "; }, "awardNameEdit", "奖项名不能是 \"弃奖\"");
        // Reserved names are tested after the layout fields: the bad columns value is reported
        // first.
        row("reserved after layout", [](AwardFields& f) { f.name = "弃奖"; f.columns = "x"; }, "columnsEdit", "{分几列显示}");
        // Matches the existing "Grand Prize" despite the case difference.
        row("existing ignoring case", [](AwardFields& f) { f.name = "grand PRIZE"; }, "awardNameEdit", "此奖项已存在：　");
    }
    void fieldsInOrder() {
        QFETCH(AwardFields, fields);
        QFETCH(QString, control);
        QFETCH(QString, messageStart);
        // Index -1 marks an added award, so no entry of the list is exempt from the duplicate
        // test.
        const std::vector<Award> awards{Named("Grand Prize")};
        Award out;
        const FieldError e = CheckAwardFields(fields, awards, -1, &out);
        QCOMPARE(e.control, control);
        QVERIFY2(e.message.startsWith(messageStart), qPrintable(e.message));
        // Every error message ends in a newline and a space.
        QVERIFY(e.message.endsWith("\n "));
    }

    void acceptedFieldsAreStored() {
        // Ideographic and ASCII spaces are trimmed from name and quota; the name only contains a
        // reserved name, which is allowed; quota and per-draw sit at their maxima; the prize name
        // keeps ':' and '/'; the picture keeps its inner space.
        AwardFields f{QString(QChar(0x3000)) + "弃奖品 ", " 80000 ", "500", "  手机: 5G / 旗舰 ", "奖 品.jpg", "15", "16"};
        Award out;
        SetFixedText(out.name, "old");
        out.whiteOnly = 1;
        // A FieldError tests false when nothing failed; the empty list leaves nothing to collide
        // with.
        QVERIFY(!CheckAwardFields(f, {}, -1, &out));
        QCOMPARE(FixedText(out.name), QString("弃奖品"));
        QCOMPARE(out.quota, 80000);
        QCOMPARE(out.perDraw, 500);
        QCOMPARE(FixedText(out.prizeName), QString("手机: 5G / 旗舰"));
        QCOMPARE(FixedText(out.prizePicture), QString("奖 品.jpg"));
        QCOMPARE(out.columns, 15);
        QCOMPARE(out.fontSize, 16);
        QCOMPARE(out.whiteOnly, 1);  // only the dialog's fields are written
    }

    void existingMessageNamesTheAward() {
        AwardFields f = Valid();
        f.name = "一等奖";
        Award out;
        // The match is the second existing award, and the message puts its name on a line of its
        // own.
        const FieldError e = CheckAwardFields(f, {Named("二等奖"), Named("一等奖")}, -1, &out);
        QCOMPARE(e.control, QString("awardNameEdit"));
        QVERIFY(e.message.contains("\n一等奖\n"));
    }

    void modifyKeepsItsOwnName() {
        const std::vector<Award> awards{Named("二等奖"), Named("一等奖")};
        AwardFields f = Valid();
        f.name = "一等奖";
        Award out;
        // Editing index 1, the award's own entry is not a duplicate; editing index 0 with the same
        // name collides with entry 1.
        QVERIFY(!CheckAwardFields(f, awards, 1, &out));
        QCOMPARE(CheckAwardFields(f, awards, 0, &out).control, QString("awardNameEdit"));
    }

    void columnsAndFontSize_data() {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("fontSize");
        QTest::addColumn<int>("perDraw");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("message");
        QTest::newRow("ok") << "2" << "200" << 2 << QString() << "";
        QTest::newRow("auto") << "0" << "0" << 1 << QString() << "";
        // "07" fails for its leading zero even though 7 is within range.
        QTest::newRow("bad columns") << "07" << "0" << 10 << QString("columnsEdit") << "{分几列显示}";
        QTest::newRow("bad font") << "1" << "15" << 10 << QString("fontSizeEdit") << "字号无效";
        // The message quotes the per-draw limit in parentheses.
        QTest::newRow("over per-draw") << "3" << "0" << 2 << QString("columnsEdit") << "要求： 列数 ≤ 每次抽取数 (2)";
    }
    void columnsAndFontSize() {
        QFETCH(QString, columns);
        QFETCH(QString, fontSize);
        QFETCH(int, perDraw);
        QFETCH(QString, control);
        QFETCH(QString, message);
        // Both outputs start at -1, so a success that did not write them fails the comparisons
        // below.
        int c = -1, f = -1;
        const FieldError e = CheckColumnsAndFontSize(columns, fontSize, perDraw, &c, &f);
        QCOMPARE(e.control, control);
        QVERIFY(e ? e.message.startsWith(message) : e.message.isEmpty());
        if (!e) {
            QCOMPARE(c, columns.toInt());
            QCOMPARE(f, fontSize.toInt());
        }
    }

    void midEventInsertion() {
        // Each award has quota 2, and B at index 1 is the one being drawn.
        std::vector<Award> awards{Named("A", 2), Named("B", 2), Named("C", 2)};
        DrawState draw;
        draw.currentAward = 1;
        QCOMPARE(MidEventInsertIndex(awards, draw), 1);  // B not started
        // A winner recorded under "b" counts for award B: once "B" adds the second, the index
        // moves past it, so the name match ignores case.
        AddWinner(draw.winners, "b", MakeEntry("x"));
        QCOMPARE(MidEventInsertIndex(awards, draw), 1);  // half drawn: before it
        AddWinner(draw.winners, "B", MakeEntry("y"));
        QCOMPARE(MidEventInsertIndex(awards, draw), 2);  // complete: after it
    }

    void intFields_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("spaces") << " 7 " << true;
        QTest::newRow("ideographic spaces") << QString(QChar(0x3000)) + "7" + QChar(0x3000) << true;
        QTest::newRow("leading zero") << "007" << false;
        QTest::newRow("suffix") << "5x" << false;
        QTest::newRow("plus") << "+5" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("minus zero") << "-0" << false;
        // An 11-digit value must be refused rather than wrapped into the 3 to 15 range.
        QTest::newRow("beyond 32 bits") << "99999999999" << false;
    }
    void intFields() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        qint64 v = 0;
        // Range 3 to 15; every accepted row holds 7 after trimming ASCII or ideographic spaces.
        QCOMPARE(ReadIntInRange(text, 3, 15, &v), valid);
        if (valid) QCOMPARE(v, 7);
    }
};


// No widgets are built here, so no GUI application is created.
QTEST_GUILESS_MAIN(TestAwardRules)
#include "test_award_rules.moc"
