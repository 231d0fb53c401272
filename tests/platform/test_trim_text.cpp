/*
 * Checks TrimText against data rows. Leading and trailing CR, LF, tab, vertical tab, form feed,
 * space, ideographic space, no-break space and zero-width space are removed, the same characters
 * inside the text are kept, and an em space counts as text.
 */
#include <QtTest>

#include "platform/trim_text.h"

class TestTrimText : public QObject {
    Q_OBJECT
private slots:
    void trims_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all trim chars")
            << u"\r\n\u3000 \t\v\f\u00A0\u200Bx y\u200B\u00A0\f\v\t \u3000\n\r"_qs << "x y";
        QTest::newRow("inner kept") << u" 张\u3000三 "_qs << u"张\u3000三"_qs;
        QTest::newRow("only blanks") << u" \u3000\t"_qs << "";
        QTest::newRow("other space kept") << u"\u2003x\u2003"_qs << u"\u2003x\u2003"_qs;
    }
    void trims() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TrimText(text), expected);
    }
};

QTEST_GUILESS_MAIN(TestTrimText)
#include "test_trim_text.moc"
