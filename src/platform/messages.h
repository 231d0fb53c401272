// Every prompt of the program goes through ShowMessage. The widget layer
// installs a presenter over QMessageBox; tests install a responder that
// answers and records the messages.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Win32 message-box flag values, kept so call sites read like the texts they
// were written against.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_DEFBUTTON1 = 0x0;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_SETFOREGROUND = 0x10000;
constexpr unsigned MB_TOPMOST = 0x40000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct MessageRequest {
    QObject* owner = nullptr;  // a window; its "windowTitle" property is read where needed
    QString text;              // already normalised
    QString caption;
    unsigned flags = 0;
    int width = 0;  // 0 = automatic; 230 or 260 for the wide box
    int dialogId = 0;  // a dialog of the program's own that stands for this message (0: a message box)
    bool modeless = false;  // a notice: shown without waiting, taking no keys (ShowNotice)
};

using MessagePresenter = std::function<int(const MessageRequest&)>;

// Installs the presenter and returns the previous one.
MessagePresenter SetMessagePresenter(MessagePresenter presenter);

// Trailing spaces and U+3000 go from every line of two or more characters; a
// line made only of them becomes one space. Line breaks are kept.
QString NormalizeMessageText(const QString& text);

int ShowMessage(QObject* owner, const QString& text, const QString& caption, unsigned flags);
// A message that the program shows as one of its own dialogs (dialogId) where
// the presenter knows that dialog, and as a message box elsewhere.
int ShowDialogMessage(QObject* owner, int dialogId, const QString& text, const QString& caption,
                      unsigned flags);
int ShowWideMessage(QObject* owner, const QString& text, const QString& caption, unsigned flags,
                    int width);
// A notice that does not wait for an answer and leaves the keyboard where it
// is: the stage keeps taking its keys while the operator reads it.
void ShowNotice(QObject* owner, const QString& text, const QString& caption, unsigned flags);
