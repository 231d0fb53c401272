#include "shell/stage_window_ui.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QWindow>

#include "model/application.h"
#include "shell/dispatch_ui.h"
#include "engine/stage_hooks.h"
#include "features/stage/edit_mode_ui.h"
#include "features/stage/stage_render_ui.h"
#include "shell/window_modes_ui.h"

// The Application record keeps the program's one pointer to the stage.
StageWindow* MainStage() { return HasApp() ? qobject_cast<StageWindow*>(App().mainWindow) : nullptr; }

StageWindow::StageWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("LotixMain"));
    setWindowTitle(HasApp() ? App().title : QStringLiteral("Lotix抽奖软件 8.2"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled, false);  // no input method on the stage
    setMouseTracking(true);                          // hover look of the draw button
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);  // the right button is handled below
    // The main screen's default colour until the screens paint themselves.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC8, 0x10, 0x1E));
    setPalette(pal);
    if (HasApp()) App().mainWindow = this;
    StageHooks& hooks = Stage();
    hooks.minimizeProgram = [](QWidget* dialog) { MinimizeProgram(dialog); };
    InstallStageRenderer(*this);
}

StageWindow::~StageWindow() {
    if (HasApp() && App().mainWindow == this) App().mainWindow = nullptr;
    // Nothing may call into a window that is gone.
    Stage() = StageHooks{};
}

void StageWindow::Dispatch(int command) { DispatchCommand(*this, command); }

void StageWindow::CloseNow() {
    closingNow_ = true;
    close();
}

void StageWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintStage(*this, painter);
}

void StageWindow::resizeEvent(QResizeEvent*) { OnSizeOrMove(*this, SizeMoveCause::Resize); }

void StageWindow::moveEvent(QMoveEvent*) { OnSizeOrMove(*this, SizeMoveCause::Move); }

void StageWindow::keyPressEvent(QKeyEvent* event) {
    if (!HandleStageKey(*this, event)) QWidget::keyPressEvent(event);
}

void StageWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        AbortEditDrag();  // the menu takes the mouse: a drag cannot go on under it
        raise();
        ShowContextMenu(*this, event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton && StartWindowDrag(event->position().toPoint())) return;
    if (!HandleMouse(event)) QWidget::mousePressEvent(event);
}

// A windowed stage has no caption: the stage itself, off its button, moves it.
bool StageWindow::StartWindowDrag(QPoint pos) {
    if (!HasApp() || App().projection.mode != kWindowed || !windowHandle()) return false;
    if (StageButtonAt(*this, pos)) return false;
    return windowHandle()->startSystemMove();
}

bool StageWindow::HandleMouse(QMouseEvent* event) {
    int command = 0;
    const bool handled = HandleStageMouse(*this, event, &command);
    if (command) Dispatch(command);
    return handled;
}

void StageWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (!HandleMouse(event)) QWidget::mouseReleaseEvent(event);
}

void StageWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!HandleMouse(event)) QWidget::mouseMoveEvent(event);
}

void StageWindow::closeEvent(QCloseEvent* event) {
    if (!closingNow_ && !ConfirmClose(*this)) {
        event->ignore();
        return;
    }
    event->accept();
}

bool StageWindow::event(QEvent* e) {
    // Another window took the mouse: the drag ends where it was, unwritten.
    if (e->type() == QEvent::WindowDeactivate || e->type() == QEvent::Hide) AbortEditDrag();
    // Moved to another screen (a projector of another pixel ratio): laid out anew.
    if (e->type() == QEvent::ScreenChangeInternal) OnSizeOrMove(*this, SizeMoveCause::DpiChange);
    // Tab and Backtab are commands on the stage (music), not focus moves.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(e);
}

void MinimizeProgram(QWidget* dialog) {
    if (StageWindow* stage = MainStage()) stage->showMinimized();
    if (dialog) dialog->window()->showMinimized();
}
