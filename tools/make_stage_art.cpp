// Writes the pictures the program ships with, drawn by the stage's own
// artwork code: the default background and logo of the main draw screen.
// With a second argument it also writes previews of the built-in pictures.
//
//   make_stage_art <dist folder> [<preview folder>]
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>

#include "stage/picture.h"

namespace {
bool Write(const QImage& image, const QString& path, const char* format, int quality) {
    QDir().mkpath(QFileInfo(path).path());
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    if (qstrcmp(format, "jpg") == 0) writer.setOptimizedWrite(true);
    if (!writer.write(image)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    std::printf("wrote %s\n", qPrintable(path));
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_stage_art <dist folder> [<preview folder>]\n");
        return 2;
    }
    const QString screen = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Lotix_8x_data/界面_抽奖主界面");
    bool ok = Write(RenderDefaultBackground(1920, 1080).convertToFormat(QImage::Format_RGB32),
                    screen + QStringLiteral("/背景图/BG01.jpg"), "jpg", 90);
    ok = Write(RenderDefaultLogo(400, 400), screen + QStringLiteral("/Logos/Logo.png"), "png", -1) && ok;
    if (argc > 2) {
        const QString preview = QString::fromLocal8Bit(argv[2]);
        QImage bg(screen + QStringLiteral("/背景图/BG01.jpg"));
        ok = Write(bg.scaled(960, 540, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                   preview + QStringLiteral("/background.png"), "png", -1) && ok;
        const struct {
            BuiltinPicture which;
            const char* name;
        } builtins[] = {{BuiltinPicture::DefaultLogo, "default_logo"},
                        {BuiltinPicture::PrizePlaceholder, "prize_placeholder"},
                        {BuiltinPicture::MissingPicture, "missing_picture"},
                        {BuiltinPicture::PlaceholderPhoto, "placeholder_photo"}};
        for (const auto& b : builtins) {
            Picture picture;
            picture.LoadResource(b.which);
            // On a dark red backdrop, as the stage shows them.
            QImage shown(picture.width + 40, picture.height + 40, QImage::Format_RGB32);
            shown.fill(QColor(150, 10, 24));
            QPainter(&shown).drawImage(20, 20, picture.image);
            ok = Write(shown, preview + u'/' + QString::fromLatin1(b.name) + QStringLiteral(".png"), "png", -1) && ok;
        }
    }
    return ok ? 0 : 1;
}
