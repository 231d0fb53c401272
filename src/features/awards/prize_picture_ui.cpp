/*
 * Handles the prize-picture folder for the award dialogs: listing its pictures, copying a chosen
 * picture into it, and showing one in a framed preview with its size and any warning. The file
 * chooser and the preview clock are hooks kept in function-local statics, and while they are empty
 * the system dialog and the steady clock are used. AddPrizePicture checks the source, loads it,
 * shrinks it, encodes it and writes it. At the first refusal or failure it shows a message and
 * returns empty. The preview and WarnAboutPrizePicture share one warning rule,
 * PrizePictureWarning.
 */
#include "features/awards/prize_picture_ui.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

#include "model/application.h"
#include "files/envelope.h"
#include "features/kit/file_messages.h"
#include "platform/messages.h"
#include "engine/event_session.h"
#include "engine/stage_hooks.h"
#include "model/core_file.h"
#include "engine/engine.h"
#include "engine/record_log.h"
#include "features/awards/award_lists_ui.h"
#include "features/awards/award_rules.h"
#include "features/awards/award_workbook_ui.h"
#include "files/folder_listing.h"
#include "features/kit/list_dialogs_ui.h"
#include "features/awards/prize_pictures.h"
#include "platform/error_codes.h"
#include "platform/permissions.h"
#include "media/picture.h"

namespace {

// Kept in a function-local static so it exists from its first use, whatever order the files start
// up in; it stays empty until SetPrizePictureChooser fills it.
std::function<QString(QWidget*)>& Chooser() {
    static std::function<QString(QWidget*)> chooser;
    return chooser;
}

// Empty until SetPreviewClock fills it; PreviewNowMs then asks the hook instead of the steady
// clock.
std::function<qint64()>& PreviewClock() {
    static std::function<qint64()> clock;
    return clock;
}

}  // namespace

QString PrizeFolder() { return App().paths.prizePictures; }

