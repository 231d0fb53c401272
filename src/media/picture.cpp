/*
 * Loads picture files into 32-bit images after checking that the path is local, exists and is not
 * a folder, and turns each failure into a text for the user. It also renders the built-in artwork
 * into the same Picture form. A loaded picture is reduced once by LimitSize, which shares its
 * arithmetic (LimitedSize) with the JPEG fast path in LoadFile, so both give the same size. Saving
 * runs EncodePicture to build the bytes in memory, then WritePictureFile to put them on disk
 * through a twin that is renamed over the target. The format set by SetPictureEncoderFormat
 * applies to every later encode until it is set again.
 */
#include "media/picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <sys/stat.h>
#include <sys/vfs.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "files/envelope.h"
#include "files/file_advice.h"
#include "platform/error_codes.h"
#include "platform/permissions.h"

const QStringList kPictureSuffixes = {
    QStringLiteral(".jpg"),  QStringLiteral(".jpeg"), QStringLiteral(".jpe"),
    QStringLiteral(".jfif"), QStringLiteral(".png"),  QStringLiteral(".gif"),
    QStringLiteral(".heic"), QStringLiteral(".heif"), QStringLiteral(".webp"),
    QStringLiteral(".bmp"),  QStringLiteral(".ico")};
// Qt's file dialogs separate the patterns with spaces.
const QString kPictureFilter = QStringLiteral(
    "图片(jpg/png/gif/heic/webp/bmp/ico) "
    "(*.jpg *.jpeg *.jpe *.jfif *.png *.gif *.heic *.heif *.webp *.bmp *.ico)");
const QStringList kFolderPictureSuffixes = {
    QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".jpe"),
    QStringLiteral(".jfif"), QStringLiteral(".png"), QStringLiteral(".gif"),
    QStringLiteral(".bmp"), QStringLiteral(".ico")};

const QString kPictureNotFound = QStringLiteral("文件不存在");
const QString kPictureFromNetwork = QStringLiteral("文件路径无效，不可从网络读取");
const QString kPictureTooSmall = QStringLiteral("图片不可小于10像素");
const QString kPictureUnsupported =
    QStringLiteral("不支持此后缀的图片，可转为 jpg/png：官网->帮助->图片批量处理工具");
const QString kPictureInvalid =
    QStringLiteral("文件无效或伪造或尺寸过大。尝试转换下：官网>帮助>图片批量处理工具");
const QString kPictureAccessDeniedOld =
    QStringLiteral("拒绝访问：可尝试管理员身份登录电脑，重新运行软件。");
const QString kPictureAccessDenied =
    QStringLiteral("拒绝访问：用鼠标右键点击软件图标，弹出菜单，尝试以管理员身份运行");
const QString kPictureInUse = QStringLiteral("被别的程序占用：可尝试关闭相关程序，或重启下电脑再试。");

namespace {

// Pictures are read from local disks only: a projector computer that
// stalls on a dropped network share would freeze the stage.
bool OnNetworkFileSystem(const QString& path) {
    struct statfs fs {};
    QString probe = path;
    // Walks up from the path to the nearest existing ancestor, because statfs fails on a path that
    // does not exist; for example "/mnt/share/a/b.jpg" with no folder "a" is probed as
    // "/mnt/share". It stops as local when QFileInfo::path() returns the same string, as for the
    // root or ".".
    while (!probe.isEmpty() && statfs(QFile::encodeName(probe).constData(), &fs) != 0) {
        const QString parent = QFileInfo(probe).path();
        if (parent == probe) return false;
        probe = parent;
    }
    // An empty path never reached statfs, so fs holds nothing to classify.
    if (probe.isEmpty()) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x564CUL:      // NCP
    case 0x5346414FUL:  // AFS
    case 0x73757245UL:  // Coda
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
        return true;
    default:
        return false;
    }
}

// 0 when the path exists, else the Windows-style code of the failure.
int StatCode(const QString& path, bool* isFolder) {
    struct stat st {};
    // The errno of stat is mapped to the Windows-style codes the rest of the file compares
    // against; *isFolder is only written on success.
    if (stat(QFile::encodeName(path).constData(), &st) != 0) return WinCodeFromErrno(errno);
    *isFolder = S_ISDIR(st.st_mode);
    return 0;
}

