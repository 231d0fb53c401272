// The second-screen help (dialog 451) and the window-position dialog (193).
#pragma once

#include <QDialog>
#include <QRect>

class QCheckBox;
class QLineEdit;

// Texts of the window modes, kept together.
namespace window_texts {
extern const QString kSecondScreenHelpCaption;  // " 第二屏说明"
extern const QString kSecondScreenHelpText;
extern const QString kProjectionModes;           // what the link shows
extern const QString kNoMorePopup;               // "不再弹出"
extern const QString kConfirmNoMorePopup;
extern const QString kNoSecondScreen;
extern const QString kWindowPositionCaption;  // "窗口位置 (窗口化时)"
extern const QString kPrimaryWidth;           // "主屏宽: %1"
extern const QString kPrimaryHeight;          // "主屏高: %1"
extern const QString kNotANumber;
}  // namespace window_texts

// Dialog 451. With withNoMorePopup (opened by Alt+2) it offers "不再弹出";
// ticking it asks first. After exec(), noMorePopup() tells whether OK was
// pressed with the box ticked.
class SecondScreenHelpDialog : public QDialog {
    Q_OBJECT
public:
    SecondScreenHelpDialog(QWidget* parent, bool withNoMorePopup);
    bool noMorePopup() const;

private:
    QCheckBox* noMore_ = nullptr;
};

// Dialog 193: the windowed rectangle and the primary screen's size. OK
// checks the four numbers; rect() is what was typed (not yet clamped).
class WindowPositionDialog : public QDialog {
    Q_OBJECT
public:
    WindowPositionDialog(QWidget* parent, const QRect& windowed, QSize primary);
    QRect rect() const { return rect_; }
    // The figures again (after a DPI change while the dialog is open).
    void Refresh(const QRect& windowed, QSize primary);

    void accept() override;

private:
    QLineEdit* fields_[4] = {};
    class QLabel* primaryWidth_ = nullptr;
    class QLabel* primaryHeight_ = nullptr;
    QRect rect_;
};
