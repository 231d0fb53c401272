#include "files/file_advice.h"

#include "platform/error_codes.h"
#include "platform/permissions.h"

namespace {

constexpr int kReadBoxWidth = 230;
constexpr int kWriteBoxWidth = 260;

}  // namespace

// Done by hand so a path that itself contains "%" or "%1" is shown as it is.
QString FillFileText(const char16_t* pattern, const QList<QString>& args) {
    const QString tpl = QString::fromUtf16(pattern);
    QString out;
    out.reserve(tpl.size() + 256);
    auto next = args.begin();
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

// Linux is treated like the newer Windows: a standard user is told to run
// the program with raised rights; root gets the system's own wording.
Advice AdviceKind() {
    return IsAdministrator(AdminMethod::Membership) ? Advice::None : Advice::RunAsAdmin;
}

QString FileFamilyText(const FileMessageFamily& family, const QList<QString>& args, const FileError& error,
                       Advice advice) {
    const char16_t* pattern = family.other;
    if (error.kind == FileError::Kind::InUse)
        pattern = family.inUse;
    else if (error.kind == FileError::Kind::AccessDenied && advice == Advice::RunAsAdmin)
        pattern = family.runAsAdmin;
    else if (error.kind == FileError::Kind::AccessDenied && advice == Advice::LogInAsAdmin)
        pattern = family.logInAsAdmin;
    if (pattern != family.other) return FillFileText(pattern, args);
    QList<QString> withSystemText = args;
    withSystemText.append(SystemErrorText(error.code));
    return FillFileText(pattern, withSystemText);
}

QString FileFamilyText(const FileMessageFamily& family, const QList<QString>& args, int code, Advice advice) {
    return FileFamilyText(family, args, FileErrorFromCode(code, QString()), advice);
}

int ReadFailureWidth(const FileError& error, Advice advice) {
    return error.kind == FileError::Kind::AccessDenied && advice == Advice::RunAsAdmin ? kReadBoxWidth : 0;
}

int WriteFailureWidth(const FileError& error, Advice advice) {
    return error.kind == FileError::Kind::AccessDenied && advice != Advice::None ? kWriteBoxWidth : 0;
}
