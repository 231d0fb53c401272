// The one driver of modal windows in tests: dialogs, message boxes, file
// dialogs and popup menus, whose exec() blocks the test until someone acts.
//
//   ModalScript script;                          // a local of the test function
//   script.on("awardSettingsDialog", [](QDialog* d) { ... })   // by objectName, in order
//         .click("awardEditDialog", "okButton")                 // press a button by its name
//         .onNext<QMessageBox>([](QMessageBox* b) { ... });  // by type, any name
//   RunTheFlow();
//   QVERIFY(script.finished());
//
// Each step waits for its window to become the active popup or modal window
// and then acts on it; steps run in order, and a step may open the next
// window (a nested loop). The current test fails, at the line that created
// the script, when steps are left unused at its end, and when a window no
// step expects stays open longer than the patience (it is then closed, so the
// test ends instead of hanging).
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>
#include <source_location>

#include "support/controls.h"

class ModalScript {
public:
    explicit ModalScript(std::source_location where = std::source_location::current()) : where_(where) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    ~ModalScript() {
        timer_.stop();
        if (!steps_.empty() && !QTest::currentTestFailed()) Fail("never shown: " + steps_.front().what);
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // The dialog with that objectName ("awardSettingsDialog").
    ModalScript& on(const QString& name, std::function<void(QDialog*)> action) {
        return Add(
            name, [name](QWidget* w) { return qobject_cast<QDialog*>(w) && w->objectName() == name; },
            [action = std::move(action)](QWidget* w) { action(static_cast<QDialog*>(w)); });
    }
    // The next window of type W (a QMessageBox, a QFileDialog, a QMenu), whatever its name.
    template <class W>
    ModalScript& onNext(std::function<void(W*)> action) {
        return Add(
            QString::fromLatin1(W::staticMetaObject.className()),
            [](QWidget* w) { return qobject_cast<W*>(w) != nullptr; },
            [action = std::move(action)](QWidget* w) { action(static_cast<W*>(w)); });
    }
    // Clicks the button with that control id in the dialog of that name.
    ModalScript& click(const QString& name, int id) {
        return on(name, [id](QDialog* d) {
            if (auto* b = ControlById<QPushButton>(d, id)) b->click();
        });
    }
    // Clicks the button of that objectName ("okButton") in the dialog of that name.
    ModalScript& click(const QString& name, const char* button) {
        return on(name, [button = QString::fromUtf8(button)](QDialog* d) {
            if (auto* b = ControlNamed<QPushButton>(d, button)) b->click();
        });
    }
    // How long a window that no step expects may stay open.
    void setPatience(int ms) { patienceMs_ = ms; }
    bool finished() const { return steps_.empty(); }

private:
    struct Step {
        QString what;
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> action;
    };
    ModalScript& Add(QString what, std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> action) {
        steps_.push_back({std::move(what), std::move(matches), std::move(action)});
        return *this;
    }
    void Fail(const QString& message) const {
        QTest::qFail(qPrintable(message), where_.file_name(), int(where_.line()));
    }
    static QWidget* ActiveWindow() {
        QWidget* w = QApplication::activePopupWidget();
        if (!w) w = QApplication::activeModalWidget();
        return w && w->isVisible() ? w : nullptr;
    }
    static QString Describe(QWidget* w) {
        return QStringLiteral("%1 \"%2\" (%3)")
            .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), w->windowTitle());
    }
    static void Close(QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w)) d->done(QDialog::Rejected);
        else w->close();
    }
    void Poll() {
        // A failed check leaves its windows open: close them so the test ends.
        if (QTest::currentTestFailed()) {
            steps_.clear();
            if (QWidget* w = ActiveWindow()) Close(w);
            return;
        }
        if (busy_) return;
        QWidget* active = ActiveWindow();
        if (!active) {
            stalled_ = nullptr;
            return;
        }
        if (!steps_.empty() && steps_.front().matches(active)) {
            Step step = std::move(steps_.front());
            steps_.pop_front();
            stalled_ = nullptr;
            busy_ = true;  // the action may open a nested modal loop
            QTimer::singleShot(0, active, [this, alive = std::weak_ptr<int>(alive_), active,
                                           action = std::move(step.action)] {
                if (alive.expired()) return;
                busy_ = false;
                action(active);
            });
            return;
        }
        // The test itself may be about to act on this window: give it time.
        if (active != stalled_) {
            stalled_ = active;
            stallClock_.start();
            return;
        }
        if (stallClock_.elapsed() < patienceMs_) return;
        Fail("unexpected window " + Describe(active) +
             (steps_.empty() ? QString() : ", waiting for " + steps_.front().what));
        Close(active);
    }

    std::source_location where_;
    std::deque<Step> steps_;
    QTimer timer_;
    bool busy_ = false;
    QPointer<QWidget> stalled_;
    QElapsedTimer stallClock_;
    int patienceMs_ = 60000;  // a self-closing progress dialog may take a while under load
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};
