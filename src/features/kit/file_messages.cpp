/*
 * Composes and shows the error messages for failed file reads and writes. Each message comes from
 * a family of four templates, filled with arguments such as the path, which is shown relative to
 * the data folder's parent. Core write messages add a title chosen by the save kind and come in
 * three layouts. The Show functions take the current advice kind, build the text and show it in a
 * normal or a wide box, skipping the write failures that IsInterruption reports.
 */
#include "features/kit/file_messages.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include "files/atomic_save.h"
#include "model/application.h"
#include "platform/error_codes.h"
#include "platform/messages.h"

namespace {

// --- the texts of the file messages, as the program has always worded them ---

const char16_t kReadRunAsAdmin[] = u"读文件失败：\n%s\n( 拒绝访问 )\n\n您可尝试：\n以管理员身份重新运行  -  用鼠标右键点击软件图标 > 弹出菜单 > 选择以管理员身份运行";
const char16_t kReadLogInAsAdmin[] = u"读文件失败：\n%s\n( 拒绝访问 )\n\n您可尝试：\n以管理员身份登录电脑，重新运行软件";
const char16_t kReadInUse[] = u"读文件失败：\n%s\n( 被别的程序占用 )\n\n您可尝试：\n关闭相关程序，或重启下电脑再试";
const char16_t kReadOther[] = u"读文件失败：\n%s\n\n%s";
const char16_t kReadDamaged[] = u"读文件失败:\n%s\n\n文件内容有错误          ";
const char16_t kWriteRunAsAdmin[] = u"写文件失败：\n%s   (拒绝访问)\n\n(1) 尝试管理员身份重运行  -  用鼠标右键点击软件图标，会弹出菜单，选择 {以管理员身份运行}。\n(2) 或者，新复制软件一份  -  复制软件（文件夹）一份，建议复制到桌面、非系统盘等位置，用新复制的软件抽奖。";
const char16_t kWriteLogInAsAdmin[] = u"写文件失败：\n%s   (拒绝访问)\n\n您可尝试：\n(1) 以管理员身份登录电脑。\n(2) 或者，新复制软件一份。 复制软件（文件夹）一份，建议复制到桌面、非系统盘等位置，用新复制的软件抽奖。";
const char16_t kWriteInUse[] = u"写文件失败：\n%s\n( 被别的程序占用 )\n\n您可尝试：\n关闭相关程序，或重启下电脑再试";
const char16_t kWriteOther[] = u"写文件失败：\n%s\n\n%s";
const char16_t kCoreRunAsAdminP[] = u"%s，无法写入文件：\n%s\n( 拒绝访问 )　　　　　　　　　　　\n\n您可尝试：\n(1) 以管理员身份重新运行 -  用鼠标右键点击软件图标，弹出菜单，选择以管理员身份运行。\n(2) 或者，新复制软件一份 -  复制软件文件夹一份，建议复制到桌面、非系统盘等位置，用新复制的软件抽奖。";
const char16_t kCoreRunAsAdminA[] = u"%s，无法写入文件：\n%s　　　　　　　　　　　　　　　　　\n( 拒绝访问 )\n\n(1) 尝试管理员身份重运行 -  用鼠标右键点击软件图标，弹出菜单，选择以管理员身份运行。\n(2) 或者，新复制软件一份 -  复制软件文件夹一份，建议复制到桌面、非系统盘等位置，用新复制的软件抽奖。";
const char16_t kCoreRunAsAdminM[] = u"%s，无法写入文件：\n%s\n( 拒绝访问 )　　　　　　　　　　　\n\n您可尝试：\n(1) 以管理员身份重新运行 -  用鼠标右键点击软件图标，会弹出菜单，选择以管理员身份运行。\n(2) 或者，新复制软件一份 -  复制软件文件夹一份，建议复制到桌面、非系统盘等位置，用新复制的软件抽奖。";
const char16_t kCoreLogInAsAdminP[] = u"%s，无法写入文件：\n%s   (拒绝访问)\n\n您可尝试：\n(1) 以管理员身份登录电脑。\n(2) 或者，新复制软件一份。 复制软件文件夹一份，建议复制到桌面、非系统盘等位置，用新复制的软件抽奖。";
const char16_t kCoreLogInAsAdminA[] = u"%s，无法写入文件：\n%s\n( 拒绝访问 )　　　　　　　　　　　\n\n(1) 您可尝试，以管理员身份登录电脑。\n(2) 或者，新复制软件一份。 复制软件文件夹一份，建议复制到桌面、非系统盘等位置，用新复制的软件抽奖。";
const char16_t kCoreLogInAsAdminM[] = u"%s，无法写入文件：\n%s　　　　　　　　　　　　　　　　　\n( 拒绝访问 )\n\n您可尝试：\n(1) 以管理员身份登录电脑。\n(2) 或者，新复制软件一份。 复制软件文件夹一份，建议复制到桌面、非系统盘等位置，用新复制的软件抽奖。\n ";
const char16_t kCoreInUseP[] = u"%s，无法写入文件：\n%s   (被别的程序占用)　　　　　　　　\n\n您可尝试：关闭相关程序，或重启下电脑再试";
const char16_t kCoreInUseA[] = u"%s，无法写入文件：\n%s　　　　　　　　　　　　　　　　　\n( 被别的程序占用 )\n\n您可尝试： 关闭相关程序，或重启下电脑再试\n ";
const char16_t kCoreInUseM[] = u"%s，无法写入文件：\n%s\n( 被别的程序占用 )　　　　　　　　\n\n您可尝试： 关闭相关程序，或重启下电脑再试";
const char16_t kCoreOtherA[] = u"%s，无法写入文件：\n%s　　　　　　　　　　　　　　　　　\n%s\n ";
const char16_t kCoreOtherPM[] = u"%s，无法写入文件：\n%s　　　　　　　　　　　　　　　　　\n%s";

// Titles of the core write message, by what the failed save was doing.
const char16_t kTitleSave[] = u"保存失败";                 // participant list, awards, winners management
const char16_t kTitleClearParticipants[] = u"清空参选名单失败";
const char16_t kTitleClearAwardLists[] = u"清空各奖项名单失败";
const char16_t kTitleStop[] = u"保存本次抽奖结果失败";
const char16_t kTitleEndEvent[] = u"结束抽奖失败";

// fromUtf16 without a length reads up to the literal's terminating zero.
QString Text(const char16_t* s) { return QString::fromUtf16(s); }

// The four texts of one family; the error and the advice choose among them.
using Family = FileMessageFamily;

// Both overloads forward to FileFamilyText, one with a FileError, the other with a bare error
// code.
QString FamilyText(const Family& family, const QList<QString>& args, const FileError& error, Advice advice) {
    return FileFamilyText(family, args, error, advice);
}

QString FamilyText(const Family& family, const QList<QString>& args, int code, Advice advice) {
    return FileFamilyText(family, args, code, advice);
}

// Without an application the message boxes get an empty title.
QString Caption() { return HasApp() ? App().title : QString(); }

}  // namespace

