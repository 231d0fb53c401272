/*
 * Encodes a prize picture in memory, writes it through a temporary twin file that is renamed into
 * place, and words a failed file step for display. The format comes from the picture's
 * transparency unless SetPrizePictureFormat has set an override, kept in a function-local static
 * that every encode reads. WritePictureFile returns an error code, which PrizeFileErrorText turns
 * into a message with a remedy where one applies.
 */
#include "features/lists/prize_pictures.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include "files/envelope.h"
#include "files/file_errors.h"
#include "features/stage/picture.h"
#include "platform/error_codes.h"

namespace {
// Empty means no override; the static exists from first use.
QByteArray& EncoderFormat() {
    static QByteArray format;
    return format;
}
}  // namespace

void SetPrizePictureFormat(const QByteArray& format) { EncoderFormat() = format; }

bool EncodePrizePicture(const Picture& picture, QByteArray* bytes, QByteArray* format, QString* error) {
    // The data decides the format, not the name: transparency needs PNG.
    *format = picture.HasTransparency() ? "png" : "jpg";
    // A non-empty override wins even for transparent pictures; setting an empty array brings back
    // the automatic choice.
    if (!EncoderFormat().isEmpty()) *format = EncoderFormat();
    // Encoded in memory first, so an encoder failure is told as one and
    // leaves the folder alone.
    bytes->clear();
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter encoder(&buffer, *format);
    if (encoder.write(picture.image)) return true;
    *error = encoder.errorString();
    return false;
}

int WritePictureFile(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray twin = QFile::encodeName(TempPathOf(path));
    // The twin is written first and renamed only after a full write and close, so the target is
    // replaced only by a complete file; O_TRUNC drops whatever an earlier twin left.
    const int fd = ::open(twin.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return LastErrorCode();
    int code = ERROR_SUCCESS;
    // Short writes continue from done, EINTR retries, any other error stops with its code, and a
    // write of zero bytes counts as disk full.
    for (qsizetype done = 0; done < bytes.size() && code == ERROR_SUCCESS;) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) done += n;
        else if (n < 0 && errno != EINTR) code = LastErrorCode();
        else if (n == 0) code = ERROR_DISK_FULL;
    }
    // A close failure is kept only when the writes succeeded, so the first error is the one
    // returned.
    if (::close(fd) != 0 && code == ERROR_SUCCESS) code = LastErrorCode();
    if (code == ERROR_SUCCESS && ::rename(twin.constData(), target.constData()) != 0) code = LastErrorCode();
    // On any failure the twin is removed and the target keeps its earlier content.
    if (code != ERROR_SUCCESS) ::unlink(twin.constData());
    return code;
}

QString PrizeFileErrorText(const QString& caption, const QString& path, int code) {
    const QString shown = RelativeToProgramFolder(path);
    // Access denied and in use get a remedy line, the access remedy chosen by AdviceKind; any
    // other code shows caption, path and the system's error text in brackets.
    switch (ClassifyFileError(code)) {
        case FileErrorKind::AccessDenied:
            return QStringLiteral("%1，拒绝访问：").arg(caption) + u'\n' + shown +
                   (AdviceKind() == Advice::LogInAsAdmin
                        ? QStringLiteral("\n\n您可尝试：以管理员身份登录电脑。")
                        : QStringLiteral("\n\n您可尝试：用鼠标右键点击软件图标 > 以管理员身份运行。"));
        case FileErrorKind::InUse:
            return QStringLiteral("%1，被别的程序占用：").arg(caption) + u'\n' + shown +
                   QStringLiteral("\n\n您可尝试：关闭相关程序，或重启下电脑再试");
        default:
            return QStringLiteral("%1：\n%2\n( %3 )").arg(caption, shown, SystemErrorText(code));
    }
}
