// Writes the seed corpora of the loader fuzzers into <folder>/<harness>/:
// files saved by the program's own savers, from an empty core data file to a
// running event, and the three screens' and the anti-mis-press defaults with
// a changed copy of each.
//
//   fuzz_seeds build-fuzz/fuzz/seeds

#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>

#include "features/awards/award_workbook.h"
#include "fuzz_program.h"
#include "model/anti_mis_press.h"
#include "model/core_file.h"
#include "model/screen_settings.h"
#include "support/core_fixture.h"

namespace {

// The seed folder from the command line, set in main before any seed function runs; every harness
// folder is made under it.
QString g_out;

// Copies a file a saver has just written to <g_out>/<harness>/<name>; the old target is removed
// first because QFile::copy does not overwrite, and a failed copy stops the run naming the target.
void Keep(const QString& saved, const QString& harness, const QString& name) {
    const QString folder = g_out + u'/' + harness;
    QDir().mkpath(folder);
    const QString target = folder + u'/' + name;
    QFile::remove(target);
    if (!QFile::copy(saved, target)) fuzz::Fail(qPrintable(target), __FILE__, __LINE__);
}

// Every call saves to the same core data file, so the copy has to be kept before the next save
// replaces it.
void SaveCore(const CoreData& d, const QString& name) {
    if (!corefix::Save(d)) fuzz::Fail("core data save", __FILE__, __LINE__);
    Keep(App().paths.coreFile, QStringLiteral("core_file"), name);
}

void CoreSeeds() {
    SaveCore(CoreData{}, QStringLiteral("empty.lx8"));

    // Lists and awards prepared, no event yet.
    auto prepared = std::make_unique<CoreData>(corefix::RichState());
    // Clears the draw so this seed has the lists and awards with no event under way.
    ResetDrawState(prepared->draw);
    SaveCore(*prepared, QStringLiteral("prepared.lx8"));

    SaveCore(corefix::RichState(0), QStringLiteral("running.lx8"));

    // A photo list, a later award with its whole batch drawn.
    auto photos = std::make_unique<CoreData>(corefix::RichState(1));
    photos->listSettings.photoMode = 1;
    photos->listSettings.columnCount = 1;
    photos->draw.currentAward = 2;
    photos->draw.batchCount = 3;
    // The third batch slot gets the twelfth participant, so RichState(1) must hold at least twelve
    // participants.
    photos->draw.batch[2] = photos->participants[11];
    SaveCore(*photos, QStringLiteral("photos_last_award.lx8"));
}

void ScreenSeeds() {
    Application& app = App();
    const char* names[3] = {"main.lx8", "play_winners.lx8", "play_participants.lx8"};
    for (int screen = 0; screen < 3; ++screen) {
        // Each screen is reset before its save, so the first three seeds are the default records.
        ResetScreenSettings(screen);
        if (!SaveScreenSettings(screen)) fuzz::Fail("screen save", __FILE__, __LINE__);
        Keep(app.paths.screenFile[screen], QStringLiteral("screen_settings"), QString::fromLatin1(names[screen]));
    }
    // Edited and saved on a larger window.
    RescaleAreas(kMainScreen, 1920, 1080);
    app.mainScreen.rollingSpeed = 100;
    app.mainScreen.progressFormat = 5;
    SetFixedText(app.mainScreen.base.titleText, QStringLiteral("年会抽奖 Lucky Draw"));
    SaveScreenSettings(kMainScreen);
    Keep(app.paths.screenFile[kMainScreen], QStringLiteral("screen_settings"), QStringLiteral("main_1920.lx8"));
    // The play-winners screen is shrunk to 800 by 600, giving a seed on a smaller window than the
    // main one.
    RescaleAreas(kPlayWinnersScreen, 800, 600);
    app.playWinnersScreen.columns = 15;
    app.playWinnersScreen.reverseOrder = 0;
    SaveScreenSettings(kPlayWinnersScreen);
    Keep(app.paths.screenFile[kPlayWinnersScreen], QStringLiteral("screen_settings"),
         QStringLiteral("play_winners_800.lx8"));
}

void AntiMisPressSeeds() {
    const struct {
        AntiMisPress settings;
        const char* name;
    } seeds[] = {{AntiMisPress{}, "default.lx8"}, {AntiMisPress{0, 5, 1}, "off_unlock.lx8"},
                 {AntiMisPress{1, 15, 1}, "longest.lx8"}};
    // Each save replaces the one anti-mis-press file, so it is copied out before the next seed is
    // saved.
    for (const auto& seed : seeds) {
        if (!SaveAntiMisPress(seed.settings)) fuzz::Fail("anti-mis-press save", __FILE__, __LINE__);
        Keep(App().paths.antiMisPressFile, QStringLiteral("anti_mis_press"), QString::fromLatin1(seed.name));
    }
}

// Award workbooks as the program exports them, and their sheets alone (the
// harness packs an input that is not a zip as the sheet XML).
void XlsxSeeds() {
    // Workbooks are written straight into the harness folder, not copied through Keep.
    const QString folder = g_out + QStringLiteral("/xlsx_reader");
    QDir().mkpath(folder);
    std::vector<Award> awards(3);
    const char16_t* names[] = {u"一等奖", u"二等奖", u"Lucky 奖"};
    for (int i = 0; i < 3; ++i) {
        SetFixedText(awards[i].name, QString::fromUtf16(names[i]));
        awards[i].quota = 10 * (i + 1);
        awards[i].perDraw = i + 1;
        // Only the first award gets a font size; the others keep 0.
        awards[i].fontSize = i ? 0 : 48;
    }
    SetFixedText(awards[0].prizeName, QStringLiteral("笔记本电脑"));
    SetFixedText(awards[0].prizePicture, QStringLiteral("laptop.png"));
    if (WriteAwardWorkbook(folder + QStringLiteral("/exported.xlsx"), awards) != 0)
        fuzz::Fail("award workbook", __FILE__, __LINE__);
    // An export with no awards gives the reader a workbook with no award rows.
    if (WriteAwardWorkbook(folder + QStringLiteral("/exported_empty.xlsx"), {}) != 0)
        fuzz::Fail("award workbook", __FILE__, __LINE__);
    QFile sheet(folder + QStringLiteral("/sheet.xml"));
    sheet.open(QIODevice::WriteOnly);
    sheet.write(R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
                R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>名额</t></is></c></row>)"
                R"(<row r="2"><c r="A2" t="inlineStr"><is><r><t>一</t></r><r><t>等奖</t></r></is></c><c r="B2"><v>5</v></c>)"
                R"(<c r="C2" t="str"><v>2</v></c><c r="D2" t="b"><v>1</v></c><c r="G2" s="1"><v>12.5</v></c></row>)"
                "</sheetData></worksheet>");
    // The harness splits an input that does not start with a zip header at its first zero byte:
    // the sheet XML before it, the shared strings after it.
    sheet.write(QByteArray(1, '\0'));
    // Shared strings with a rich text run and a phonetic part, so both reach the parser.
    sheet.write(R"(<sst><si><t>奖项</t></si><si><r><t>富</t></r><rPh><t>x</t></rPh></si></sst>)");
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the seed folder; anything else prints the usage and exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    g_out = QFile::decodeName(argv[1]);
    // Creates the program first, so App() and its file paths exist before any saver runs.
    fuzz::Program();
    CoreSeeds();
    ScreenSeeds();
    AntiMisPressSeeds();
    XlsxSeeds();
    return 0;
}