QString RelativeToProgramFolder(const QString& path) {
    // Paths are shown from the folder that holds the data: "Lotix_8x_data/…"
    // whether it lies beside the program or in the user's home.
    const QString folder = HasApp() ? QFileInfo(App().paths.data).absolutePath() : QString();
    if (folder.isEmpty()) return QDir::toNativeSeparators(path);
    const QString relative = QDir(folder).relativeFilePath(path);
    // A path outside that folder is shown whole, not climbing out of it.
    if (relative.startsWith(QStringLiteral("../")) || relative == QStringLiteral("..")) return QDir::toNativeSeparators(path);
    return QDir::toNativeSeparators(relative);
}

QString ReadFailureText(const QString& path, int code, Advice advice) {
    return FamilyText({kReadRunAsAdmin, kReadLogInAsAdmin, kReadInUse, kReadOther}, {path}, code,
                      advice);
}

QString ReadFailureText(const FileError& error, Advice advice) {
    // A damaged file is checked first; its text depends on neither the advice nor the error code.
    if (error.kind == FileError::Kind::Damaged) return DamagedFileText(error.path);
    return FamilyText({kReadRunAsAdmin, kReadLogInAsAdmin, kReadInUse, kReadOther}, {error.path}, error,
                      advice);
}

QString DamagedFileText(const QString& path) { return FillFileText(kReadDamaged, {path}); }