bool IsNotFound(int code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// Why a file that did not decode could not be used.
QString UnreadableText(const QString& path) {
    // Reached only after decoding failed. If the file opens, its content is to blame; if not, the
    // open error picks the text, and the advice kind chooses between the two access-denied
    // wordings.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return kPictureInvalid;
    }
    return PictureOpenFailureText(WinCodeFromErrno(errno), AdviceKind());
}

// Empty until set, which leaves the choice to the picture's transparency.
QByteArray& EncoderFormat() {
    static QByteArray format;
    return format;
}

}  // namespace

void SetPictureEncoderFormat(const QByteArray& format) { EncoderFormat() = format; }

bool EncodePicture(const Picture& picture, QByteArray* bytes, QByteArray* format, QString* error) {
    // The data decides the format, not the name: transparency needs PNG.
    *format = picture.HasTransparency() ? "png" : "jpg";
    // A non-empty override always wins, even a format with no encoder; the write then fails and
    // *error carries the encoder's text.
    if (!EncoderFormat().isEmpty()) *format = EncoderFormat();
    // Encoded in memory first, so an encoder failure is told as one and
    // leaves the folder alone.
    bytes->clear();
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter encoder(&buffer, *format);
    // *format stays set on failure, so the caller can name the format that failed.
    if (encoder.write(picture.image)) return true;
    *error = encoder.errorString();
    return false;
}

int WritePictureFile(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray twin = QFile::encodeName(TempPathOf(path));
    // O_TRUNC overwrites a twin left by an earlier failed write; the 0666 mode is narrowed by the
    // process umask.
    const int fd = ::open(twin.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return LastErrorCode();
    int code = ERROR_SUCCESS;
    // Loops because write may accept only part of the bytes. EINTR retries, and a zero-byte write
    // with bytes still left counts as a full disk. An empty array writes nothing and still renames
    // an empty file into place.
    for (qsizetype done = 0; done < bytes.size() && code == ERROR_SUCCESS;) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) done += n;
        else if (n < 0 && errno != EINTR) code = LastErrorCode();
        else if (n == 0) code = ERROR_DISK_FULL;
    }
    // A close error counts only when the writing succeeded, so the first failure's code is the one
    // returned.
    if (::close(fd) != 0 && code == ERROR_SUCCESS) code = LastErrorCode();
    // The rename replaces the target in one step, so the old picture stays in place until the new
    // bytes are complete.
    if (code == ERROR_SUCCESS && ::rename(twin.constData(), target.constData()) != 0) code = LastErrorCode();
    // On any failure the twin is removed and the target is left untouched.
    if (code != ERROR_SUCCESS) ::unlink(twin.constData());
    return code;
}

QString PictureOpenFailureText(int code, Advice advice) {
    QString text;
    // Only access-denied and in-use get the program's own texts. Access denied with any other
    // advice, and every other code, falls back to the system's message for the code.
    switch (FileErrorKindOfCode(code)) {
    case FileError::Kind::AccessDenied:
        if (advice == Advice::RunAsAdmin) text = kPictureAccessDenied;
        if (advice == Advice::LogInAsAdmin) text = kPictureAccessDeniedOld;
        break;
    case FileError::Kind::InUse: text = kPictureInUse; break;
    default: break;
    }
    return text.isEmpty() ? SystemErrorText(code) : text;
}

void Picture::Clear() {
    image = QImage();
    width = height = 0;
    sourceSize = QSize();
}

QSize LimitedSize(QSize size, int maxSide) {
    const int longer = std::max(size.width(), size.height());
    // maxSide <= 0 means no limit. For example, 4000 x 3000 with maxSide 1000 gives scale 0.25 and
    // 1000 x 750. A 5000 x 2 strip gives 1000 x 0.4, which is clamped up to 1 so no side becomes
    // zero.
    if (maxSide <= 0 || longer <= maxSide) return size;
    const double scale = static_cast<double>(maxSide) / longer;
    return QSize(std::clamp(static_cast<int>(std::lround(size.width() * scale)), 1, maxSide),
                 std::clamp(static_cast<int>(std::lround(size.height() * scale)), 1, maxSide));
}

