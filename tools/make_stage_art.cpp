// Writes the pictures the program ships with, drawn by the stage's own
// artwork code: the default background and logo of the main draw screen and
// of the two playback screens, each into its screen's folders.
// With a second argument it also writes previews of the built-in pictures.
//
//   make_stage_art <dist folder> [<preview folder>]
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>

#include "media/fonts.h"
#include "features/rendering/painting.h"
#include "media/picture.h"
#include "model/application.h"
#include "write_picture.h"
#include "model/screen_settings.h"

// Renders each screen's default background at 1920x1080 and its logo at 400x400, saving them as
// BG01.jpg and Logo.png in the folders BuildPaths derives from the first argument: first for the
// main screen, then through a table for the two playback screens. With a preview folder it reloads
// those saved files, writes scaled copies and logos on a dark red backdrop, paints a stage mock-up
// over the reloaded main background, and writes each built-in picture on the same backdrop. One ok
// flag gathers every write's result, and the exit code reports whether any write failed.
int main(int argc, char** argv) {
    // Set before QGuiApplication is built, so the tool runs without a display while still getting
    // the font and painting support that text drawing needs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Registered before any rendering, so every text drawn below can use the embedded font.
    RegisterEmbeddedFont();
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_stage_art <dist folder> [<preview folder>]\n");
        // Exit code 2 means a usage error; 1 (below) means at least one write failed.
        return 2;
    }
    // The folders the program reads them from, named as the program names them.
    const ProgramPaths paths = BuildPaths(QString::fromLocal8Bit(argv[1]));
    // Converted to RGB32 because JPEG stores no alpha; quality 90 applies to JPEG, while -1 on the
    // PNG writes keeps the writer's default.
    bool ok = WritePicture(RenderDefaultBackground(1920, 1080).convertToFormat(QImage::Format_RGB32),
                    paths.screenBackgrounds[kMainScreen] + QStringLiteral("/BG01.jpg"), "jpg", 90);
    // WritePicture is called before && ok, so it still runs after an earlier failure; ok only ever
    // goes from true to false.
    ok = WritePicture(RenderDefaultLogo(400, 400), paths.screenLogos[kMainScreen] + QStringLiteral("/Logo.png"), "png", -1) && ok;
    // Pairs each playback screen with its renderers so both go through the same write code.
    const struct {
        int screen;
        QImage (*background)(int, int);
        QImage (*logo)(int, int);
    } plays[] = {{kPlayWinnersScreen, RenderPlayWinnersBackground, RenderPlayWinnersLogo},
                 {kPlayParticipantsScreen, RenderPlayParticipantsBackground, RenderPlayParticipantsLogo}};
    for (const auto& play : plays) {
        ok = WritePicture(play.background(1920, 1080).convertToFormat(QImage::Format_RGB32),
                   paths.screenBackgrounds[play.screen] + QStringLiteral("/BG01.jpg"), "jpg", 90) && ok;
        ok = WritePicture(play.logo(400, 400), paths.screenLogos[play.screen] + QStringLiteral("/Logo.png"), "png", -1) && ok;
    }
    if (argc > 2) {
        const QString preview = QString::fromLocal8Bit(argv[2]);
        // Reads back the JPEG just written, so the previews and the mock-up show the compressed
        // file the program will load.
        QImage bg(paths.screenBackgrounds[kMainScreen] + QStringLiteral("/BG01.jpg"));
        // KeepAspectRatio fits inside 960x540; a 1920x1080 source halves to exactly 960x540.
        ok = WritePicture(bg.scaled(960, 540, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                   preview + QStringLiteral("/background.png"), "png", -1) && ok;
        for (const auto& play : plays) {
            // Only the winners screen is tested, so any other screen in plays gets the
            // participants name.
            const QString name = play.screen == kPlayWinnersScreen ? QStringLiteral("winners") : QStringLiteral("participants");
            QImage playBg(paths.screenBackgrounds[play.screen] + QStringLiteral("/BG01.jpg"));
            ok = WritePicture(playBg.scaled(960, 540, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                       preview + u'/' + name + QStringLiteral("_background.png"), "png", -1) && ok;
            QImage logo(paths.screenLogos[play.screen] + QStringLiteral("/Logo.png"));
            // 440 is the 400-pixel logo plus a 20-pixel margin on each side, matching the
            // drawImage offset.
            QImage shown(440, 440, QImage::Format_RGB32);
            shown.fill(QColor(150, 10, 24));
            // The temporary painter is destroyed at the end of this statement, which finishes
            // painting before shown is written.
            QPainter(&shown).drawImage(20, 20, logo);
            ok = WritePicture(shown, preview + u'/' + name + QStringLiteral("_logo.png"), "png", -1) && ok;
        }
        const struct {
            BuiltinPicture which;
            const char* name;
        } builtins[] = {{BuiltinPicture::DefaultLogo, "default_logo"},
                        {BuiltinPicture::PrizePlaceholder, "prize_placeholder"},
                        {BuiltinPicture::MissingPicture, "missing_picture"},
                        {BuiltinPicture::PlaceholderPhoto, "placeholder_photo"}};
        // A stage mock-up: background, frame, logo, a title and outlined,
        // gradient names, to judge the painting as the audience sees it.
        QImage stage = bg.scaled(1366, 768, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            // Scoped in its own block so the painter ends before stage is written below.
            QPainter p(&stage);
            SetStageRenderHints(p);
            FillFrame(p, QRect(138, 190, 1090, 445), ColorRef(128, 128, 128), 80,
                      RoundedBorder{1, 0, ColorRef(192, 192, 192), 2, 0, 10});
            Picture logo;
            logo.LoadResource(BuiltinPicture::DefaultLogo);
            const RoundedBorder none{0, 0, 0, 5, 1, 50};
            DrawPicture(p, logo, QRect(80, 45, 120, 85), 2.5, {kAlignRight, kAlignTop}, false, &none);
            FontStyle title = MakeFontStyle("SimHei", kCharsetGb2312, 100, ColorRef(245, 245, 0), true, true, 2);
            const QRect titleBox(220, 50, 930, 47);
            // FitFont picks a size that lets the title fit the 930x47 box.
            DrawStyledText(p, "2027 新春年会 幸运抽奖", title, titleBox, {kAlignCenter, kAlignBottom},
                           FitFont("2027 新春年会 幸运抽奖", title, titleBox.width(), titleBox.height()));
            FontStyle names = MakeFontStyle("SimHei", kCharsetGb2312, 46, ColorRef(255, 255, 0), true, true, 1);
            names.outline = 1;
            names.outlineLevel = 1;
            names.outlineColor = ColorRef(110, 0, 0);
            names.gradient = 1;
            const QStringList list = {"王伟", "李娜", "张敏静", "刘洋", "陈杰", "杨丽华", "赵强", "黄秀英",
                                      "周涛", "吴建国", "徐芳", "孙磊", "胡桂英", "朱军", "高志明", "林超"};
            const QRect area(190, 220, 688, 390);
            const int cols = 4, rows = 4, w = area.width() / cols, h = area.height() / rows;
            // One look from a sample name is shared, so all names get the same size: each cell is
            // 688/4 = 172 by 390/4 = 97 (integer division), and the fit targets 154.8 by 77.6.
            const TextLook look = MakeTextLook(names, FitFont("王小明", names, w * 0.9, h * 0.8));
            // k % cols gives the column and k / cols the row, with h/6 pushing text down; k = 5
            // lands at x 190+172 = 362, y 220+97+16 = 333.
            for (int k = 0; k < list.size(); ++k)
                DrawStyledText(p, list[k], look,
                               QRect(area.left() + (k % cols) * w, area.top() + (k / cols) * h + h / 6, w, h),
                               {kAlignCenter, kAlignTop});
            Picture prize;
            prize.LoadResource(BuiltinPicture::MissingPicture);
            const RoundedBorder prizeBorder{1, 8, ColorRef(225, 225, 225), 5, 1, 50};
            DrawPicture(p, prize, QRect(925, 210, 285, 275), 2.5, {kAlignLeft, kAlignBottom}, false, &prizeBorder);
        }
        // Written with the same && ok order, so the built-in previews below are still attempted if
        // this write fails.
        ok = WritePicture(stage, preview + QStringLiteral("/stage_mockup.png"), "png", -1) && ok;
        for (const auto& b : builtins) {
            Picture picture;
            picture.LoadResource(b.which);
            // On a dark red backdrop, as the stage shows them.
            QImage shown(picture.width + 40, picture.height + 40, QImage::Format_RGB32);
            // Same dark red as the logo previews, with a 20-pixel margin around each picture.
            shown.fill(QColor(150, 10, 24));
            QPainter(&shown).drawImage(20, 20, picture.image);
            ok = WritePicture(shown, preview + u'/' + QString::fromLatin1(b.name) + QStringLiteral(".png"), "png", -1) && ok;
        }
    }
    // 0 only if every attempted write succeeded.
    return ok ? 0 : 1;
}
