/*
 * Manages each screen's background and logo picture folders without a window. It lists their
 * picture files, turns failure codes into message texts, builds preview captions with size
 * warnings, and copies a chosen picture into a folder. AddPictureToFolder works as a fixed chain:
 * it refuses a source inside the data folder, loads the picture reduced to the kind's side limit,
 * creates the folder chain and asks before replacing a same-named file. It then repairs access,
 * encodes the picture and writes it. A step that fails shows its message over owner and returns an
 * empty AddedPicture, so nothing later in the chain runs.
 */
#include "features/rendering/picture_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "files/file_advice.h"
#include "files/folder_listing.h"
#include "files/folders.h"
#include "model/application.h"
#include "model/screen_settings.h"
#include "platform/error_codes.h"
#include "platform/messages.h"
#include "platform/permissions.h"

namespace picture_folder_texts {
const QString kInsideDataFolder =
    QStringLiteral("不可从软件的数据文件夹中添加图片：\n%1\n\n请从别的文件夹选择。");
const QString kLoadFailed = QStringLiteral("添加失败，无法加载图片：\n%1\n%2\n\n%3");
const QString kReplaceQuestion = QStringLiteral("%2 文件夹中已有同名图片：\n%1\n\n替换它吗？");
const QString kNoBackground = QStringLiteral("(无背景图，只显示背景色)");
const QString kNoLogo = QStringLiteral("(无 Logo 图片，显示默认 Logo)");
const QString kDownloadNote =
    QStringLiteral("好看的背景图，可到官网下载：\n官网 > 背景图下载\n\n( 官网 - 帮助菜单里有网址 )");
const QString kToolsNote =
    QStringLiteral("详情参看：\n官网 > 帮助 > 图像处理软件推荐　 \n(官网 - 帮助菜单里有网址)");
const QString kTransparencyNote = QStringLiteral(
    "在线工具，参看：\n官网 > 帮助 > 背景色透明化在线工具 \n\n( 官网 - 帮助菜单里有网址 )");
}  // namespace picture_folder_texts

using namespace picture_folder_texts;