qint64 PreviewNowMs() {
    if (PreviewClock()) return PreviewClock()();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString ChoosePrizePictureSource(QWidget* owner) {
    return Chooser() ? Chooser()(owner) : QFileDialog::getOpenFileName(owner, QString(), QString(), kPictureFilter);
}


QLabel* PrizePreviewBox(QWidget* parent) {
    QLabel* box = MakeLabel(parent, QString(), QStringLiteral("prizePicturePreview"));
    box->setFrameShape(QFrame::StyledPanel);
    box->setAlignment(Qt::AlignCenter);
    box->setWordWrap(true);
    box->setMinimumSize(200, 180);
    return box;
}

// Loads a prize picture into a preview box: the picture scaled to fit, or a
// note; returns the loaded picture (empty on failure or without a name).
Picture ShowPrizePreview(QLabel* box, QLabel* caption, const QString& name) {
    Picture picture;
    // Both labels are cleared first, so an empty name or a failed load never leaves the previous
    // picture or caption showing.
    box->clear();
    caption->clear();
    if (name.isEmpty()) return picture;
    // Only the name is kept by callers; the file is read from the prize folder on every call, so a
    // replaced file shows its new content.
    if (!picture.LoadFile(PrizeFolder() + u'/' + name, false)) {
        caption->setText(QStringLiteral("%1\n无法加载：%2").arg(name, picture.lastError));
        return picture;
    }
    // The picture is fitted into the box's size, raised to at least 200 by 180, less an 8-pixel
    // margin: a box of 150 by 300 becomes 200 by 300, then 192 by 292.
    const QSize room = box->size().expandedTo(QSize(200, 180)) - QSize(8, 8);
    box->setPixmap(QPixmap::fromImage(picture.image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    QString text = QStringLiteral("%1\n%2×%3").arg(name).arg(picture.width).arg(picture.height);
    const QString warning =
        PrizePictureWarning(picture.width, picture.height, QFileInfo(picture.path).size(), picture.HasTransparency());
    if (!warning.isEmpty()) text += u'\n' + warning;
    caption->setText(text);
    return picture;
}

void SetPrizePictureChooser(std::function<QString(QWidget*)> chooser) { Chooser() = std::move(chooser); }

void SetPreviewClock(std::function<qint64()> clock) { PreviewClock() = std::move(clock); }

QStringList PrizePictureFiles(QString* error) {
    const QString folder = PrizeFolder();
    int code = ERROR_SUCCESS;
    // Access denied gets one retry after RepairAccess. Any other code, or a second failure, ends
    // with an empty list and, only when error is given, a text naming the folder.
    QStringList names = ListFolderFiles(folder, kFolderPictureSuffixes, &code);
    if (FileErrorKindOfCode(code) == FileError::Kind::AccessDenied) {
        RepairAccess(folder);
        names = ListFolderFiles(folder, kFolderPictureSuffixes, &code);
    }
    if (code != ERROR_SUCCESS) {
        if (error) *error = PrizeFileErrorText(QStringLiteral("奖品图枚举报错"), folder, code);
        return {};
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString AddPrizePicture(QWidget* owner, const QString& source) {
    const QFileInfo info(source);
    const QString programFolder = QDir::cleanPath(App().paths.programFolder);
    // Both paths are cleaned and the folder gets a trailing slash, so a sibling folder whose name
    // merely begins with the program folder's name is not refused.
    if (QDir::cleanPath(info.absoluteFilePath()).startsWith(programFolder + u'/')) {
        Warn(owner, QStringLiteral("不可从软件自己的文件夹中添加图片：\n%1\n\n请从别的文件夹选择。").arg(programFolder));
        return {};
    }
    const QString suffix = info.suffix().toLower();
    // These three formats are refused with advice to resave the picture as jpg or png, ahead of
    // the general suffix check.
    if (suffix == "heic" || suffix == "heif" || suffix == "webp") {
        Warn(owner, QStringLiteral("不支持此格式：\n%1\n%2\n\n请先用看图软件或画图工具把图片另存为 jpg 或 png 等常见格式，再添加。")
                        .arg(info.absolutePath(), info.fileName()));
        return {};
    }
    if (suffix.isEmpty() || !kFolderPictureSuffixes.contains(u'.' + suffix)) {
        Warn(owner, QStringLiteral("不支持此类文件：\n%1\n%2").arg(info.absolutePath(), info.fileName()));
        return {};
    }
    Picture picture;
    // The picture is loaded before the folder is made, so a source that cannot be read leaves no
    // folder behind.
    if (!picture.LoadFile(source, false)) {
        Warn(owner, QStringLiteral("无法加载图片：\n%1\n%2\n\n%3").arg(info.absolutePath(), info.fileName(), picture.lastError));
        return {};
    }
    const QString folder = PrizeFolder();
    if (MakeFolderChain(folder) != 0) {
        Warn(owner, QStringLiteral("无法创建文件夹：\n%1").arg(RelativeToProgramFolder(folder)));
        return {};
    }
    RepairAccess(folder);
    // Reduced before encoding, so what is written is the re-encoded, smaller picture rather than
    // the source file's bytes.
    picture.LimitSize(700);
    const QString target = folder + u'/' + info.fileName();
    struct stat st {};
    // An existing file of that name is replaced only after a yes. A failed stat counts as absence
    // only for the file-not-found and path-not-found codes.
    if (::stat(QFile::encodeName(target).constData(), &st) == 0) {
        if (!AskYesNo(owner, QStringLiteral("奖品图文件夹中已有同名文件：\n%1\n\n替换它吗？").arg(info.fileName()), false, true))
            return {};
    } else if (const int code = LastErrorCode(); code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
        // Neither there nor plainly absent: writing would fail the same way.
        ShowMessage(owner, PrizeFileErrorText(QStringLiteral("添加奖品图失败，无法检查同名文件"), target, code), App().title,
                    MB_ICONERROR);
        return {};
    }
    RepairAccess(target);
    QByteArray bytes, format;
    QString encoderError;
    // The failure message shows format upper-cased, whatever EncodePicture left in it, with the
    // target shown relative to the data folder.
    if (!EncodePicture(picture, &bytes, &format, &encoderError)) {
        ShowMessage(owner,
                    QStringLiteral("添加奖品图失败，图片无法存为 %1 格式：\n%2\n( %3 )")
                        .arg(QString::fromLatin1(format.toUpper()), RelativeToProgramFolder(target), encoderError),
                    App().title, MB_ICONERROR);
        return {};
    }
    if (const int code = WritePictureFile(target, bytes); code != ERROR_SUCCESS) {
        ShowMessage(owner, PrizeFileErrorText(QStringLiteral("添加奖品图失败"), target, code), App().title, MB_ICONERROR);
        return {};
    }
    // Only the bare file name is returned, as pictures are later found inside PrizeFolder by name,
    // the way ShowPrizePreview does.
    return info.fileName();
}

bool WarnAboutPrizePicture(QObject* owner, const Picture& picture) {
    // A picture that did not load gets no warning; the result tells the caller whether a box was
    // shown.
    if (!picture.IsLoaded()) return false;
    const QString text = PrizePictureWarning(picture.width, picture.height,
                                             QFileInfo(picture.path).size(),
                                             picture.HasTransparency());
    if (text.isEmpty()) return false;
    ShowMessage(owner, text, HasApp() ? App().title : QString(), MB_ICONINFORMATION);
    return true;
}
