// One much longer entry in the list: by default every name is sized to it;
// sized by the others, the names keep their size and the long entry alone
// is shrunk (or cut with "…") to stay inside its own cell.
// With LOTIX_SNAPSHOT_DIR set, the stage is written as PNGs both ways.
#include <QtTest>

#include "features/participants/text_import.h"
#include "media/fonts.h"
#include "model/list_sizing.h"
#include "stage_fixture.h"

namespace {

const QString kLongEntry = QStringLiteral("集团战略发展与投资管理委员会办公室主任助理欧阳晓明");

QRect RollingArea(const Application& app) { return app.mainScreen.areas[kAreaRolling].rect(); }

// The names as the text import makes them (with their column widths), the
// long entry at place `at`.
void ImportNames(Application& app, const QString& longEntry, int at) {
    TextImportJob job;
    job.lines = SampleNames(200);
    job.lines.insert(at, longEntry);
    job.settings = app.listSettings;
    ImportProgress progress;
    const TextImportResult r = RunTextImport(job, progress);
    QCOMPARE(r.code, 1);
    ApplyTextImport(job, r, app.listSettings, app.participants);
    app.draw.candidates = app.participants;
}

// The pixels the slot's text puts on the rolling area: the area drawn with
// the whole batch, against the same with that slot left empty.
QRect InkOfSlot(StageFixture& f, int slot) {
    Application& app = f.app();
    const QRect area = RollingArea(app);
    auto draw = [&] {
        QImage img(f.screen.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        RollLayout layout;
        bool blink = false;
        DrawRollingArea(p, app, layout, area, RollPictures{}, blink);
        return img;
    };
    const QImage whole = draw();

    app.draw.slotWithdrawn[size_t(slot)] = 1;
    const QImage without = draw();
    app.draw.slotWithdrawn[size_t(slot)] = 0;
    QRect ink;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            if (whole.pixel(x, y) != without.pixel(x, y)) ink |= QRect(x, y, 1, 1);
    return ink;
}

}  // namespace

class TestRollLongNames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterEmbeddedFont(); }

    void onlyTheLongEntryShrinks_data() {
        QTest::addColumn<QSize>("stage");
        QTest::addColumn<int>("batch");
        QTest::addColumn<int>("slot");
        QTest::newRow("grand prize, one name") << QSize(1366, 768) << 1 << 0;
        QTest::newRow("twenty names, long one inside") << QSize(1366, 768) << 20 << 7;
        QTest::newRow("windowed stage, ten names") << QSize(800, 500) << 10 << 4;
    }
    void onlyTheLongEntryShrinks() {
        QFETCH(QSize, stage);
        QFETCH(int, batch);
        QFETCH(int, slot);
        StageFixture f(stage);
        Application& app = f.app();
        ImportNames(app, kLongEntry, slot);
        f.app().awards[0].perDraw = batch;
        f.Roll(batch, false);
        f.Stop();  // the batch on show as the award's winners
        QCOMPARE(EntryText(app.draw.batch[size_t(slot)]), kLongEntry);
        const QRect area = RollingArea(app);

        const RollLayout widest = ComputeRollLayout(app, area, 0);
        SetSizesNamesByOthers(app.listSettings, true);
        RollLayout byOthers = ComputeRollLayout(app, area, 0);
        QVERIFY(byOthers.byOthers);
        // The others' size is what a list without the long entry gets.
        const int namePx = byOthers.look.font.font.pixelSize();
        QVERIFY2(namePx >= 2 * widest.look.font.font.pixelSize(),
                 qPrintable(QStringLiteral("%1 vs %2").arg(namePx).arg(widest.look.font.font.pixelSize())));

        // The long entry is drawn smaller, inside its own cell; the others are not touched.
        const LongName* name = LongNameFor(byOthers, app.draw.batch[size_t(slot)], kLongEntry);
        QVERIFY(name);
        QVERIFY(name->look.font.font.pixelSize() < namePx);
        if (batch > 1) {
            const ParticipantEntry& other = app.draw.batch[size_t(slot + 1)];
            QVERIFY(!LongNameFor(byOthers, other, EntryText(other)));
        }
        const QRect cell = byOthers.geometry.cells[size_t(slot)].translated(area.topLeft());
        const QRect ink = InkOfSlot(f, slot);
        QVERIFY(!ink.isEmpty());
        // The style's shadow may fall a few pixels past the cell, never into a neighbour.
        const QRect allowed = cell.adjusted(-4, -4, 4, 4);
        QVERIFY2(allowed.contains(ink), qPrintable(QStringLiteral("ink (%1,%2 %3x%4) outside cell (%5,%6 %7x%8)")
                                                       .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())
                                                       .arg(cell.x()).arg(cell.y()).arg(cell.width()).arg(cell.height())));

        if (const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            const QString tag = QStringLiteral("%1_%2x%3").arg(batch).arg(stage.width()).arg(stage.height());
            SetSizesNamesByOthers(app.listSettings, false);
            f.screen.DiscardRollLayout();
            f.screen.RebuildAll(app);
            QVERIFY(f.screen.dynamicLayer().save(dir + "/long_entry_by_widest_" + tag + ".png"));
            SetSizesNamesByOthers(app.listSettings, true);
            f.screen.DiscardRollLayout();
            f.screen.RebuildAll(app);
            QVERIFY(f.screen.dynamicLayer().save(dir + "/long_entry_by_others_" + tag + ".png"));
        }
    }

    // Too long even at half the others' size: cut with "…" in the middle
    // (the person's name at the end stays) to its cell's width.
    void tooLongIsCut() {
        StageFixture f(QSize(800, 500));
        Application& app = f.app();
        const QString longest = QString(45, QChar(0x90E8)) + QString(50, QChar(0x540D));
        ImportNames(app, longest, 3);
        SetSizesNamesByOthers(app.listSettings, true);
        f.Roll(20, false);
        f.Stop();
        RollLayout L = ComputeRollLayout(app, RollingArea(app), 0);
        const LongName* name = LongNameFor(L, app.draw.batch[3], longest);
        QVERIFY(name);
        QCOMPARE(name->look.font.points, std::max(8.0, std::floor(L.look.font.points / 2)));
        const qsizetype cut = name->shown.indexOf(QChar(0x2026));
        QVERIFY(cut > 0 && cut < name->shown.size() - 1);
        QVERIFY(longest.startsWith(name->shown.left(cut)));
        QVERIFY(longest.endsWith(name->shown.mid(cut + 1)));
        QVERIFY(QFontMetricsF(name->look.font.font).horizontalAdvance(name->shown) <= L.nameBox.width());
        const RollNameSizes sizes = PreviewRollNames(RollLayoutSourceOf(app), RollingArea(app), 0);
        QCOMPARE(sizes.namePixels, L.look.font.font.pixelSize());
        QCOMPARE(sizes.longPixels, name->look.font.font.pixelSize());
        QVERIFY(sizes.longCut);
    }
};

QTEST_MAIN(TestRollLongNames)
#include "test_roll_long_names.moc"
