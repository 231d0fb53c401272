/*
 * Turns a file failure's code into the text the user sees and shows it. Every wording passes
 * through FamilyText, which classifies the code and picks the in-use text, the text of the chosen
 * advice for access denied, or else the generic text with the system's wording appended; Fill then
 * puts the arguments into the "%s" slots. The program folder and the caption live in one
 * function-local context that SetFileMessageContext replaces and that RelativeToProgramFolder and
 * the Show functions read.
 */
#include "files/file_errors.h"

#include <QDir>
#include <QVariant>

#include <QList>

#include "platform/messages.h"
#include "platform/error_codes.h"
#include "platform/permissions.h"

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

// A text containing one of these is long and shown in the wide box.
const char16_t kRunAsAdminMarker[] = u"以管理员身份运行";
const char16_t kCopyProgramMarker[] = u"新复制的软件";
// Window titles that choose the layout of the core write message.
const char16_t kParticipantListTitle[] = u"参选名单";
const char16_t kAwardSettingsTitle[] = u"奖项设置";

constexpr int kReadBoxWidth = 230;
constexpr int kWriteBoxWidth = 260;

QString Text(const char16_t* s) { return QString::fromUtf16(s); }

// Fills each "%s" in turn. Done by hand so a path that itself contains "%"
// or "%1" is shown as it is.
QString Fill(const char16_t* pattern, const QList<QString>& args) {
    const QString tpl = Text(pattern);
    QString out;
    out.reserve(tpl.size() + 256);
    auto next = args.begin();
    // Each "%s" takes the next argument, copied as it is, and the index also steps over the "s";
    // once the arguments run out, a further "%s" stays in the text, and surplus arguments are
    // dropped. Example: {"T", "d\a%1.txt"} fills both slots unchanged, where QString::arg would
    // read the "%1" of the path as a slot.
    for (qsizetype i = 0; i < tpl.size(); ++i) {
        if (tpl[i] == u'%' && i + 1 < tpl.size() && tpl[i + 1] == u's' && next != args.end()) {
            out += *next++;
            ++i;
        } else {
            out += tpl[i];
        }
    }
    return out;
}

// The four texts of one family; the error and the advice choose among them.
struct Family {
    const char16_t* runAsAdmin;
    const char16_t* logInAsAdmin;
    const char16_t* inUse;
    const char16_t* other;  // one more %s: the system's text for the error
};

// args is taken by value, so the system's text appended below never reaches the caller's list. In
// use wins over any advice, and access denied with Advice::None matches neither advice branch, so
// it keeps the generic text. Example: code 5 with Advice::None gives family.other, with
// SystemErrorText(5) as its last argument.
QString FamilyText(const Family& family, QList<QString> args, int code, Advice advice) {
    const FileErrorKind kind = ClassifyFileError(code);
    const char16_t* pattern = family.other;
    if (kind == FileErrorKind::InUse)
        pattern = family.inUse;
    else if (kind == FileErrorKind::AccessDenied && advice == Advice::RunAsAdmin)
        pattern = family.runAsAdmin;
    else if (kind == FileErrorKind::AccessDenied && advice == Advice::LogInAsAdmin)
        pattern = family.logInAsAdmin;
    if (pattern == family.other) args.append(SystemErrorText(code));
    return Fill(pattern, args);
}

// Default-constructed on first use, so before SetFileMessageContext the caption is empty and paths
// only get native separators.
FileMessageContext& Context() {
    static FileMessageContext context;
    return context;
}

QString Caption() { return Context().caption; }

}  // namespace

void SetFileMessageContext(FileMessageContext context) { Context() = std::move(context); }

FileErrorKind ClassifyFileError(int code) {
    switch (code) {
        // Narrower than FileError::Kind: not-found, disk-full and every other code fall to Other
        // and so to the generic text.
        case ERROR_ACCESS_DENIED: return FileErrorKind::AccessDenied;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return FileErrorKind::InUse;
        default: return FileErrorKind::Other;
    }
}

// Linux is treated like the newer Windows: a standard user is told to run
// the program with raised rights; root gets the system's own wording.
Advice AdviceKind() {
    // Never returns LogInAsAdmin; a member of the administrators gets None and so the system's
    // wording.
    return IsAdministrator(AdminMethod::Membership) ? Advice::None : Advice::RunAsAdmin;
}