namespace {

// FileFamilyText picks one of these four texts from the error code and the advice;
// EnumerationErrorText fills the first %s with the folder in native separators.
constexpr FileMessageFamily kBackgroundEnumeration{
    u"背景图枚举报错：\n%s   (拒绝访问)\n\n可尝试管理员身份重运行： 用鼠标右键点击软件图标 > 弹出菜单 > 选择以管理员身份运行",
    u"背景图枚举报错：\n%s\n( 拒绝访问 )\n\n您可尝试： 以管理员身份登录电脑，重新运行软件",
    u"背景图枚举报错：\n%s\n( 被别的程序占用 )\n\n您可尝试：关闭相关程序或重启电脑",
    u"背景图枚举报错：\n%s\n\n%s"};
constexpr FileMessageFamily kLogoEnumeration{
    u"Logos 枚举报错：\n%s   (拒绝访问)\n\n可尝试管理员身份重运行： 用鼠标右键点击软件图标 > 弹出菜单 > 选择以管理员身份运行",
    u"Logos 枚举报错：\n%s\n( 拒绝访问 )\n\n您可尝试： 以管理员身份登录电脑，重新运行软件",
    u"Logos 枚举报错：\n%s\n( 被别的程序占用 )\n\n您可尝试：关闭相关程序或重启电脑",
    u"Logos 枚举报错：\n%s\n\n%s"};
// PictureWriteErrorText passes two arguments: the caption ("添加背景图失败" or the logo one) first, then
// the native path of the folder or file that failed.
constexpr FileMessageFamily kWriteFamily{
    u"%s：\n%s\n\n拒绝访问\n\n您可尝试：\n(1) 以管理员身份重新运行  -  用鼠标右键点击软件图标，弹出菜单，选择以管理员身份运行。\n"
    u"(2) 或者，新复制软件一份  -  复制软件文件夹一份，建议复制到桌面、非系统盘等位置，用新复制的软件抽奖。",
    u"%s：\n%s\n\n拒绝访问\n\n您可尝试：\n(1) 以管理员身份登录电脑。\n"
    u"(2) 或者，新复制软件一份。 复制软件文件夹一份，建议复制到桌面、非系统盘等位置，用新复制的软件抽奖。",
    u"%s：\n%s\n( 被别的程序占用 )\n\n您可尝试：关闭相关程序或重启电脑",
    u"%s：\n%s\n\n%s"};

const QString kBackgroundWriteCaption = QStringLiteral("添加背景图失败");
const QString kLogoWriteCaption = QStringLiteral("添加 Logo 失败");
const QString kEncodeFailed = QStringLiteral("添加失败，图片无法存为 %1 格式：\n%2\n( %3 )");
const QString kSizeCaption = QStringLiteral("%1\n%2 × %3 像素，%4");
const QString kLargeBackground =
    QStringLiteral("提示：背景图较大 (%1×%2，%3MB)\n\n( 如有卡顿，可改用小一些的图片 ! )");
const QString kLargeLogo =
    QStringLiteral("提示：Logo 图较大 (%1×%2，%3MB)\n\n( 如有卡顿，可改用小一些的图片 ! )");
const QString kLongBackgroundName = QStringLiteral("背景图的文件名不可超出 %1 个字：\n%2");
const QString kLongLogoName = QStringLiteral("Logo 的文件名不可超出 %1 个字：\n%2");

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

QString Caption() { return HasApp() ? App().title : QString(); }

// A width of zero gives the ordinary message box; any other width, as WriteFailureWidth returns
// it, opens the wide box at that width.
void ShowWriteFailure(QObject* owner, const QString& text, int width) {
    if (width)
        ShowWideMessage(owner, text, Caption(), MB_ICONERROR, width);
    else
        ShowMessage(owner, text, Caption(), MB_ICONERROR);
}

// The path with links resolved where it exists, so a link into the data
// folder counts as inside it.
QString Resolved(const QString& path) {
    const QFileInfo info(path);
    // canonicalFilePath is empty for a path that does not exist, so the absolute path is used
    // instead. cleanPath then folds "." and "..", so both sides of the comparison in Inside are
    // spelled alike.
    const QString canonical = info.canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

bool Inside(const QString& path, const QString& folder) {
    // The appended slash keeps a sibling such as "data2" from counting as inside "data", and it
    // means the folder itself is not inside itself. An empty folder contains nothing.
    return !folder.isEmpty() && Resolved(path).startsWith(Resolved(folder) + u'/');
}

// Binary megabytes: 3 145 728 bytes at two decimals gives "3.00".
QString MiB(qint64 bytes, int decimals) { return QString::number(bytes / 1024.0 / 1024.0, 'f', decimals); }

}  // namespace

int PictureSideLimit(PictureKind kind) { return kind == PictureKind::Background ? 2500 : 500; }

QString PictureFolderOf(const Application& app, int screen, PictureKind kind) {
    return kind == PictureKind::Background ? app.paths.screenBackgrounds[screen] : app.paths.screenLogos[screen];
}

ScreenBase& ScreenBaseOf(Application& app, int screen) {
    // Any screen number other than the two play screens maps to the main screen's record.
    switch (screen) {
        case kPlayWinnersScreen: return app.playWinnersScreen.base;
        case kPlayParticipantsScreen: return app.playParticipantsScreen.base;
        default: return app.mainScreen.base;
    }
}

QString EnumerationErrorText(PictureKind kind, const QString& folder, int code, Advice advice) {
    return FileFamilyText(kind == PictureKind::Background ? kBackgroundEnumeration : kLogoEnumeration,
                          {Native(folder)}, code, advice);
}

QStringList ListFolderPictures(const QString& folder, PictureKind kind, QString* error, int* errorWidth,
                               Advice advice) {
    int code = ERROR_SUCCESS;
    // ListFolderFiles reports its failure through code; names is returned as it comes back,
    // whatever the code.
    QStringList names = ListFolderFiles(folder, kFolderPictureSuffixes, &code);
    // A folder that is not there (or a path through a file) lists nothing.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) code = ERROR_SUCCESS;
    // The message is built only for a code still failing after the not-found cases were cleared.
    if (error) *error = code == ERROR_SUCCESS ? QString() : EnumerationErrorText(kind, folder, code, advice);
    // The width is filled on every call, success included, from the code as it stands after that
    // clearing.
    if (errorWidth) *errorWidth = ReadFailureWidth(FileErrorFromCode(code, folder), advice);
    return names;
}

QString PictureWriteErrorText(const QString& caption, const QString& path, int code, Advice advice) {
    return FileFamilyText(kWriteFamily, {caption, Native(path)}, code, advice);
}

QString PictureSizeCaption(const QString& name, QSize size, qint64 bytes) {
    // Below one MiB the size is rounded up to whole KB: 1 byte shows "1 KB" and 1536 bytes "2 KB".
    // From 1 048 576 bytes on it shows MiB with two decimals, so 1 572 864 bytes gives "1.50 MB".
    const QString fileSize = bytes < 1024 * 1024 ? QStringLiteral("%1 KB").arg((bytes + 1023) / 1024)
                                                  : QStringLiteral("%1 MB").arg(MiB(bytes, 2));
    return kSizeCaption.arg(name).arg(size.width()).arg(size.height()).arg(fileSize);
}

QString LargePictureWarning(PictureKind kind, QSize size, qint64 bytes, bool transparent) {
    // The product is taken in 64 bits, so very large pixel sizes cannot overflow int.
    const qint64 pixels = qint64(size.width()) * size.height();
    const double mib = bytes / 1024.0 / 1024.0;
    const bool background = kind == PictureKind::Background;
    // Opaque pictures are held to a smaller file: their size is not spent on
    // an alpha channel.
    const bool large = background ? pixels >= 6250001 || mib > 12.5 || (mib > 7.5 && !transparent)
                                  : pixels >= 500001 || mib > 3.35 || (mib > 2 && !transparent);
    // A 3000×2000 opaque background of 8 MiB is large (8 > 7.5). The same picture with
    // transparency is not, since 6 000 000 < 6 250 001 pixels and 8 ≤ 12.5 MiB. An 800×700 logo is
    // large whatever its file size (560 000 ≥ 500 001).
    if (!large) return {};
    // Width, height, then the file size in MiB with one decimal.
    return (background ? kLargeBackground : kLargeLogo).arg(size.width()).arg(size.height()).arg(MiB(bytes, 1));
}

QString PicturePreviewText(PictureKind kind, const QString& folder, const QString& name, QString* warning) {
    // Cleared first, so every early return leaves no stale warning behind.
    if (warning) warning->clear();
    if (name.isEmpty()) return kind == PictureKind::Background ? kNoBackground : kNoLogo;
    const QString path = folder + u'/' + name;
    Picture picture;
    // A picture that cannot be loaded is previewed as the loader's own error text.
    if (!picture.LoadFile(path, true, PictureSideLimit(kind))) return picture.lastError;
    // The file size is read from disk, and sourceSize is the size before any reduction, so the
    // warning judges the file the user chose.
    const qint64 bytes = QFileInfo(path).size();
    const QString large = LargePictureWarning(kind, picture.sourceSize, bytes, picture.HasTransparency());
    if (warning) *warning = large;
    const QString caption = PictureSizeCaption(name, picture.sourceSize, bytes);
    return large.isEmpty() ? caption : caption + QStringLiteral("\n\n") + large;
}

QString LongPictureNameText(PictureKind kind, const QString& name) {
    // %1 receives the limit (kMaxPictureName, 63) and %2 the refused name.
    return (kind == PictureKind::Background ? kLongBackgroundName : kLongLogoName).arg(kMaxPictureName).arg(name);
}

AddedPicture AddPictureToFolder(QObject* owner, PictureKind kind, const QString& folder, const QString& source) {
    const QFileInfo info(source);
    const QString caption = kind == PictureKind::Background ? kBackgroundWriteCaption : kLogoWriteCaption;
    // Our own pictures would be read and replaced in the same breath.
    if (HasApp() && Inside(source, App().paths.data)) {
        ShowMessage(owner, kInsideDataFolder.arg(Native(App().paths.data)), Caption(), MB_ICONWARNING);
        return {};
    }
    const int limit = PictureSideLimit(kind);
    Picture picture;
    // The kind's side limit is handed to the loader, so the decoder may already deliver a smaller
    // picture.
    if (!picture.LoadFile(source, false, limit)) {
        ShowMessage(owner, kLoadFailed.arg(Native(info.absolutePath()), info.fileName(), picture.lastError), Caption(),
                    MB_ICONERROR);
        return {};
    }
    AddedPicture added;
    // True when the decoded pixels differ from the source size. LimitSize then brings the picture
    // to the limit in either case.
    added.decodedReduced = picture.sourceSize != QSize(picture.width, picture.height);
    picture.LimitSize(limit);

    // The folder and its parents are created before the target is examined; a failure here is
    // reported against the folder, not the file.
    if (const int code = MakeFolderChain(folder); code != ERROR_SUCCESS) {
        ShowWriteFailure(owner, PictureWriteErrorText(caption, folder, code, AdviceKind()),
                         WriteFailureWidth(FileErrorFromCode(code, folder), AdviceKind()));
        return {};
    }
    const QString target = folder + u'/' + info.fileName();
    struct stat st {};
    // stat only tests whether a file of that name already exists; its contents are never read.
    const bool exists = ::stat(QFile::encodeName(target).constData(), &st) == 0;
    if (exists) {
        const QString question = kReplaceQuestion.arg(info.fileName(), QFileInfo(folder).fileName());
        // MB_DEFBUTTON2 makes "No" the default button, so Enter does not replace; any answer but
        // Yes ends without writing.
        if (ShowMessage(owner, question, Caption(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return {};
    }
    // Folders copied from another machine sometimes come without our rights.
    RepairAccess(folder);
    // The target's access is repaired only when it exists and is about to be overwritten.
    if (exists) RepairAccess(target);
    QByteArray bytes, format;
    QString encoderError;
    // EncodePicture chooses the format, and the format is still reported, upper-cased, when
    // encoding fails.
    if (!EncodePicture(picture, &bytes, &format, &encoderError)) {
        ShowMessage(owner, kEncodeFailed.arg(QString::fromLatin1(format.toUpper()), Native(target), encoderError),
                    Caption(), MB_ICONERROR);
        return {};
    }
    // A write failure names the target file, so the message points at the exact path that could
    // not be written.
    if (const int code = WritePictureFile(target, bytes); code != ERROR_SUCCESS) {
        ShowWriteFailure(owner, PictureWriteErrorText(caption, target, code, AdviceKind()),
                         WriteFailureWidth(FileErrorFromCode(code, target), AdviceKind()));
        return {};
    }
    // The stored name is the source's own file name, the same name written into the folder; stored
    // is the size after LimitSize.
    added.name = info.fileName();
    added.stored = QSize(picture.width, picture.height);
    return added;
}