bool Picture::LoadFile(const QString& file, bool premultiply, int fitSide) {
    Clear();
    path = file;
    lastError.clear();
    auto fail = [this](const QString& text) {
        Clear();
        lastError = text;
        return false;
    };
    // An empty or one-character name cannot name a file.
    if (file.size() < 2) return fail(kPictureNotFound);
    // Both UNC spellings are refused before the disk is touched, so an unreachable server cannot
    // stall the checks below.
    if (file.startsWith(QStringLiteral("\\\\")) || file.startsWith(QStringLiteral("//")))
        return fail(kPictureFromNetwork);
    if (OnNetworkFileSystem(file)) return fail(kPictureFromNetwork);

    bool isFolder = false;
    int code = StatCode(file, &isFolder);
    // Only access denied gets the repair and a second look; any other failure code passes on and
    // is judged by the decode.
    if (code == ERROR_ACCESS_DENIED) {
        // Our own folders sometimes lose their permissions (copied from
        // another machine); put them right once and look again.
        RepairAccess(QFileInfo(file).path());
        code = StatCode(file, &isFolder);
    }
    // A folder gets the same text as a missing file.
    if (code == ERROR_SUCCESS && isFolder) return fail(kPictureNotFound);
    if (IsNotFound(code)) return fail(kPictureNotFound);

    QImageReader reader(file);
    reader.setAutoTransform(true);
    // The size before any orientation turn: the decoder scales in the file's
    // own orientation, and fitting a square does not depend on it.
    QSize fileSize;
    // Scaled decoding is requested only for JPEG, and only when the file exceeds the fit square;
    // otherwise fileSize is cleared and the size check uses the decoded image. For example, a 6000
    // x 4000 photo with fitSide 1500 is decoded at 1500 x 1000.
    if (fitSide > 0 && reader.format() == "jpeg") {
        fileSize = reader.size();
        if (fileSize.isValid() && std::max(fileSize.width(), fileSize.height()) > fitSide)
            reader.setScaledSize(LimitedSize(fileSize, fitSide));
        else
            fileSize = QSize();
    }
    QImage decoded = reader.read();
    if (!decoded.isNull()) {
        // The 10-pixel minimum is checked on the file's own size, so a large JPEG decoded at a
        // reduced size is judged by its full size.
        const QSize original = fileSize.isValid() ? fileSize : decoded.size();
        if (original.width() < 10 || original.height() < 10) return fail(kPictureTooSmall);
        // Both target layouts have 4-byte pixels, which HasTransparency reads as QRgb.
        image = decoded.convertToFormat(premultiply ? QImage::Format_ARGB32_Premultiplied
                                                    : QImage::Format_ARGB32);
        width = image.width();
        height = image.height();
        // A quarter turn of the orientation swaps the file's sides too.
        const bool turned = fileSize.isValid() && reader.scaledSize() != decoded.size();
        sourceSize = turned ? original.transposed() : original;
        return true;
    }
    // For these three suffixes the failure gets the text suggesting a conversion; every other file
    // is explained by UnreadableText.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == u"heic" || suffix == u"heif" || suffix == u"webp")
        return fail(kPictureUnsupported);
    return fail(UnreadableText(file));
}

bool Picture::LoadResource(BuiltinPicture which) {
    Clear();
    path.clear();
    lastError.clear();
    // Each built-in picture is rendered at its own size; any picture not named in the switch uses
    // 480 x 360.
    QSize size(480, 360);
    switch (which) {
    case BuiltinPicture::DefaultLogo: size = QSize(400, 400); break;
    case BuiltinPicture::PlaceholderPhoto: size = QSize(300, 400); break;
    default: break;
    }
    image = RenderBuiltinPicture(which, size.width(), size.height())
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    width = image.width();
    height = image.height();
    sourceSize = image.size();
    // Reports whether rendering produced an image; the empty path marks a built-in picture.
    return IsLoaded();
}

void Picture::LimitSize(int maxSide) {
    // sourceSize is left alone, so it keeps the file's size after a reduction.
    if (!IsLoaded() || maxSide <= 0) return;
    const QSize target = LimitedSize(QSize(width, height), maxSide);
    if (target == QSize(width, height)) return;
    image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    width = image.width();
    height = image.height();
}

bool Picture::HasTransparency() const {
    if (!IsLoaded() || !image.hasAlphaChannel()) return false;
    // Samples about every 2% of rows and columns, and every pixel in a dimension under 50 pixels.
    // For example, a 1000 x 500 image is checked at every 20th column and every 10th row, 2,500
    // pixels in all.
    const int rowStep = std::max(1, static_cast<int>(height * 0.02));
    const int colStep = std::max(1, static_cast<int>(width * 0.02));
    for (int y = 0; y < height; y += rowStep) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; x += colStep)
            if (qAlpha(line[x]) != 255) return true;
    }
    return false;
}
