// The stage: one borderless, topmost window ("LotixMain") that the audience
// sees. It owns no logic of its own: keys, commands and the right
// button go to the dispatcher; painting and the mouse on the stage go to the
// screen renderer.
#pragma once

#include <QHash>
#include <QWidget>

class StageWindow : public QWidget {
    Q_OBJECT
public:
    explicit StageWindow(QWidget* parent = nullptr);
    ~StageWindow() override;

    // One entry for every numbered command (menus, keys, buttons).
    void Dispatch(int command);
    // Closes without asking (shutdown).
    void CloseNow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool HandleMouse(QMouseEvent* event);
    bool StartWindowDrag(QPoint pos);

    bool closingNow_ = false;
};

// The stage window of the running program, or nullptr.
StageWindow* MainStage();

// Minimises the stage (command 32802, the "最小化软件" links, and before an
// outside program or page opens over a full-screen stage), and the dialog
// that asked, if any.
void MinimizeProgram(QWidget* dialog = nullptr);
