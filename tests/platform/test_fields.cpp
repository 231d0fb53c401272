/*
 * Tests the text checks behind numeric dialog fields. One set covers integer text with a sign
 * switch and optional bounds, another covers real text with a limit on decimal places and optional
 * bounds. The last test covers the field helpers, which find a `QLineEdit` by object name in a
 * dialog and apply the same checks. In every call a bool comes before each bound, and the rows
 * show that a false flag means that bound is not applied.
 */
#include <QDialog>
#include <QLineEdit>
#include <QtTest>

#include "platform/fields_ui.h"

class TestFields : public QObject {
    Q_OBJECT
private slots:
    void intText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<bool>("valid");
        // Range 3..15 is checked in every row.
        QTest::newRow("plain") << "7" << false << true;
        // Leading and trailing whitespace is trimmed, including the ideographic space U+3000 and
        // tab.
        QTest::newRow("padded") << u" 7\u3000\t"_qs << false << true;
        // Leading zeros are rejected even when the value is in range, and signed mode does not
        // change that.
        QTest::newRow("leading zeros") << "007" << false << false;
        QTest::newRow("zero padded two") << "07" << true << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("blank") << "  " << false << false;
        QTest::newRow("trailing letter") << "5x" << false << false;
        // An explicit plus sign is refused even in signed mode.
        QTest::newRow("plus sign") << "+5" << true << false;
        QTest::newRow("inner space") << "1 5" << false << false;
        QTest::newRow("bounds low") << "3" << false << true;
        QTest::newRow("bounds high") << "15" << false << true;
        QTest::newRow("below") << "2" << false << false;
        QTest::newRow("above") << "16" << false << false;
        // Only ASCII digits count; a full-width digit fails.
        QTest::newRow("full-width digit") << u"７"_qs << false << false;
    }
    void intText() {
        QFETCH(QString, text);
        QFETCH(bool, isSigned);
        QFETCH(bool, valid);
        QCOMPARE(IsValidIntText(text, isSigned, true, 3, true, 15), valid);
    }

    void intSignsAndLimits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<long long>("value");
        QTest::newRow("negative signed") << "-3" << true << true << -3LL;
        QTest::newRow("negative unsigned") << "-3" << false << false << 0LL;
        // Signed mode still rejects minus zero.
        QTest::newRow("minus zero") << "-0" << true << false << 0LL;
        // The limits are 32-bit: signed values up to 2^31 − 1 and unsigned up to 2^32 − 1. One
        // past either limit is rejected.
        QTest::newRow("int max") << "2147483647" << true << true << 2147483647LL;
        QTest::newRow("past int max") << "2147483648" << true << false << 0LL;
        QTest::newRow("unsigned max") << "4294967295" << false << true << 4294967295LL;
        QTest::newRow("past unsigned max") << "4294967296" << false << false << 0LL;
    }
    void intSignsAndLimits() {
        QFETCH(QString, text);
        QFETCH(bool, isSigned);
        QFETCH(bool, valid);
        QFETCH(long long, value);
        // Starts at -1 so the failing rows show that a rejected text writes 0 to the output rather
        // than leaving it untouched.
        long long read = -1;
        QCOMPARE(IsValidIntText(text, isSigned, false, 0, false, 0, &read), valid);
        QCOMPARE(read, value);
    }

    void realText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("valid");
        // Range 0.5..100 is checked in every row.
        QTest::newRow("integer") << "12" << 2 << true;
        QTest::newRow("one decimal") << "1.5" << 2 << true;
        QTest::newRow("two decimals") << " 1.25 " << 2 << true;
        QTest::newRow("three decimals") << "1.255" << 2 << false;
        // A trailing point passes when decimals are allowed, but "3." with 0 decimals fails.
        QTest::newRow("trailing point") << "1." << 2 << true;
        QTest::newRow("point with no decimals allowed") << "3." << 0 << false;
        QTest::newRow("decimals 0") << "3" << 0 << true;
        // A bare leading point and "01.5" are rejected, while "0.25" below fails only on range, so
        // a single zero before the point is accepted.
        QTest::newRow("leading point") << ".5" << 2 << false;
        QTest::newRow("leading zero") << "01.5" << 2 << false;
        QTest::newRow("exponent") << "1e2" << 2 << false;
        QTest::newRow("letters") << "abc" << 2 << false;
        QTest::newRow("empty") << "" << 2 << false;
        QTest::newRow("below") << "0.25" << 2 << false;
        QTest::newRow("above") << "100.01" << 2 << false;
        // The upper bound is inclusive: 100 passes against a top of 100.
        QTest::newRow("top") << "100" << 1 << true;
        QTest::newRow("two points") << "1.2.3" << 2 << false;
        QTest::newRow("plus") << "+5" << 2 << false;
    }
    void realText() {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(bool, valid);
        QCOMPARE(IsValidRealText(text, decimals, true, 0.5, true, 100), valid);
    }

    void realNegative() {
        double value = 0;
        // With only the lower bound switched on (-3), -2.5 passes and its value is written out.
        // With -2 as the bound, it fails.
        QVERIFY(IsValidRealText("-2.5", 1, true, -3, false, 0, &value));
        QCOMPARE(value, -2.5);
        QVERIFY(!IsValidRealText("-2.5", 1, true, -2, false, 0));
    }

    void fieldsReadTheNamedLineEdit() {
        QDialog dialog;
        auto* count = new QLineEdit(" 12 ", &dialog);
        count->setObjectName("countEdit");
        auto* scale = new QLineEdit("0.75", &dialog);
        scale->setObjectName("scaleEdit");
        long long value = 0;
        // The padded " 12 " is trimmed and read as 12.
        QVERIFY(ValidateIntField(&dialog, "countEdit", false, true, 1, true, 500, &value));
        QCOMPARE(value, 12LL);
        // 12 is below the lower bound of 13.
        QVERIFY(!ValidateIntField(&dialog, "countEdit", false, true, 13, false, 0));
        // "0.75" is not integer text.
        QVERIFY(!ValidateIntField(&dialog, "scaleEdit", false, false, 0, false, 0));
        QVERIFY(ValidateRealField(&dialog, "scaleEdit", 2, true, 0.1, true, 1.0));
        // 0.75 has two decimals, one more than the single place allowed.
        QVERIFY(!ValidateRealField(&dialog, "scaleEdit", 1, false, 0, false, 0));
        // No child has this name, so the check fails instead of reading anything.
        QVERIFY(!ValidateIntField(&dialog, "missingEdit", false, false, 0, false, 0));
        // Only the first 255 characters of a control count.
        count->setText("7" + QString(300, u' ') + "x");
        // Only "7" plus 254 spaces count, so the "x" past the cut is never seen and the trimmed
        // text is just "7".
        QVERIFY(ValidateIntField(&dialog, "countEdit", false, false, 0, false, 0));
    }
};

QTEST_MAIN(TestFields)
#include "test_fields.moc"
