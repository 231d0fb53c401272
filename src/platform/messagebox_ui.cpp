/*
 * Builds QMessageBox dialogs from MessageRequest values and presents them. PresentMessageBox is
 * the installed presenter: it logs instead when there is no widget application, forwards calls
 * from other threads to the user-interface thread, shows modeless notices through ShowNoticeBox,
 * and otherwise builds a box with CreateMessageBox and runs it with ExecMessageBox. Answers travel
 * as dynamic properties: each button carries its id, and the box carries the Esc answer and
 * whether Esc may close it, which Box reads while handling keys and close requests.
 */
#include "platform/messagebox_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QThread>

namespace {

const char kAnswerProperty[] = "lotixAnswer";
const char kEscapeProperty[] = "lotixEscapeAnswer";
const char kEscapeClosesProperty[] = "lotixEscapeCloses";

// A box that can refuse Esc and the window's close button: Yes/No questions
// must be answered.
class Box : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Swallowing the Cancel key here stops QMessageBox from pressing an escape button or
        // rejecting the dialog when the layout forbids Esc.
        if (!property(kEscapeClosesProperty).toBool() && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        // Ignoring the close event keeps the window open when its title-bar close button is used
        // on a box that must be answered.
        if (!property(kEscapeClosesProperty).toBool()) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

QString ButtonText(int id) {
    switch (id) {
        case IDCANCEL:
            return QStringLiteral("取消");
        case IDYES:
            return QStringLiteral("是(&Y)");
        case IDNO:
            return QStringLiteral("否(&N)");
        default:
            return QStringLiteral("确定");
    }
}

QMessageBox::ButtonRole ButtonRole(int id) {
    switch (id) {
        case IDCANCEL:
            return QMessageBox::RejectRole;
        case IDYES:
            return QMessageBox::YesRole;
        case IDNO:
            return QMessageBox::NoRole;
        default:
            return QMessageBox::AcceptRole;
    }
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QString DisplayText(const QString& text) {
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

}  // namespace

void ShowNoticeBox(const MessageRequest& request) {
    QMessageBox* box = CreateMessageBox(request);
    box->setWindowModality(Qt::NonModal);
    // The keys stay with the window that has them (the stage).
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, box, &QObject::deleteLater);
    box->adjustSize();
    // In the bottom right corner of the operator's screen: over a full-screen
    // stage it hides the least of what the audience sees.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize size = box->sizeHint();
        // The hint after adjustSize is the box's final size, so its bottom-right corner lands 24
        // pixels left of and 48 pixels above the corner of the available area.
        box->move(area.right() - size.width() - 24, area.bottom() - size.height() - 48);
    }
    box->show();
}

int DialogUnitsToPixels(int dialogUnits, int averageCharWidth) {
    // Adding 2 before dividing by 4 rounds to the nearest pixel: 230 units at an average width of
    // 7 give (1610 + 2) / 4 = 403.
    return (dialogUnits * averageCharWidth + 2) / 4;
}

QMessageBox* CreateMessageBox(const MessageRequest& request) {
    const MessageBoxLayout layout = LayoutForFlags(request.flags);
    auto* box = new Box(qobject_cast<QWidget*>(request.owner));
    box->setWindowTitle(request.caption);
    box->setTextFormat(Qt::PlainText);
    box->setText(DisplayText(request.text));
    box->setIcon(BoxIcon(layout.icon));
    box->setProperty(kEscapeClosesProperty, layout.escapeCloses);
    box->setProperty(kEscapeProperty, layout.escapeAnswer);
    if (layout.topmost) box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Buttons are added in the layout's order, and the default and escape buttons are marked as
    // their ids come up; no escape button is set when Esc may not close the box.
    for (int id : layout.buttons) {
        QPushButton* button = box->addButton(ButtonText(id), ButtonRole(id));
        button->setProperty(kAnswerProperty, id);
        if (id == layout.defaultButton) box->setDefaultButton(button);
        if (layout.escapeCloses && id == layout.escapeAnswer) box->setEscapeButton(button);
    }
    if (request.width > 0) {
        // The minimum width goes on QMessageBox's own text label, found by its object name; if no
        // such label is found, the width request has no effect.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            const int average = QFontMetrics(label->font()).averageCharWidth();
            label->setMinimumWidth(DialogUnitsToPixels(request.width, average));
        }
    }
    return box;
}

int ExecMessageBox(QMessageBox* box) {
    box->exec();
    if (QAbstractButton* clicked = box->clickedButton()) {
        const QVariant id = clicked->property(kAnswerProperty);
        if (id.isValid()) return id.toInt();
    }
    // No clicked button means the box was closed without one, so the stored Esc answer is
    // returned.
    return box->property(kEscapeProperty).toInt();
}

int PresentMessageBox(const MessageRequest& request) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s: %s", qUtf8Printable(request.caption), qUtf8Printable(request.text));
        // Without a widget application no box can be shown, so the text is logged and the layout's
        // Esc answer is taken.
        return LayoutForFlags(request.flags).escapeAnswer;
    }
    if (QThread::currentThread() != qApp->thread()) {
        int answer = IDCANCEL;
        // The call blocks this thread until the user-interface thread has run the same function
        // and written its result into answer; request stays valid because this frame waits.
        QMetaObject::invokeMethod(
            qApp, [&request] { return PresentMessageBox(request); }, Qt::BlockingQueuedConnection,
            &answer);
        return answer;
    }
    if (request.modeless) {
        ShowNoticeBox(request);
        return IDOK;
    }
    if (request.flags & MB_SETFOREGROUND) {
        if (auto* owner = qobject_cast<QWidget*>(request.owner)) {
            owner->window()->raise();
            owner->window()->activateWindow();
        }
    }
    QMessageBox* box = CreateMessageBox(request);
    const int answer = ExecMessageBox(box);
    delete box;
    return answer;
}

void InstallMessageBoxPresenter() { SetMessagePresenter(PresentMessageBox); }
