// The screens' picture folders and the dialogs 286 (背景图) and 453 (Logo):
// listing, adding (refusals, reduction, transparency, the overwrite
// question, failed writes), the size warnings, applying into the record and
// the edit mode's cancel bringing the pictures back. With LOTIX_SNAPSHOT_DIR
// set both dialogs and the stage with a background and logo are written there.
#include <QtTest>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include <unistd.h>

#include <cstring>
#include <memory>

#include "features/stage/edit_mode.h"
#include "features/stage/edit_mode_ui.h"
#include "media/fonts.h"
#include "features/rendering/main_screen.h"
#include "features/stage/main_screen_ui.h"
#include "features/stage/picture_dialogs_ui.h"
#include "features/rendering/picture_folders.h"
#include "model/commands.h"
#include "model/screen_settings.h"
#include "platform/error_codes.h"
#include "support/controls.h"
#include "support/message_responder.h"
#include "support/modal_script.h"
#include "support/temp_program.h"

#include "stage_fixture.h"

using namespace picture_folder_texts;

namespace {

// Stage size used in every test: init rescales the main screen's areas to it and gives the stage
// this size, emptyBackgroundShowsColourOnly samples its far corner at (width - 2, height - 2), and
// snapshots checks that the dynamic layer comes out exactly this size.
constexpr QSize kCanvas(1280, 720);
// Control ids that ControlById looks up inside the dialogs 286 and 453, so the tests can reach the
// name box, the add button, the preview text, the colour swatch and the shown check box without
// going through the layout.
constexpr int kNames = 1651, kAdd = 1652, kPreview = 1653, kSwatch = 1654, kLogoShown = 1657;
constexpr int kBorder = 1658, kAlign = 1659;

// An unreadable or missing file yields an empty array, so comparing it with the bytes of an empty
// file cannot tell the two apart.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An opaque gradient (so a JPEG of it is not trivially small), or a red disc
// on transparent ground.
QImage Sample(QSize size, bool transparent) {
    // ARGB32 so that the transparent variant really holds alpha 0 around the disc. The disc covers
    // the middle half on each axis (for 800x600 it spans x 200 to 600 and y 150 to 450), so the
    // centre pixel is always opaque red and the pixel at (2, 2) is always ground.
    // addReducesAndKeepsAlpha relies on both.
    QImage img(size, QImage::Format_ARGB32);
    img.fill(transparent ? QColor(Qt::transparent) : QColor(30, 60, 120));
    QPainter p(&img);
    // For the opaque variant the gradient covers the whole image, so the solid fill above is
    // painted over and only the gradient and the disc remain.
    if (!transparent) {
        QLinearGradient g(0, 0, size.width(), size.height());
        g.setColorAt(0, QColor(20, 40, 160));
        g.setColorAt(1, QColor(240, 200, 40));
        p.fillRect(img.rect(), g);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::red);
    p.drawEllipse(QRectF(size.width() * 0.25, size.height() * 0.25, size.width() * 0.5, size.height() * 0.5));
    return img;
}

// Creates the parent folder, then saves in the format named by the suffix. JPEG has no alpha
// channel, so the image is first flattened to RGB32. A failed save only warns, and the path is
// returned either way so that callers can use the call inline.
QString Write(const QString& path, const QImage& img) {
    QDir().mkpath(QFileInfo(path).path());
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Both "jpg" and "jpeg" map to the writer name "jpeg". Any other suffix is passed on as it is:
    // "pic.webp" gives "webp", "b.png" gives "png".
    const QByteArray format = suffix == "jpg" || suffix == "jpeg" ? "jpeg" : suffix.toLatin1();
    const QImage out = format == "jpeg" ? img.convertToFormat(QImage::Format_RGB32) : img;
    if (!out.save(path, format.constData())) qWarning() << "could not write" << path;
    return path;
}

// The listing's order is not assumed. Only the actual names are sorted, which is why the expected
// lists in listing_data are written already in order.
QStringList Sorted(QStringList names) {
    names.sort();
    return names;
}

// Raw bytes of the screen's record, with the size reported through the out parameter. Tests
// compare these bytes before and after an action to prove that nothing in the record changed.
QByteArray RecordBytes(int screen) {
    std::size_t size = 0;
    const void* record = ScreenRecord(screen, &size);
    return QByteArray(static_cast<const char*>(record), qsizetype(size));
}

}  // namespace

// Each test gets a fresh TempProgram in init, and cleanup destroys it. Picture folders therefore
// never carry files from one test into the next. The outside_ directory is the exception.
class TestPictureFolders : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgram> program_;
    // Built with the test object, so it lasts for the whole run. Files written here by one test
    // stay for later ones, which is harmless because Write overwrites them.
    QTemporaryDir outside_;  // where pictures are added from

    Application& app() { return program_->app(); }
    // The main screen's folder for the given kind, as the code under test computes it.
    QString Folder(PictureKind kind) { return PictureFolderOf(app(), kMainScreen, kind); }

