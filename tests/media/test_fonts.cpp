/*
 * Checks font choice. AcceptFace judges one face, FilterFaceList drops hidden and repeated faces
 * from a list, and ResolveFamilyFrom walks its fallback steps on a fixed face table: named face,
 * embedded face, first face of the charset, then the system default. The tests on the real machine
 * depend on initTestCase registering the embedded collection, since missing faces are expected to
 * draw in the embedded families. Fixed-pitch results are proven by measuring glyph advances, not
 * by trusting family names.
 */
#include <QtTest>

#include <QComboBox>
#include <QFontInfo>

#include "media/fonts.h"
#include "features/stage/fonts_ui.h"
#include "model/paint_types.h"
#include "features/rendering/painting.h"

// Lets ResolveStep go into QTest data columns.
Q_DECLARE_METATYPE(ResolveStep)

namespace {
// A small machine: a Chinese proportional face, Latin faces, one fixed.
std::vector<FaceInfo> Machine() {
    // Each entry is name, charset, TrueType and fixed pitch, in the order acceptFace passes them
    // to AcceptFace.
    return {
        {"Arial", kCharsetAnsi, true, false},
        {"SimHei", kCharsetGb2312, true, false},
        {"SimHei", kCharsetAnsi, true, false},
        {"DejaVu Sans Mono", kCharsetAnsi, true, true},
        {"@SimHei", kCharsetGb2312, true, false},
        {"Fixedsys", kCharsetAnsi, false, true},
        {"Webdings", kCharsetSymbol, true, false},
    };
}
const QString kEmb = "Embedded Hei";
const QString kEmbFixed = "Embedded Hei Mono";
}  // namespace

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    // Later tests expect missing faces to fall back to the embedded families, so registration must
    // succeed first.
    void initTestCase() { QVERIFY(RegisterEmbeddedFont()); }

    void acceptFace_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("charset");
        QTest::addColumn<bool>("trueType");
        QTest::addColumn<bool>("facePitchFixed");
        QTest::addColumn<bool>("wantFixed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "Arial" << 0 << true << false << false << true;
        // A face that is not TrueType is refused, even when it is fixed pitch.
        QTest::newRow("bitmap font") << "Fixedsys" << 0 << false << true << false << false;
        // A name starting with '@' is a vertical variant and is refused.
        QTest::newRow("vertical variant") << "@SimSun" << 134 << true << true << false << false;
        QTest::newRow("symbol set") << "Webdings" << 2 << true << false << false << false;
        // When fixed pitch is wanted, a proportional face is refused.
        QTest::newRow("proportional, fixed wanted") << "Arial" << 0 << true << false << true << false;
        QTest::newRow("fixed, fixed wanted") << "Mono" << 0 << true << true << true << true;
    }
    void acceptFace() {
        QFETCH(QString, name);
        QFETCH(int, charset);
        QFETCH(bool, trueType);
        QFETCH(bool, facePitchFixed);
        QFETCH(bool, wantFixed);
        QFETCH(bool, accepted);
        QCOMPARE(AcceptFace({name, charset, trueType, facePitchFixed}, wantFixed), accepted);
    }

    void faceListFiltersHiddenAndRepeatedFaces() {
        // The name given in lower case still removes that face. The '@' face, the bitmap face and
        // the symbol face also drop out, and the repeated face is listed once.
        const auto list = FilterFaceList(Machine(), false, {"arial"});
        QStringList names;
        for (const auto& item : list) names << item.name;
        QCOMPARE(names, QStringList({"SimHei", "DejaVu Sans Mono"}));
        QCOMPARE(list[0].charset, kCharsetGb2312);  // the first character set seen
        // With fixed pitch wanted, only the TrueType fixed face is left; the bitmap face was
        // already refused.
        const auto fixed = FilterFaceList(Machine(), true, {});
        QCOMPARE(fixed.size(), size_t(1));
        QCOMPARE(fixed[0].name, QString("DejaVu Sans Mono"));
    }

    void resolveFamilyFrom_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("charset");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<QString>("family");
        QTest::addColumn<ResolveStep>("step");
        // A face found under another case or under its Chinese name resolves as Named.
        QTest::newRow("installed, other case") << "simhei" << 134 << false << true << "SimHei" << ResolveStep::Named;
        QTest::newRow("Chinese name of an installed face") << "黑体" << 134 << false << true << "SimHei" << ResolveStep::Named;
        // Charset 1 accepts the face under its ANSI entry.
        QTest::newRow("any charset") << "Arial" << 1 << false << true << "Arial" << ResolveStep::Named;
        // A missing face, or one lacking the asked charset, falls to the proportional embedded
        // family.
        QTest::newRow("missing Chinese face") << "Microsoft YaHei" << 134 << false << true << kEmb << ResolveStep::Embedded;
        QTest::newRow("face lacks the charset") << "Arial" << 134 << false << true << kEmb << ResolveStep::Embedded;
        QTest::newRow("fixed style, proportional face") << "SimHei" << 134 << true << true << kEmbFixed << ResolveStep::Embedded;
        // These names resolve to the fixed embedded family even though fixed pitch is not asked
        // for.
        QTest::newRow("fixed Chinese name") << "NSimSun" << 134 << false << true << kEmbFixed << ResolveStep::Embedded;
        QTest::newRow("fixed Windows face, Chinese name") << "宋体" << 134 << false << true << kEmbFixed << ResolveStep::Embedded;
        QTest::newRow("fixed Windows face, any charset") << "KaiTi_GB2312" << 1 << false << true << kEmbFixed << ResolveStep::Embedded;
        // A Latin request with no embedded match takes the first face of its charset that fits:
        // the fixed face when fixed is wanted, the first ANSI face otherwise.
        QTest::newRow("fixed Latin style") << "Arial" << 0 << true << true << "DejaVu Sans Mono" << ResolveStep::FirstOfCharset;
        QTest::newRow("missing Latin face") << "Tahoma" << 0 << false << true << "Arial" << ResolveStep::FirstOfCharset;
        // Without embedded families, the first face of charset 134 is taken.
        QTest::newRow("nothing registered") << "KaiTi" << 134 << false << false << "SimHei" << ResolveStep::FirstOfCharset;
        // No face has charset 136, so the system default passed in is returned.
        QTest::newRow("nothing fits") << "MingLiU" << 136 << true << true << "System Sans" << ResolveStep::SystemDefault;
    }
    void resolveFamilyFrom() {
        QFETCH(QString, face);
        QFETCH(int, charset);
        QFETCH(bool, fixed);
        QFETCH(bool, embedded);
        QFETCH(QString, family);
        QFETCH(ResolveStep, step);
        const ResolvedFamily r =
            ResolveFamilyFrom(Machine(), face, charset, fixed, embedded ? kEmb : QString(),
                              embedded ? kEmbFixed : QString(), "System Sans");
        QCOMPARE(r.family, family);
        QCOMPARE(r.step, step);
    }

    // On this machine: none of the Windows faces, the collection registered
    // from the resources. A Windows Chinese face is fixed pitch (lists saved
    // there are padded for it), so the embedded fixed-pitch face stands in;
    // a proportional one gets the proportional embedded face.
    void missingFaceDrawsInEmbeddedFace_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("family");
        QTest::newRow("SimHei") << "SimHei" << kEmbeddedFixedFamily;
        QTest::newRow("黑体") << "黑体" << kEmbeddedFixedFamily;
        QTest::newRow("SimSun") << "SimSun" << kEmbeddedFixedFamily;
        QTest::newRow("新宋体") << "新宋体" << kEmbeddedFixedFamily;
        QTest::newRow("FangSong") << "FangSong" << kEmbeddedFixedFamily;
        QTest::newRow("楷体") << "楷体" << kEmbeddedFixedFamily;
        QTest::newRow("Microsoft YaHei") << "Microsoft YaHei" << kEmbeddedFamily;
        QTest::newRow("a face nobody has") << "NoSuchFace Pro" << kEmbeddedFamily;
    }
    void missingFaceDrawsInEmbeddedFace() {
        QFETCH(QString, face);
        QFETCH(QString, family);
        FontStyle style = MakeFontStyle(face, kCharsetGb2312, 40, ColorRef(255, 255, 0), true, false, 0);
        const FittedFont font = MakeStyleFont(style);
        QCOMPARE(font.family, family);
        // QFontInfo confirms the face that actually matched, not just the requested name.
        QCOMPARE(QFontInfo(font.font).family(), family);
        // Setting fixed pitch on the same style must move any face to the fixed embedded family.
        style.fixedPitch = 1;
        const QFont fixed = MakeStyleFont(style).font;
        QCOMPARE(QFontInfo(fixed).family(), kEmbeddedFixedFamily);
        // Lines padded in character cells align only when a Chinese character is
        // exactly two half-width cells.
        const QFontMetricsF cells(fixed);
        QCOMPARE(cells.horizontalAdvance(u"部"_qs), 2 * cells.horizontalAdvance(u"a"_qs));
        // The space must also be as wide as a W.
        QCOMPARE(cells.horizontalAdvance(u" "_qs), cells.horizontalAdvance(u"W"_qs));
    }

    void fixedPitchNeverResolvesToProportionalFace() {
        // The empty name is included; every charset and face pair must draw 'i' and 'W' equally
        // wide.
        const QStringList asked = {"WenQuanYi Micro Hei", "DejaVu Sans", "SimHei", ""};
        for (const int charset : {kCharsetAnsi, kCharsetGb2312, kCharsetDefault}) {
            for (const QString& face : asked) {
                const QString family = ResolveFamily(face, charset, true);
                QFont font(family);
                font.setPixelSize(40);
                const QFontMetricsF m(font);
                QVERIFY2(m.horizontalAdvance('i') == m.horizontalAdvance('W'),
                         qPrintable(face + " -> " + family));
            }
        }
    }

    void fixedFaceListHoldsOnlyFixedFaces() {
        const auto list = FaceList(true);
        QStringList names;
        for (const auto& item : list) names << item.name;
        QVERIFY(names.contains(kEmbeddedFixedFamily));
        QVERIFY(!names.contains(kEmbeddedFamily));
        // The proportional list must be strictly longer than the fixed one.
        QVERIFY(FaceList(false).size() > list.size());
        QComboBox combo;
        // The stale item must be cleared by FillFaceList, so the count equals the list size.
        combo.addItem("stale");
        FillFaceList(combo, true);
        QCOMPARE(combo.count(), int(list.size()));
        const int mono = combo.findText(kEmbeddedFixedFamily);
        QVERIFY(mono >= 0);
        // Each item's data holds its charset, GB2312 for the fixed embedded face.
        QCOMPARE(combo.itemData(mono).toInt(), kCharsetGb2312);
    }
};

QTEST_MAIN(TestFonts)
#include "test_fonts.moc"