QString RelativeToProgramFolder(const QString& path) {
    const QString& folder = Context().programFolder;
    if (folder.isEmpty()) return QDir::toNativeSeparators(path);
    // A path outside the folder comes back from QDir::relativeFilePath with ".." steps.
    return QDir::toNativeSeparators(QDir(folder).relativeFilePath(path));
}

QString ReadFailureText(const QString& path, int code, Advice advice) {
    return FamilyText({kReadRunAsAdmin, kReadLogInAsAdmin, kReadInUse, kReadOther}, {path}, code,
                      advice);
}

QString DamagedFileText(const QString& path) { return Fill(kReadDamaged, {path}); }

QString SettingsWriteFailureText(const QString& relativePath, int code, Advice advice) {
    return FamilyText({kWriteRunAsAdmin, kWriteLogInAsAdmin, kWriteInUse, kWriteOther},
                      {relativePath}, code, advice);
}

QString FileFamilyText(const FileMessageFamily& family, const QList<QString>& args, int code,
                       Advice advice) {
    return FamilyText({family.runAsAdmin, family.logInAsAdmin, family.inUse, family.other}, args,
                      code, advice);
}

CoreMessageLayout CoreLayoutForTitle(const QString& windowTitle) {
    // Checked in order by substring, so a title containing both names gets P.
    if (windowTitle.contains(Text(kParticipantListTitle))) return CoreMessageLayout::P;
    if (windowTitle.contains(Text(kAwardSettingsTitle))) return CoreMessageLayout::A;
    return CoreMessageLayout::M;
}

CoreMessageLayout CoreLayoutFor(const QObject* owner) {
    // A null owner has no title to read and gets the generic layout M.
    if (!owner) return CoreMessageLayout::M;
    return CoreLayoutForTitle(owner->property("windowTitle").toString());
}

QString CoreSaveTitle(int kind) {
    // Kinds 1, 3, 4 and 6 have titles of their own; every other value, 0, 2 and 5 included, gets
    // the plain save title.
    switch (kind) {
        case 1: return Text(kTitleClearParticipants);
        case 3: return Text(kTitleClearAwardLists);
        case 4: return Text(kTitleStop);
        case 6: return Text(kTitleEndEvent);
        default: return Text(kTitleSave);
    }
}

QString CoreWriteFailureText(int kind, const QString& relativePath, int code, Advice advice,
                             CoreMessageLayout layout) {
    // Indexed by int(layout), so the rows must stay in the enum's order P, A, M; P and M share one
    // generic text.
    static const Family kLayouts[] = {
        {kCoreRunAsAdminP, kCoreLogInAsAdminP, kCoreInUseP, kCoreOtherPM},
        {kCoreRunAsAdminA, kCoreLogInAsAdminA, kCoreInUseA, kCoreOtherA},
        {kCoreRunAsAdminM, kCoreLogInAsAdminM, kCoreInUseM, kCoreOtherPM},
    };
    // The title fills each pattern's first "%s" and the path the second; the generic texts' third
    // is the system's wording that FamilyText appends.
    return FamilyText(kLayouts[int(layout)], {CoreSaveTitle(kind), relativePath}, code, advice);
}

void ShowFileReadMessage(QObject* owner, const QString& text) {
    // Read messages also come to the foreground and stay on top; write messages carry only the
    // error icon.
    const unsigned flags = MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST;
    // The box is chosen from the finished text, not from the family that produced it, so any text
    // holding the marker gets the 230-unit width.
    if (text.contains(Text(kRunAsAdminMarker)))
        ShowWideMessage(owner, text, Caption(), flags, kReadBoxWidth);
    else
        ShowMessage(owner, text, Caption(), flags);
}

void ShowFileWriteMessage(QObject* owner, const QString& text) {
    // Likewise chosen from the text: any text holding the copy marker gets the 260-unit box.
    if (text.contains(Text(kCopyProgramMarker)))
        ShowWideMessage(owner, text, Caption(), MB_ICONERROR, kWriteBoxWidth);
    else
        ShowMessage(owner, text, Caption(), MB_ICONERROR);
}
