/*
 * Qt Test cases for the stored-text helpers. Data-driven rows check DecodeStoredText against
 * expected strings, and one case checks its output length cap. Another compares the iconv decoder
 * with the Qt code page 936 decoder, and data-driven rows check which blank characters TrimText
 * removes.
 */
#include <QtTest>

#include "app/stored_text.h"

class TestStoredText : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs an encoded byte string with its text. The row names give the case covered:
    // where decoding stops early, blanks and plus signs before a number, empty input and a broken
    // final character.
    void decodes_data() {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QString>("expected");
        QTest::newRow("gbk") << QByteArray("F214F208F206F196F032F204F225F202F190F163F186")
                             << u"中文 提示："_qs;
        QTest::newRow("letters A-E") << QByteArray("ABCDE") << "ABCDE";
        QTest::newRow("mixed") << QByteArray("F214F208ABF033") << u"中AB!"_qs;
        QTest::newRow("controls") << QByteArray("F009F010F013") << "\t\n\r";
        QTest::newRow("euro 0x80") << QByteArray("F128") << u"€"_qs;
        QTest::newRow("other letter ends") << QByteArray("F072F105xF065") << "Hi";
        QTest::newRow("digit ends") << QByteArray("F0721F065") << "H";
        QTest::newRow("127 ends") << QByteArray("F072F127F065") << "H";
        QTest::newRow("8 ends") << QByteArray("F008F065") << "";
        QTest::newRow("256 ends") << QByteArray("F065F256F065") << "A";
        QTest::newRow("atoi skips blank") << QByteArray("F 65B") << "AB";
        QTest::newRow("atoi takes plus") << QByteArray("F+66") << "B";
        QTest::newRow("negative ends") << QByteArray("F-65A") << "";
        QTest::newRow("atoi stops at letter") << QByteArray("F6x5A") << "";
        QTest::newRow("short code at end") << QByteArray("AF07") << "A";
        QTest::newRow("empty") << QByteArray() << "";
        // An incomplete last character decodes to U+FFFD while the text before it is kept.
        QTest::newRow("broken lead byte") << QByteArray("F065F214") << u"A\uFFFD"_qs;
    }
    void decodes() {
        QFETCH(QByteArray, encoded);
        QFETCH(QString, expected);
        QCOMPARE(DecodeStoredText(encoded), expected);
    }

    // 3000 units in, yet only 2047 characters come out, so the cap holds for long input too.
    void decodedTextStopsAt2047Bytes() {
        QByteArray encoded;
        for (int i = 0; i < 3000; ++i) encoded += "F065";
        QCOMPARE(DecodeStoredText(encoded), QString(2047, u'A'));
    }

    void iconvAgreesWithQt() {
        const QByteArray gbk("\xD6\xD0\xCE\xC4\x80 abc\xA1\xA1", 11);
        QCOMPARE(FromCodePage936(gbk), u"中文€ abc　"_qs);
        QCOMPARE(IconvFrom936(gbk), FromCodePage936(gbk));
        // The two decoders must also agree on a text cut after the first byte of a two-byte
        // character.
        const QByteArray cut("A\xD6", 2);
        QCOMPARE(IconvFrom936(cut), FromCodePage936(cut));
    }

    void trims_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Every character listed is removed from both ends, while the space inside is kept.
        QTest::newRow("all trim chars")
            << u"\r\n\u3000 \t\v\f\u00A0\u200Bx y\u200B\u00A0\f\v\t \u3000\n\r"_qs << "x y";
        QTest::newRow("inner kept") << u" 张\u3000三 "_qs << u"张\u3000三"_qs;
        QTest::newRow("only blanks") << u" \u3000\t"_qs << "";
        // U+2003 is a Unicode space that TrimText must leave in place at both ends.
        QTest::newRow("other space kept") << u"\u2003x\u2003"_qs << u"\u2003x\u2003"_qs;
    }
    void trims() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TrimText(text), expected);
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestStoredText)
#include "test_stored_text.moc"
