// The playback screens as the audience sees them: their own pictures and
// titles in the static layer, a page that moves up as one piece, stands
// still while paused and comes back from below, and only the items on show
// painted. With LOTIX_SNAPSHOT_DIR set, both screens are written as PNGs.
#include <QtTest>

#include "media/fonts.h"
#include "features/rendering/play_screen.h"
#include "stage_fixture.h"

namespace {

// Whether any pixel of rect differs between two layers.
bool Differs(const QImage& a, const QImage& b, const QRect& rect) {
    const QRect r = rect & a.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return true;
    return false;
}

// Winners of several awards, with photos when asked (portraits saved into
// the photo folder, one of them unreadable).
struct PlayFixture : StageFixture {
    PlayFixture(QSize size, bool photos, int winnerCount = 60) : StageFixture(size) {
        Application& a = app();
        for (int which : {kPlayWinnersScreen, kPlayParticipantsScreen}) RescaleAreas(which, size.width(), size.height());
        const QStringList names = SampleNames(std::max(winnerCount, 40));
        if (photos) {
            a.listSettings.photoMode = 1;
            a.listSettings.lineWidthRatio = 0.75;
            QDir().mkpath(a.paths.photos);
            for (int i = 0; i < names.size(); ++i) {
                const QString file = names[i] + ".jpg";
                if (i == 3) {
                    QFile bad(a.paths.photos + "/" + file);
                    if (bad.open(QIODevice::WriteOnly)) bad.write("not a picture");
                } else {
                    SamplePortrait(i).save(a.paths.photos + "/" + file);
                }
            }
        }
        SetNames(names);
        if (photos)
            for (int i = 0; i < names.size(); ++i) SetFixedText(a.participants[size_t(i)].photoFile, names[i] + ".jpg");
        a.awards.clear();
        const struct {
            const char16_t* name;
            const char16_t* prize;
            int quota;
        } awards[] = {{u"特等奖", u"新能源汽车一辆", 1}, {u"一等奖", u"华为 Mate 70 Pro", 5},
                      {u"二等奖", u"", 12}, {u"三等奖", u"电影年卡", 200}};
        int next = 0;
        for (const auto& aw : awards) {
            Award award{};
            SetFixedText(award.name, QString::fromUtf16(aw.name));
            SetFixedText(award.prizeName, QString::fromUtf16(aw.prize));
            award.quota = aw.quota;
            a.awards.push_back(award);
        }
        // Drawn from the smallest prizes up, as at an event.
        const int counts[] = {1, 5, 12, winnerCount - 18};
        for (int k = 3; k >= 0; --k)
            for (int i = 0; i < counts[k]; ++i)
                AddWinner(a.draw.winners, QString::fromUtf16(awards[k].name),
                          a.participants[size_t(next++) % a.participants.size()]);
        a.eventStarted = 1;
        a.draw.currentAward = 0;
        for (PlayScreen* s : std::initializer_list<PlayScreen*>{&winners, &participants}) {
            s->LoadPictures(a);
            s->SetPhotoCache(&screen.photoCache());
            s->SetSize(size);
        }
    }
    PlayScreen winners{kPlayWinnersScreen};
    PlayScreen participants{kPlayParticipantsScreen};
};

// A whole spreadsheet line pasted as one participant: 95 characters.
const QString kLongLine = QStringLiteral(
    "市场营销与品牌推广中心 华东大区 上海分公司 大客户部 高级客户经理 欧阳娜娜 "
    "Shanghai Pudong Zhangjiang Hi-Tech Park No.1001 8F");

}  // namespace

class TestPlayScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(RegisterEmbeddedFont()); }

    // Own pictures and titles; the page starts below the area, so at first
    // the play area shows the static layer alone.
    void opensBelowTheArea() {
        PlayFixture f(QSize(1366, 768), false);
        for (PlayScreen* s : std::initializer_list<PlayScreen*>{&f.winners, &f.participants}) {
            QVERIFY(s->pictures().background.IsLoaded());
            QVERIFY(s->pictures().logo.IsLoaded());
            s->Open(f.app());
            s->RebuildAll(f.app());
            const PlayRecordView v = PlayRecordOf(f.app(), s->screen());
            for (int area : {kAreaPlayTitle, kAreaPlaySubtitle, kAreaPlayLogo})
                QVERIFY(Differs(s->backgroundLayer(), s->staticLayer(), v.areas[area].rect()));
            QVERIFY(!Differs(s->staticLayer(), s->dynamicLayer(), s->PlayArea(f.app())));
            QCOMPARE(s->itemsDrawn(), 0);
        }
        // The two screens and the main screen each have their own backdrop.
        f.screen.RebuildAll(f.app());
        const QPoint corner(5, 5);
        QVERIFY(f.winners.backgroundLayer().pixel(corner) != f.participants.backgroundLayer().pixel(corner));
        QVERIFY(f.winners.backgroundLayer().pixel(corner) != f.screen.backgroundLayer().pixel(corner));
    }

    // Between two frames the whole page moves by the same whole number of
    // pixels: what was at row y is at row y - shift, inside the area.
    void pageMovesAsOnePiece_data() {
        QTest::addColumn<bool>("photos");
        QTest::newRow("names") << false;
        QTest::newRow("photos") << true;
    }
    void pageMovesAsOnePiece() {
        QFETCH(bool, photos);
        PlayFixture f(QSize(1366, 768), photos);
        PlayScreen& s = f.winners;
        s.Open(f.app());
        s.RebuildAll(f.app());
        const QRect area = s.PlayArea(f.app());
        for (int i = 0; i < 200; ++i) QVERIFY(s.Tick(f.app()));
        const int shift1 = PageShift(s.list());
        const QImage before = s.dynamicLayer().copy(area);
        QVERIFY(Differs(s.staticLayer(), s.dynamicLayer(), area));
        for (int i = 0; i < 7; ++i) QVERIFY(s.Tick(f.app(), 1.0));
        const int moved = shift1 - PageShift(s.list());
        QVERIFY(std::abs(moved - 7 * s.list().step) <= 1);
        const QImage after = s.dynamicLayer().copy(area);
        // The background behind the page does not move: compare the page's
        // own pixels, i.e. where either frame differs from the static layer.
        const QImage backdrop = s.staticLayer().copy(area);
        int compared = 0;
        for (int y = 0; y + moved < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x) {
                const QRgb was = before.pixel(x, y + moved), now = after.pixel(x, y);
                const bool inkWas = was != backdrop.pixel(x, y + moved), inkNow = now != backdrop.pixel(x, y);
                if (!inkWas || !inkNow) continue;
                ++compared;
                // Over the same backdrop pixel the same ink blends the same.
                if (backdrop.pixel(x, y) == backdrop.pixel(x, y + moved)) QCOMPARE(now, was);
            }
        }
        QVERIFY(compared > 1000);
    }

    // Paused, a tick changes nothing; resumed, it moves on.
    void pauseStandsStill() {
        PlayFixture f(QSize(1366, 768), false);
        PlayScreen& s = f.winners;
        s.Open(f.app());
        s.RebuildAll(f.app());
        for (int i = 0; i < 150; ++i) s.Tick(f.app());
        const QImage frame = s.dynamicLayer();
        const double offset = s.list().offset;
        s.TogglePause();
        QVERIFY(!s.Tick(f.app(), 3));
        QCOMPARE(s.list().offset, offset);
        s.RebuildDynamic(f.app());
        QCOMPARE(s.dynamicLayer(), frame);
        s.TogglePause();
        QVERIFY(s.Tick(f.app(), 3));
        QVERIFY(s.list().offset > offset);
    }

    // After the last line has left the top, the page comes in from below again.
    void wrapsAround() {
        PlayFixture f(QSize(1366, 768), false, 30);
        PlayScreen& s = f.participants;
        f.app().playParticipantsScreen.playSpeed = 50;
        s.Open(f.app());
        s.RebuildAll(f.app());
        const double end = s.PlayArea(f.app()).height() + s.list().geometry.height + s.list().margin;
        int ticks = 0;
        bool sawItems = false;
        while (s.list().offset > 0 || ticks == 0) {
            QVERIFY(s.Tick(f.app()));
            sawItems = sawItems || s.itemsDrawn() > 0;
            QVERIFY(++ticks < 10000);
        }
        QVERIFY(sawItems);
        QVERIFY(std::abs(ticks - std::ceil(end / s.list().step)) <= 1);
        QVERIFY(!Differs(s.staticLayer(), s.dynamicLayer(), s.PlayArea(f.app())));
        s.Tick(f.app(), 40);
        QVERIFY(s.itemsDrawn() > 0);
    }

    // 2,000 winners: a tick paints the few dozen items in the area, and
    // renders each item once as it comes in.
    void paintsOnlyWhatIsOnShow() {
        PlayFixture f(QSize(1920, 1080), false, 2000);
        PlayScreen& s = f.winners;
        s.Open(f.app());
        s.RebuildAll(f.app());
        const PlayList& L = s.list();
        QCOMPARE(int(L.items.size()), 2000 + 4);
        const int rowsInArea = int(s.PlayArea(f.app()).height() / (L.geometry.cellHeight + L.geometry.gapY)) + 2;
        int most = 0;
        for (int i = 0; i < 600; ++i) {
            s.Tick(f.app());
            most = std::max(most, s.itemsDrawn());
        }
        QVERIFY(most > 0);
        QVERIFY2(most <= rowsInArea * L.geometry.columns, qPrintable(QString::number(most)));
        const PlayRange r = VisibleItems(L);
        QVERIFY(s.spritesRendered() <= r.last + 1);
    }

    // In the edit mode empty titles name the screen, the area gets its
    // frame and every cell its outline.
    void editModeOutlines() {
        PlayFixture f(QSize(1366, 768), false);
        Application& a = f.app();
        SetFixedText(a.playWinnersScreen.base.titleText, QString());
        PlayScreen& s = f.winners;
        s.Open(a);
        s.RebuildAll(a);
        const QRect title = a.playWinnersScreen.areas[kAreaPlayTitle].rect();
        QVERIFY(!Differs(s.backgroundLayer(), s.staticLayer(), title));
        s.Tick(a, 300 / s.list().step);
        const QImage plain = s.dynamicLayer();
        a.editMode = 1;
        s.RebuildAll(a);
        QVERIFY(Differs(s.backgroundLayer(), s.staticLayer(), title));
        const QRect area = s.PlayArea(a);
        const PlayRange r = VisibleItems(s.list());
        QVERIFY(r.last > r.first);
        const QRect cell = s.list().items[size_t(r.last - 1)].cell.translated(area.left(), area.top() + PageShift(s.list()));
        const QRect topEdge(cell.left(), cell.top(), cell.width(), 1);
        QVERIFY(Differs(plain, s.dynamicLayer(), topEdge & area));
        QVERIFY(Differs(plain, s.dynamicLayer(), QRect(area.left(), area.top(), area.width(), 1)));
        a.editMode = 0;
    }

    // One entry far longer than the rest (20 winners of an award, one of
    // them a whole pasted spreadsheet line) at the window's smallest size and
    // above: no two lines of the page draw over each other, whatever the
    // long one has to give up.
    void longEntryNeverOverlaps_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("screen");
        QTest::newRow("winners 600x400") << QSize(600, 400) << int(kPlayWinnersScreen);
        QTest::newRow("winners 800x500") << QSize(800, 500) << int(kPlayWinnersScreen);
        QTest::newRow("winners 1366x768") << QSize(1366, 768) << int(kPlayWinnersScreen);
        QTest::newRow("participants 600x400") << QSize(600, 400) << int(kPlayParticipantsScreen);
    }
    void longEntryNeverOverlaps() {
        QFETCH(QSize, size);
        QFETCH(int, screen);
        PlayFixture f(size, false, 38);  // 三等奖: 20 winners
        Application& a = f.app();
        const QString longLine = kLongLine;
        SetFixedText(a.participants[7].text, longLine);
        SetFixedText(a.listSettings.longestLine, longLine);
        for (AwardNode& node : a.draw.winners)
            if (FixedText(node.awardName) == QStringLiteral("三等奖")) SetFixedText(node.entries[7].text, longLine);
        PlayScreen& s = screen == kPlayWinnersScreen ? f.winners : f.participants;
        s.Open(a);
        const PlayList& L = s.list();
        std::vector<std::pair<int, QRect>> inks;
        for (int i = 0; i < int(L.items.size()); ++i)
            if (const QRect ink = s.ItemInk(a, i); !ink.isEmpty()) inks.push_back({i, ink});
        QVERIFY(inks.size() > 20);
        for (size_t i = 0; i < inks.size(); ++i)
            for (size_t j = i + 1; j < inks.size(); ++j)
                QVERIFY2(!inks[i].second.intersects(inks[j].second),
                         qPrintable(QStringLiteral("%1 \"%2\" and %3 \"%4\" overlap")
                                        .arg(inks[i].first).arg(L.items[size_t(inks[i].first)].text)
                                        .arg(inks[j].first).arg(L.items[size_t(inks[j].first)].text)));
        // The page keeps the rest of the list readable: the long entry does not
        // shrink the others below the smallest stage size.
        QVERIFY(L.listLook.font.points >= 8);
        if (const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR"); !dir.isEmpty()) {
            // The long entry in the middle of the area.
            int longItem = 0;
            while (L.items[size_t(longItem)].text != longLine) ++longItem;
            const double H = s.PlayArea(a).height();
            s.RebuildAll(a);
            s.Tick(a, (H / 2 + L.items[size_t(longItem)].cell.top() - L.offset) / L.step);
            QDir().mkpath(dir);
            QVERIFY(s.dynamicLayer().save(
                QStringLiteral("%1/play_long_entry_%2.png").arg(dir, QTest::currentDataTag()).replace(' ', '_')));
        }
    }

    void snapshots_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("photos");
        QTest::newRow("1366x768") << QSize(1366, 768) << false;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << false;
        QTest::newRow("1366x768 photos") << QSize(1366, 768) << true;
        QTest::newRow("1920x1080 photos") << QSize(1920, 1080) << true;
    }
    // Both screens scrolling, one award standing still at the top, and the
    // edit mode; each state must show names in its area.
    void snapshots() {
        QFETCH(QSize, size);
        QFETCH(bool, photos);
        const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR");
        if (!dir.isEmpty()) QDir().mkpath(dir);
        PlayFixture f(size, photos, 80);
        Application& a = f.app();
        const QString tag = QStringLiteral("%1%2x%3").arg(photos ? "photos_" : "").arg(size.width()).arg(size.height());
        auto shot = [&](PlayScreen& s, const QString& name) {
            QVERIFY(Differs(s.staticLayer(), s.dynamicLayer(), s.PlayArea(a)));
            if (!dir.isEmpty()) QVERIFY(s.dynamicLayer().save(dir + "/play_" + name + "_" + tag + ".png"));
        };
        auto scroll = [&](PlayScreen& s, double share) {
            s.Tick(a, share * s.PlayArea(a).height() / s.list().step);
        };
        f.winners.Open(a);
        f.winners.RebuildAll(a);
        scroll(f.winners, 0.8);
        shot(f.winners, "01_winners_scrolling");
        scroll(f.winners, 0.9);
        shot(f.winners, "02_winners_later");
        // One award that fits, with the record's flag: standing at the top, paused.
        a.playWinnersScreen.noScrollWhenFits = 1;
        f.winners.Open(a, QStringLiteral("一等奖"));
        f.winners.RebuildAll(a);
        QVERIFY(f.winners.list().paused);
        QVERIFY(!f.winners.Tick(a));
        shot(f.winners, "03_winners_one_award_paused");
        a.playWinnersScreen.noScrollWhenFits = 0;
        f.participants.Open(a);
        f.participants.RebuildAll(a);
        scroll(f.participants, 0.7);
        shot(f.participants, "04_participants_scrolling");
        a.editMode = 1;
        f.participants.RebuildAll(a);
        shot(f.participants, "05_participants_edit_mode");
        a.editMode = 0;
    }
};

QTEST_MAIN(TestPlayScreen)
#include "test_play_screen.moc"
