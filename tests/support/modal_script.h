// Drives modal dialogs in tests: each step waits for the dialog of that
// objectName to become the active modal window and acts on it. Steps run in
// order; steps left unused fail the test when the script is destroyed.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>

class ModalScript {
public:
    ModalScript() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    ~ModalScript() {
        timer_.stop();
        if (!steps_.empty() && !QTest::currentTestFailed()) QTest::qFail(qPrintable("dialog never shown: " + steps_.front().name), __FILE__, __LINE__);
    }

    ModalScript& on(const QString& name, std::function<void(QDialog*)> action) {
        steps_.push_back({name, std::move(action)});
        return *this;
    }
    // Clicks the button with that control id.
    ModalScript& click(const QString& name, int id) {
        return on(name, [id](QDialog* d) {
            auto* b = d->findChild<QPushButton*>(QString::number(id));
            if (!b) QTest::qFail("button missing", __FILE__, __LINE__);
            else b->click();
        });
    }
    bool finished() const { return steps_.empty(); }

private:
    struct Step {
        QString name;
        std::function<void(QDialog*)> action;
    };
    void Poll() {
        // A failed check inside an action leaves its dialogs open: close them
        // so the test ends instead of waiting for its timeout.
        if (QTest::currentTestFailed()) {
            steps_.clear();
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (auto* d = qobject_cast<QDialog*>(modal)) d->done(QDialog::Rejected);
                else modal->close();
            }
            return;
        }
        if (steps_.empty() || busy_) return;
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog->objectName() != steps_.front().name) return;
        Step step = std::move(steps_.front());
        steps_.pop_front();
        busy_ = true;  // an action may open a nested modal loop
        QTimer::singleShot(0, dialog, [this, dialog, action = std::move(step.action)] {
            busy_ = false;
            action(dialog);
        });
    }
    std::deque<Step> steps_;
    QTimer timer_;
    bool busy_ = false;
};