QString SettingsWriteFailureText(const QString& relativePath, int code, Advice advice) {
    return FamilyText({kWriteRunAsAdmin, kWriteLogInAsAdmin, kWriteInUse, kWriteOther},
                      {relativePath}, code, advice);
}

QString SettingsWriteFailureText(const FileError& error, Advice advice) {
    // The path shown is the one TempPathOf gives for the error's path, made relative like the
    // others.
    return FamilyText({kWriteRunAsAdmin, kWriteLogInAsAdmin, kWriteInUse, kWriteOther},
                      {RelativeToProgramFolder(TempPathOf(error.path))}, error, advice);
}

// Kinds 1, 3, 4 and 6 have titles of their own; every other kind, such as 0, 2, 5 or an unknown
// one, gets the general save title.
QString CoreSaveTitle(int kind) {
    switch (kind) {
        case 1: return Text(kTitleClearParticipants);
        case 3: return Text(kTitleClearAwardLists);
        case 4: return Text(kTitleStop);
        case 6: return Text(kTitleEndEvent);
        default: return Text(kTitleSave);
    }
}

namespace {
// One row per layout, indexed by the layout's integer value, so the layout must be 0, 1 or 2. Each
// row lists its templates in the order of the read and write families: run as admin, log in as
// admin, in use, other.
const Family kCoreLayouts[] = {
    {kCoreRunAsAdminP, kCoreLogInAsAdminP, kCoreInUseP, kCoreOtherPM},
    {kCoreRunAsAdminA, kCoreLogInAsAdminA, kCoreInUseA, kCoreOtherA},
    {kCoreRunAsAdminM, kCoreLogInAsAdminM, kCoreInUseM, kCoreOtherPM},
};
}  // namespace

QString CoreWriteFailureText(int kind, const QString& relativePath, int code, Advice advice,
                             CoreMessageLayout layout) {
    // In each core template the title fills the first %s and the path the second.
    return FamilyText(kCoreLayouts[int(layout)], {CoreSaveTitle(kind), relativePath}, code, advice);
}

QString CoreWriteFailureText(int kind, const FileError& error, Advice advice, CoreMessageLayout layout) {
    return FamilyText(kCoreLayouts[int(layout)],
                      {CoreSaveTitle(kind), RelativeToProgramFolder(TempPathOf(error.path))}, error, advice);
}

void ShowFileReadText(QObject* owner, const QString& text, int width) {
    // Read failures are brought to the foreground and kept on top, while write failures are not; a
    // nonzero width uses the wide box.
    const unsigned flags = MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST;
    if (width)
        ShowWideMessage(owner, text, Caption(), flags, width);
    else
        ShowMessage(owner, text, Caption(), flags);
}

void ShowFileWriteText(QObject* owner, const QString& text, int width) {
    if (width)
        ShowWideMessage(owner, text, Caption(), MB_ICONERROR, width);
    else
        ShowMessage(owner, text, Caption(), MB_ICONERROR);
}

void ShowFileReadFailure(QObject* owner, const FileError& error) {
    const Advice advice = AdviceKind();
    ShowFileReadText(owner, ReadFailureText(error, advice), ReadFailureWidth(error, advice));
}

void ShowSettingsWriteFailure(QObject* owner, const FileError& error) {
    // An error that IsInterruption accepts shows no message at all; the read path has no such
    // check.
    if (IsInterruption(error)) return;
    const Advice advice = AdviceKind();
    ShowFileWriteText(owner, SettingsWriteFailureText(error, advice), WriteFailureWidth(error, advice));
}

void ShowCoreWriteFailure(QObject* owner, int kind, const FileError& error, CoreMessageLayout layout,
                          const QString& after) {
    if (IsInterruption(error)) return;
    const Advice advice = AdviceKind();
    // after is added to the end of the finished message, so it follows the advice text.
    ShowFileWriteText(owner, CoreWriteFailureText(kind, error, advice, layout) + after,
                  WriteFailureWidth(error, advice));
}