private slots:
    // The embedded font is registered once, before any test draws text.
    void initTestCase() { QVERIFY(RegisterEmbeddedFont()); }
    // The areas are rescaled to kCanvas before the pictures are loaded and the stage takes its
    // size. RebuildAll then draws every layer, so each test starts with a fully built stage whose
    // areas match the canvas.
    void init() {
        program_ = std::make_unique<TempProgram>();
        CopyShippedData(app());
        RescaleAreas(kMainScreen, kCanvas.width(), kCanvas.height());
        LoadMainScreenPictures(app(), StageMainScreen().pictures());
        StageMainScreen().SetSize(kCanvas);
        StageMainScreen().RebuildAll(app());
    }
    // The file chooser is cleared so that no later test is handed a stale path. Edit mode is
    // cancelled if a test left it on. The stage size is reset before the program it draws from is
    // destroyed.
    void cleanup() {
        SetPictureFileChooser({});
        if (app().editMode) CancelEditing();
        StageMainScreen().SetSize(QSize());
        program_.reset();
    }

    // Added pictures are reduced to 2500 / 500 pixels, JPEGs decoded straight
    // at that size, and transparent ones keep their alpha.
    void addReducesAndKeepsAlpha_data() {
        // "stored" is the size the folder copy must have after reduction. "decodedReduced" tells
        // whether the source was decoded directly at that smaller size; the rows expect this only
        // for JPEG sources.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<bool>("decodedReduced");
        const int bg = int(PictureKind::Background), logo = int(PictureKind::Logo);
        // Worked reductions. A 4000x3000 background against the 2500 limit scales by 0.625 to
        // 2500x1875. An 800x600 logo against 500 becomes 500x375. A 600x1200 logo has its height
        // as the longer side and becomes 250x500. A 640x480 background is under the limit and is
        // kept as it is.
        QTest::newRow("4000x3000 jpeg background") << bg << "photo.jpg" << QSize(4000, 3000) << false << QSize(2500, 1875) << true;
        QTest::newRow("transparent png logo") << logo << "logo.png" << QSize(800, 600) << true << QSize(500, 375) << false;
        QTest::newRow("tall jpeg logo") << logo << "tall.jpeg" << QSize(600, 1200) << false << QSize(250, 500) << true;
        QTest::newRow("small background kept") << bg << "small.png" << QSize(640, 480) << false << QSize(640, 480) << false;
    }
    void addReducesAndKeepsAlpha() {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QSize, source);
        QFETCH(bool, transparent);
        QFETCH(QSize, stored);
        QFETCH(bool, decodedReduced);
        MessageResponder messages;
        const PictureKind k = PictureKind(kind);
        const QString path = Write(outside_.filePath(name), Sample(source, transparent));
        // A null parent is passed, so any message box has no owner. The result carries the stored
        // name, the stored size and whether the source was decoded reduced.
        const AddedPicture added = AddPictureToFolder(nullptr, k, Folder(k), path);
        QCOMPARE(added.name, name);
        QCOMPARE(added.stored, stored);
        QCOMPARE(added.decodedReduced, decodedReduced);

        Picture back;
        // The picture is loaded back from the folder, so the checks below test what was written to
        // disk rather than what AddPictureToFolder reported.
        QVERIFY2(back.LoadFile(Folder(k) + '/' + name, false), qPrintable(back.lastError));
        QCOMPARE(QSize(back.width, back.height), stored);
        QCOMPARE(back.HasTransparency(), transparent);
        // The corner lies outside the disc and the centre inside it, for every row's stored size.
        const QPoint corner(2, 2), centre(stored.width() / 2, stored.height() / 2);
        QCOMPARE(qAlpha(back.image.pixel(corner)), transparent ? 0 : 255);
        QCOMPARE(qAlpha(back.image.pixel(centre)), 255);
        QVERIFY(qRed(back.image.pixel(centre)) > 200);
        // No file named like the target with a trailing 't' may be left behind once the add is
        // done.
        QVERIFY(!QFile::exists(Folder(k) + '/' + name + 't'));
        QString error;
        // The new file must also show up in a fresh listing of the folder, and that listing must
        // report no error.
        QVERIFY(ListFolderPictures(Folder(k), k, &error).contains(name));
        QVERIFY(error.isEmpty());
    }

    // A name already in the folder asks first: "no" leaves the old file as it was.
    void existingNameAsks_data() {
        // The answer given to the overwrite question, which decides whether the old file survives.
        QTest::addColumn<int>("answer");
        QTest::newRow("no keeps the old file") << IDNO;
        QTest::newRow("yes replaces it") << IDYES;
    }
    void existingNameAsks() {
        QFETCH(int, answer);
        MessageResponder messages;
        // The old file is 120x90 and opaque, while the source is 200x100 and transparent. A
        // replacement can therefore be recognised by both its size and its alpha.
        const QString target = Write(Folder(PictureKind::Logo) + "/same.png", Sample(QSize(120, 90), false));
        const QByteArray old = Bytes(target);
        const QString source = Write(outside_.filePath("same.png"), Sample(QSize(200, 100), true));
        // The answer is queued for the question that names same.png in the Logos folder, before
        // the add that asks it.
        messages.answer(answer, QStringLiteral("Logos 文件夹中已有同名图片：\nsame.png"));
        const AddedPicture added = AddPictureToFolder(nullptr, PictureKind::Logo, Folder(PictureKind::Logo), source);
        if (answer == IDNO) {
            QVERIFY(added.name.isEmpty());
            // On "no" the add reports no name and the old file stays byte for byte the same.
            QCOMPARE(Bytes(target), old);
        } else {
            QCOMPARE(added.name, QStringLiteral("same.png"));
            Picture back;
            QVERIFY(back.LoadFile(target));
            QCOMPARE(QSize(back.width, back.height), QSize(200, 100));
            QVERIFY(back.HasTransparency());
        }
        // No leftover file with a trailing 't' may remain, whichever answer was given.
        QVERIFY(!QFile::exists(target + 't'));
    }

    // What is refused or fails writes nothing into the folder.
    void refusalsAndFailures_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("inside the data folder") << "data";
        QTest::newRow("a link into the data folder") << "link";
        QTest::newRow("not a picture") << "corrupt";
        QTest::newRow("below 10 pixels") << "tiny";
        QTest::newRow("the name is a folder there") << "folder";
    }
    void refusalsAndFailures() {
        QFETCH(QString, which);
        MessageResponder messages(MessageResponder::AnswerDefault);
        const QString folder = Folder(PictureKind::Logo);
        // The folder is created first so that the listings before and after the add compare real
        // contents.
        QDir().mkpath(folder);
        QString source = outside_.filePath(which + ".png");
        QString expected;
        // Both rows put a picture inside the program's data folder. "link" reaches it through a
        // symbolic link placed outside, so the refusal has to hold even when the source path does
        // not look like it is inside. The expected text names the data folder with native
        // separators.
        if (which == "data" || which == "link") {
            const QString inside = Write(app().paths.data + "/mine.png", Sample(QSize(50, 50), false));
            if (which == "link") QVERIFY(QFile::link(inside, source));
            else source = inside;
            expected = kInsideDataFolder.arg(QDir::toNativeSeparators(app().paths.data));
        } else if (which == "corrupt") {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture at all");
            f.close();
            // The failure text carries the source folder, the file name and the reason; here the
            // reason is that the content is not a picture.
            expected = kLoadFailed.arg(QDir::toNativeSeparators(outside_.path()), "corrupt.png", kPictureInvalid);
        } else if (which == "tiny") {
            // Only the width, 5, is below 10 pixels, while the height is 40. One short side is
            // enough for the picture to be refused as too small.
            Write(source, Sample(QSize(5, 40), false));
            expected = kLoadFailed.arg(QDir::toNativeSeparators(outside_.path()), "tiny.png", kPictureTooSmall);
        } else {
            Write(source, Sample(QSize(50, 50), false));
            // A directory that carries the target's name makes the overwrite question appear. The
            // queued "yes" lets the add go ahead, and then writing the file fails.
            QVERIFY(QDir().mkpath(folder + "/folder.png"));
            messages.answer(IDYES, QStringLiteral("已有同名图片"));
            expected = QStringLiteral("添加 Logo 失败：\n%1\n\n").arg(QDir::toNativeSeparators(folder + "/folder.png"));
        }
        // The folder's entries before the add, so the check at the end can prove that nothing was
        // written or left behind.
        const QStringList listed = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QVERIFY(AddPictureToFolder(nullptr, PictureKind::Logo, folder, source).name.isEmpty());
        // The folder row produces two boxes, the overwrite question and then the write failure.
        // Every other row produces only its refusal.
        QCOMPARE(messages.count(), which == "folder" ? 2 : 1);
        QVERIFY2(messages.last().text.startsWith(expected), qPrintable(messages.last().text));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), listed);
    }

    // The message families of listing and writing, by error and advice.
    void messageFamilies_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString f = QStringLiteral("/p/背景图"), t = QStringLiteral("/p/Logos/a.png");
        const auto bg = PictureKind::Background, logo = PictureKind::Logo;
        // In the run-as-admin wording the listing error follows the path on the same line after
        // three spaces. The log-in wording puts it on a line of its own, in parentheses.
        QTest::newRow("listing denied, run as admin")
            << EnumerationErrorText(bg, f, ERROR_ACCESS_DENIED, Advice::RunAsAdmin)
            << "背景图枚举报错：\n/p/背景图   (拒绝访问)\n\n可尝试管理员身份重运行： 用鼠标右键点击软件图标 > 弹出菜单 > 选择以管理员身份运行";
        QTest::newRow("listing denied, log in as admin")
            << EnumerationErrorText(logo, f, ERROR_ACCESS_DENIED, Advice::LogInAsAdmin)
            << "Logos 枚举报错：\n/p/背景图\n( 拒绝访问 )\n\n您可尝试： 以管理员身份登录电脑，重新运行软件";
        // A lock violation gets the in-use text and its own remedy, even though RunAsAdmin advice
        // was asked for.
        QTest::newRow("listing in use") << EnumerationErrorText(logo, f, ERROR_LOCK_VIOLATION, Advice::RunAsAdmin)
                                        << "Logos 枚举报错：\n/p/背景图\n( 被别的程序占用 )\n\n您可尝试：关闭相关程序或重启电脑";
        // An error with no family of its own falls back to the system's text for that error code.
        QTest::newRow("listing other") << EnumerationErrorText(bg, f, ERROR_DISK_FULL, Advice::RunAsAdmin)
                                       << "背景图枚举报错：\n/p/背景图\n\n" + SystemErrorText(ERROR_DISK_FULL);
        QTest::newRow("write denied, run as admin")
            << PictureWriteErrorText("添加 Logo 失败", t, ERROR_ACCESS_DENIED, Advice::RunAsAdmin)
            << "添加 Logo 失败：\n/p/Logos/a.png\n\n拒绝访问\n\n您可尝试：\n(1) 以管理员身份重新运行";
        QTest::newRow("write denied, log in as admin")
            << PictureWriteErrorText("添加 Logo 失败", t, ERROR_ACCESS_DENIED, Advice::LogInAsAdmin)
            << "添加 Logo 失败：\n/p/Logos/a.png\n\n拒绝访问\n\n您可尝试：\n(1) 以管理员身份登录电脑。";
        QTest::newRow("write in use") << PictureWriteErrorText("添加背景图失败", t, ERROR_SHARING_VIOLATION, Advice::None)
                                      << "添加背景图失败：\n/p/Logos/a.png\n( 被别的程序占用 )\n\n您可尝试：关闭相关程序或重启电脑";
        // With Advice::None, access denied carries no remedy; the system's text for the code
        // follows the path instead.
        QTest::newRow("write denied as root") << PictureWriteErrorText("添加背景图失败", t, ERROR_ACCESS_DENIED, Advice::None)
                                              << "添加背景图失败：\n/p/Logos/a.png\n\n" + SystemErrorText(ERROR_ACCESS_DENIED);
    }
    void messageFamilies() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The long remedies are compared as far as they are fixed.
        if (expected.endsWith(QStringLiteral("重新运行")) || expected.endsWith(QStringLiteral("登录电脑。")))
            text.truncate(expected.size());
        QCOMPARE(text, expected);
    }

    // Eight suffixes, any letter case, files only; a missing folder is empty.
    void listing_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("errorStart");
        // Of the twelve files, webp, heic, heif, txt and the one without a suffix are left out.
        // The sub.jpg directory is left out too, although its suffix fits.
        QTest::newRow("mixed folder") << "mixed" << QStringList{"a.jpg", "b.PNG", "f.Ico", "g.JFIF", "h.jpe", "i.gif", "j.bmp"}
                                      << QString();
        QTest::newRow("missing folder") << "missing" << QStringList{} << QString();
        // A folder linked to itself cannot be listed. The listing comes back empty, and the error
        // starts with the header that names the folder.
        QTest::newRow("a link loop") << "loop" << QStringList{} << QStringLiteral("背景图枚举报错：\n%1\n\n");
    }
    void listing() {
        QFETCH(QString, which);
        QFETCH(QStringList, expected);
        QFETCH(QString, errorStart);
        const QString folder = Folder(PictureKind::Background);
        // Every row starts without the folder; the missing-folder row depends on this.
        QDir(folder).removeRecursively();
        if (which == "mixed") {
            for (const char* name : {"a.jpg", "b.PNG", "c.webp", "d.heic", "e.txt", "f.Ico", "g.JFIF", "h.jpe", "i.gif",
                                     "j.bmp", "k.heif", "noext"}) {
                QFile f(folder + '/' + name);
                // The files are empty. They are listed or left out by their names alone, never by
                // their content.
                QVERIFY(QDir().mkpath(folder) && f.open(QIODevice::WriteOnly));
            }
            QVERIFY(QDir().mkpath(folder + "/sub.jpg"));
        } else if (which == "loop") {
            QVERIFY(QFile::link(folder, folder));
        }
        // The error string is preset to a non-empty value, so a listing that never writes it fails
        // the isEmpty check.
        QString error = "unset";
        QCOMPARE(Sorted(ListFolderPictures(folder, PictureKind::Background, &error, nullptr, Advice::RunAsAdmin)), expected);
        if (errorStart.isEmpty())
            QVERIFY2(error.isEmpty(), qPrintable(error));
        else
            QVERIFY2(error.startsWith(errorStart.arg(QDir::toNativeSeparators(folder))) &&
                         error.size() > errorStart.arg(folder).size(),
                     qPrintable(error));
    }

    // Permission bits stop only an ordinary user (ctest runs this again as nobody).
    void unreadableFolderIsReported() {
        // Root reads any folder, so under root the permission bits would not produce the error
        // this test expects.
        if (::geteuid() == 0) QSKIP("root reads any folder");
        const QString folder = Folder(PictureKind::Logo);
        QVERIFY(QDir().mkpath(folder));
        // Only the owner's write bit is left set; without the read and execute bits the folder
        // cannot be listed.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::WriteOwner));
        QString error;
        int width = 0;
        const QStringList names = ListFolderPictures(folder, PictureKind::Logo, &error, &width, Advice::RunAsAdmin);
        // The permissions are restored before any check. A failing QVERIFY returns early, and the
        // folder must still be removable when the program is torn down.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(names.isEmpty());
        QCOMPARE(error, EnumerationErrorText(PictureKind::Logo, folder, ERROR_ACCESS_DENIED, Advice::RunAsAdmin));
        QCOMPARE(width, 230);  // the long text that advises running as administrator
    }

    // The rows bracket each limit with a passing case and a warning case. A background warns above
    // 2500x2500 = 6,250,000 pixels, or when its bytes exceed 12.5 MiB for a transparent picture
    // and 7.5 MiB for an opaque one. A logo warns above 500,000 pixels, or above 2 MiB when
    // opaque. A transparent logo at 2.01 MiB does not warn, while one at 3.36 MiB does.
    void largeWarnings_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("mib");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<bool>("warns");
        const int bg = int(PictureKind::Background), logo = int(PictureKind::Logo);
        QTest::newRow("bg 2500x2500") << bg << QSize(2500, 2500) << 1.0 << false << false;
        QTest::newRow("bg 6250001 px") << bg << QSize(6250001, 1) << 1.0 << false << true;
        QTest::newRow("bg 12.5 MiB transparent") << bg << QSize(100, 100) << 12.5 << true << false;
        QTest::newRow("bg above 12.5 MiB") << bg << QSize(100, 100) << 12.51 << true << true;
        QTest::newRow("bg 7.5 MiB opaque") << bg << QSize(100, 100) << 7.5 << false << false;
        QTest::newRow("bg above 7.5 MiB opaque") << bg << QSize(100, 100) << 7.51 << false << true;
        QTest::newRow("bg above 7.5 MiB transparent") << bg << QSize(100, 100) << 7.51 << true << false;
        QTest::newRow("logo 500000 px") << logo << QSize(1000, 500) << 0.1 << false << false;
        QTest::newRow("logo 500001 px") << logo << QSize(500001, 1) << 0.1 << false << true;
        QTest::newRow("logo above 3.35 MiB transparent") << logo << QSize(100, 100) << 3.36 << true << true;
        QTest::newRow("logo above 2 MiB transparent") << logo << QSize(100, 100) << 2.01 << true << false;
        QTest::newRow("logo above 2 MiB opaque") << logo << QSize(100, 100) << 2.01 << false << true;
        QTest::newRow("logo 2 MiB opaque") << logo << QSize(100, 100) << 2.0 << false << false;
    }
    void largeWarnings() {
        QFETCH(int, kind);
        QFETCH(QSize, size);
        QFETCH(double, mib);
        QFETCH(bool, transparent);
        QFETCH(bool, warns);
        // MiB are turned into bytes and truncated toward zero. For example, 12.5 gives 13,107,200
        // bytes, and 12.51 gives 13,117,685.
        const qint64 bytes = qint64(mib * 1024 * 1024);
        const QString text = LargePictureWarning(PictureKind(kind), size, bytes, transparent);
        QCOMPARE(!text.isEmpty(), warns);
        // A warning must name the picture's size as width×height.
        if (warns) QVERIFY(text.contains(QStringLiteral("%1×%2").arg(size.width()).arg(size.height())));
    }

    // 背景图: an empty name and a new colour show the colour alone.
    void emptyBackgroundShowsColourOnly() {
        MessageResponder messages;
        // The background starts out loaded, so the test also shows that applying an empty name
        // unloads it.
        QVERIFY(StageMainScreen().pictures().background.IsLoaded());
        const QColor green(10, 200, 30);
        ModalScript script;
        script
            .on("dialog286",
                [](QDialog* d) {
                    // An emptied name makes the preview say there is no background. The swatch
                    // then opens a colour dialog, handled by the next step of the script, and OK
                    // closes dialog 286 afterwards.
                    ControlById<QComboBox>(d, kNames)->setEditText(QString());
                    QCOMPARE(ControlById<QPlainTextEdit>(d, kPreview)->toPlainText(), kNoBackground);
                    ControlById<QAbstractButton>(d, kSwatch)->click();
                    ControlNamed<QPushButton>(d, "okButton")->click();
                })
            .onNext<QColorDialog>([green](QColorDialog* c) {
                c->setCurrentColor(green);
                c->accept();
            });
        QVERIFY(RunBackgroundDialog(nullptr, kMainScreen));
        // Every scripted step must have run; otherwise the dialog may have closed before reaching
        // the swatch.
        QVERIFY(script.finished());
        QCOMPARE(FixedText(app().mainScreen.base.backgroundFile), QString());
        QCOMPARE(app().mainScreen.base.backgroundColor, FromQColor(green));
        QVERIFY(!StageMainScreen().pictures().background.IsLoaded());
        const QImage layer = StageMainScreen().backgroundLayer();
        // Pixels near two opposite corners show that the colour fills the whole layer.
        QCOMPARE(QColor(layer.pixel(1, 1)), green);
        QCOMPARE(QColor(layer.pixel(kCanvas.width() - 2, kCanvas.height() - 2)), green);
    }

    // A .webp is added and used, but the folder listing leaves it out.
    void webpAddedButNotListed() {
        MessageResponder messages;
        const QString source = Write(outside_.filePath("pic.webp"), Sample(QSize(900, 600), false));
        // The chooser hands back the prepared path instead of showing a file dialog.
        SetPictureFileChooser([source](QWidget*) { return source; });
        {
            PictureDialog dialog(nullptr, PictureKind::Background, kMainScreen);
            ControlById<QPushButton>(&dialog, kAdd)->click();
            QCOMPARE(ControlById<QComboBox>(&dialog, kNames)->currentText(), QStringLiteral("pic.webp"));
            QVERIFY(dialog.Apply());
        }
        QCOMPARE(FixedText(app().mainScreen.base.backgroundFile), QStringLiteral("pic.webp"));
        const Picture& loaded = StageMainScreen().pictures().background;
        QVERIFY(loaded.IsLoaded());
        QCOMPARE(QSize(loaded.width, loaded.height), QSize(900, 600));

        PictureDialog reopened(nullptr, PictureKind::Background, kMainScreen);
        auto* names = ControlById<QComboBox>(&reopened, kNames);
        // The .webp is missing from the list, which is not empty. The name box still shows the
        // record's name, and the preview still describes the picture and its size.
        QCOMPARE(names->findText("pic.webp"), -1);
        QVERIFY(names->count() > 0);
        QCOMPARE(names->currentText(), QStringLiteral("pic.webp"));
        QVERIFY(ControlById<QPlainTextEdit>(&reopened, kPreview)->toPlainText().startsWith("pic.webp\n900 × 600 像素"));
    }

    // A listing error is told 250 ms after the dialog shows, over it.
    void listingErrorShownOverTheDialog() {
        MessageResponder messages;
        const QString folder = Folder(PictureKind::Logo);
        QDir(folder).removeRecursively();
        // A folder linked to itself makes the listing fail as soon as the dialog fills its list.
        QVERIFY(QFile::link(folder, folder));
        messages.answer(IDOK, QStringLiteral("Logos 枚举报错"));
        ModalScript script;
        // No message has appeared when the dialog first shows. QTRY_COMPARE then keeps processing
        // events until the delayed message arrives, and the dialog must still be visible at that
        // point.
        script.on("dialog453", [&messages](QDialog* d) {
            QCOMPARE(messages.count(), 0);
            QTRY_COMPARE(messages.count(), 1);
            QVERIFY(d->isVisible());
            ControlNamed<QPushButton>(d, "cancelButton")->click();
        });
        // Cancel closes the dialog, so RunLogoDialog returns false.
        QVERIFY(!RunLogoDialog(nullptr, kMainScreen));
        QVERIFY(messages.last().text.startsWith("Logos 枚举报错：\n" + QDir::toNativeSeparators(folder) + "\n\n"));
    }

    // Logo: names up to 63 characters, the shown flag.
    void logoNameAndShownFlag_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("63 characters") << 63;
        QTest::newRow("64 characters refused") << 64;
    }
    void logoNameAndShownFlag() {
        QFETCH(int, length);
        MessageResponder messages;
        const QByteArray before = RecordBytes(kMainScreen);
        // There are length - 4 wide characters plus ".png", so the name has exactly length
        // characters: 59 + 4 = 63 and 60 + 4 = 64. Each 标 counts as one character here, not as its
        // encoded bytes.
        const QString name = QString(length - 4, QChar(u'标')) + ".png";
        PictureDialog dialog(nullptr, PictureKind::Logo, kMainScreen);
        ControlById<QComboBox>(&dialog, kNames)->setEditText(name);
        ControlById<QCheckBox>(&dialog, kLogoShown)->setChecked(false);
        // The answer is queued only for the row that must be refused.
        if (length > kMaxPictureName) messages.answer(IDOK, QStringLiteral("Logo 的文件名不可超出 63 个字"));
        QCOMPARE(dialog.Apply(), length <= kMaxPictureName);
        if (length > kMaxPictureName) {
            // A refused name leaves the whole record byte for byte as it was, including the
            // unticked shown flag.
            QCOMPARE(RecordBytes(kMainScreen), before);
        } else {
            QCOMPARE(FixedText(app().mainScreen.base.logoFile), name);
            // Unticking the shown check box stores 0 for the logo area.
            QCOMPARE(app().mainScreen.shown[kAreaLogo], 0);
            QVERIFY(!StageMainScreen().pictures().logo.IsLoaded());  // no such file: the built-in logo stands in
        }
    }

    // 圆角边框… (473, 1-50 per mille) and 对齐… (472) edit the logo's record on OK only.
    void logoBorderAndAlignment_data() {
        QTest::addColumn<int>("ending");
        QTest::newRow("OK stores both") << IDOK;
        QTest::newRow("Cancel drops both") << IDCANCEL;
    }
    void logoBorderAndAlignment() {
        QFETCH(int, ending);
        MessageResponder messages;
        // The originals are copied before the dialogs run, so the Cancel row can compare against
        // them.
        const RoundedBorder border = app().mainScreen.base.logoBorder;
        const TextAlign align = app().mainScreen.base.logoAlign;
        ModalScript script;
        script
            .on("dialog453",
                [ending](QDialog* d) {
                    // The border button and then the align button open dialogs 473 and 472, each
                    // handled by its step below. Only after both does dialog 453 close with OK or
                    // Cancel.
                    ControlById<QPushButton>(d, kBorder)->click();
                    ControlById<QPushButton>(d, kAlign)->click();
                    ControlNamed<QPushButton>(d, ending == IDOK ? "okButton" : "cancelButton")->click();
                })
            .on("dialog473",
                [](QDialog* d) {
                    auto* width = ControlById<QSlider>(d, 1612);
                    // The slider's range of 1 to 50 is also what the record stores as minWidth and
                    // maxWidth after OK.
                    QCOMPARE(width->minimum(), 1);
                    QCOMPARE(width->maximum(), 50);
                    ControlById<QCheckBox>(d, 1611)->setChecked(true);
                    width->setValue(37);
                    ControlNamed<QPushButton>(d, "okButton")->click();
                })
            .on("dialog472", [](QDialog* d) {
                ControlById<QAbstractButton>(d, 1603)->click();  // right
                ControlById<QAbstractButton>(d, 1606)->click();  // bottom
                ControlNamed<QPushButton>(d, "okButton")->click();
            });
        QCOMPARE(RunLogoDialog(nullptr, kMainScreen), ending == IDOK);
        QVERIFY(script.finished());
        const ScreenBase& base = app().mainScreen.base;
        if (ending == IDOK) {
            QCOMPARE(base.logoBorder.enabled, 1);
            QCOMPARE(base.logoBorder.widthPermille, 37);
            QCOMPARE(base.logoBorder.minWidth, 1);
            QCOMPARE(base.logoBorder.maxWidth, 50);
            // The right and bottom choices made in dialog 472 are stored as 2 in each field.
            QCOMPARE(base.logoAlign.horizontal, int16_t(2));
            QCOMPARE(base.logoAlign.vertical, int16_t(2));
        } else {
            // The structs are compared byte for byte, so every field must match, not only the ones
            // the dialogs touched.
            QCOMPARE(std::memcmp(&base.logoBorder, &border, sizeof border), 0);
            QCOMPARE(std::memcmp(&base.logoAlign, &align, sizeof align), 0);
        }
    }

    // Applying a background that is large by its pixels also says so in a box.
    void largeBackgroundWarnsOnApply() {
        MessageResponder messages;
        // The file is written straight into the folder instead of being added, so it keeps its
        // full 2600x2500 = 6,500,000 pixels, which is over the background limit of 6,250,000.
        Write(Folder(PictureKind::Background) + "/wide.png", Sample(QSize(2600, 2500), false));
        PictureDialog dialog(nullptr, PictureKind::Background, kMainScreen);
        ControlById<QComboBox>(&dialog, kNames)->setEditText("wide.png");
        // The preview warns as soon as the name is chosen, before anything is applied.
        QVERIFY(ControlById<QPlainTextEdit>(&dialog, kPreview)->toPlainText().contains("背景图较大 (2600×2500"));
        messages.answer(IDOK, QStringLiteral("背景图较大 (2600×2500"));
        QVERIFY(dialog.Apply());
        // Loading for the stage reduces the picture, taking its wider side from 2600 down to 2500.
        QCOMPARE(StageMainScreen().pictures().background.width, 2500);
    }

    // Cancel of the edit mode brings back the record, the files and the
    // loaded pictures as they were, after pictures were added and applied.
    void cancelRestoresPictures() {
        MessageResponder messages;
        QWidget owner;
        // All three screens' settings are saved first, so their files exist and their bytes can be
        // compared after cancelling. files[s] indexes the list by screen id, which holds only
        // while these ids are 0, 1 and 2 in this order.
        for (int s : {kMainScreen, kPlayWinnersScreen, kPlayParticipantsScreen}) QVERIFY(SaveScreenSettings(s));
        QList<QByteArray> files;
        for (int s : {kMainScreen, kPlayWinnersScreen, kPlayParticipantsScreen}) files << Bytes(app().paths.screenFile[s]);
        QVERIFY(RunEditCommand(owner, kCmdEditMain));
        QCOMPARE(EditedScreen(app()), kMainScreen);
        // The record and both images are captured after entering edit mode and before any change,
        // which is the state that cancelling must bring back.
        const QByteArray record = RecordBytes(kMainScreen);
        const QImage background = StageMainScreen().pictures().background.image;
        const QImage logo = StageMainScreen().pictures().logo.image;
        QVERIFY(!background.isNull() && !logo.isNull());

        const QString photo = Write(outside_.filePath("new.jpg"), Sample(QSize(4000, 3000), false));
        const QString mark = Write(outside_.filePath("mark.png"), Sample(QSize(300, 300), true));
        // For each dialog the chooser is pointed at that dialog's file, the add button is clicked,
        // and OK is pressed.
        for (const auto& [command, dialogName, file] :
             {std::tuple{kCmdEditBackground, "dialog286", photo}, std::tuple{kCmdEditLogo, "dialog453", mark}}) {
            SetPictureFileChooser([file](QWidget*) { return file; });
            ModalScript script;
            script.on(dialogName, [](QDialog* d) {
                ControlById<QPushButton>(d, kAdd)->click();
                ControlNamed<QPushButton>(d, "okButton")->click();
            });
            QVERIFY(RunEditCommand(owner, command));
            QVERIFY(script.finished());
        }
        QCOMPARE(FixedText(app().mainScreen.base.backgroundFile), QStringLiteral("new.jpg"));
        // The 4000x3000 photo was reduced to a width of 2500. The 300x300 logo is under the 500
        // limit and keeps its width.
        QCOMPARE(StageMainScreen().pictures().background.width, 2500);
        QCOMPARE(StageMainScreen().pictures().logo.width, 300);
        QVERIFY(EditHasChanges(app()));

        QVERIFY(RunEditCommand(owner, kCmdEditCancel));
        QCOMPARE(app().editMode, 0);
        QCOMPARE(RecordBytes(kMainScreen), record);
        for (int s : {kMainScreen, kPlayWinnersScreen, kPlayParticipantsScreen})
            QCOMPARE(Bytes(app().paths.screenFile[s]), files[s]);
        QCOMPARE(StageMainScreen().pictures().background.image, background);
        QCOMPARE(StageMainScreen().pictures().logo.image, logo);
        // Adding, applying and cancelling must all finish without showing a single message box.
        QCOMPARE(messages.count(), 0);
    }

    void snapshots() {
        MessageResponder messages(MessageResponder::AnswerDefault);
        QImage night(1920, 1080, QImage::Format_RGB32);  // no red in it: the logo's disc is told apart
        QPainter paint(&night);
        QLinearGradient sky(0, 0, 0, night.height());
        sky.setColorAt(0, QColor(8, 16, 60));
        sky.setColorAt(1, QColor(40, 90, 150));
        paint.fillRect(night.rect(), sky);
        paint.end();
        // File names in non-Latin script have to pass through the folders and the dialogs
        // unchanged.
        Write(Folder(PictureKind::Background) + "/夜空.jpg", night);
        Write(Folder(PictureKind::Logo) + "/公司标志.png", Sample(QSize(400, 400), true));
        PictureDialog background(nullptr, PictureKind::Background, kMainScreen);
        ControlById<QComboBox>(&background, kNames)->setEditText("夜空.jpg");
        PictureDialog logo(nullptr, PictureKind::Logo, kMainScreen);
        ControlById<QComboBox>(&logo, kNames)->setEditText("公司标志.png");
        QVERIFY(background.Apply() && logo.Apply());
        const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR");
        // Snapshots are written only when the directory variable is set. The rendering checks
        // below run either way.
        if (!dir.isEmpty()) QDir().mkpath(dir);
        for (auto [dialog, name] : {std::pair<QDialog*, const char*>{&background, "dialog286_background"},
                                    std::pair<QDialog*, const char*>{&logo, "dialog453_logo"}}) {
            // The dialog is shown and the test waits until it is exposed, so that grab returns
            // real content rather than an unpainted widget.
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            const QPixmap shot = dialog->grab();
            QVERIFY(!shot.isNull());
            if (!dir.isEmpty()) QVERIFY(shot.save(dir + "/" + name + ".png"));
        }
        const QImage stage = StageMainScreen().dynamicLayer();
        QCOMPARE(stage.size(), kCanvas);
        // The logo's red disc is drawn in the logo area.
        const QRect logoArea = app().mainScreen.areas[kAreaLogo].rect() & stage.rect();
        bool red = false;
        // Every second pixel on both axes is checked, and the scan stops at the first red one.
        for (int y = logoArea.top(); y <= logoArea.bottom() && !red; y += 2)
            for (int x = logoArea.left(); x <= logoArea.right() && !red; x += 2) {
                const QColor c(stage.pixel(x, y));
                // The night sky's red channel never goes above 40, so only the logo's disc can
                // pass this test.
                red = c.red() > 220 && c.green() < 40 && c.blue() < 40;
            }
        QVERIFY(red);
        if (!dir.isEmpty()) QVERIFY(stage.save(dir + "/stage_background_logo.png"));
    }
};

QTEST_MAIN(TestPictureFolders)
#include "test_picture_folders.moc"
