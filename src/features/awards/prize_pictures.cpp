/*
 * Words the texts of prize-picture handling: a failed file step with a remedy for denied access or
 * a file in use, and the size warning after a picture is chosen.
 */
#include "features/awards/prize_pictures.h"

#include "features/kit/file_messages.h"
#include "platform/error_codes.h"

QString PrizeFileErrorText(const QString& caption, const QString& path, int code) {
    const QString shown = RelativeToProgramFolder(path);
    // The path is shown relative to the data folder. The remedy for denied access follows
    // AdviceKind, and any other kind shows the system's text for the code.
    switch (FileErrorKindOfCode(code)) {
        case FileError::Kind::AccessDenied:
            return QStringLiteral("%1，拒绝访问：").arg(caption) + u'\n' + shown +
                   (AdviceKind() == Advice::LogInAsAdmin
                        ? QStringLiteral("\n\n您可尝试：以管理员身份登录电脑。")
                        : QStringLiteral("\n\n您可尝试：用鼠标右键点击软件图标 > 以管理员身份运行。"));
        case FileError::Kind::InUse:
            return QStringLiteral("%1，被别的程序占用：").arg(caption) + u'\n' + shown +
                   QStringLiteral("\n\n您可尝试：关闭相关程序，或重启下电脑再试");
        default:
            return QStringLiteral("%1：\n%2\n( %3 )").arg(caption, shown, SystemErrorText(code));
    }
}

QString PrizePictureWarning(int width, int height, qint64 fileBytes, bool hasTransparency) {
    // The pixel count, a 64-bit product, is checked before the file size. 990 by 990 is 980100 and
    // is warned; 980 by 1000 is 980000 and passes.
    if (static_cast<qint64>(width) * height >= 980001)
        return QStringLiteral(
                   "提示：奖品图尺寸较大 (%1×%2)\n\n( 如有卡顿，可改用小一些的图片 ! )　　　\n\n ")
            .arg(width)
            .arg(height);
    const double mib = fileBytes / 1024.0 / 1024.0;
    // Transparent files may reach 5 MiB before a warning, others only 3: a 4 MiB transparent
    // picture passes, a 4 MiB opaque one is warned as 4.0MB.
    if (mib > 5 || (mib > 3 && !hasTransparency))
        return QStringLiteral(
                   "提示： 奖品图文件较大 (%1MB)\n\n( 如有卡顿，可改用小一些的图片 ! )　　　\n\n ")
            .arg(mib, 0, 'f', 1);
    return {};
}
