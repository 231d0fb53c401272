// SIGTERM (the session's end, a shutdown, `kill`) ends the program the way
// Ctrl+Q does, instead of killing it where it stands. Every change is saved
// when it is made, so the end only closes: an open dialog is left as on
// Cancel, unsaved appearance edits as on Esc.
#pragma once

#include <QObject>

class QSocketNotifier;

class TerminationWatch : public QObject {
    Q_OBJECT
public:
    // Installs the handler of SIGTERM for as long as the watch lives.
    explicit TerminationWatch(QObject* parent = nullptr);
    ~TerminationWatch() override;

signals:
    void requested();

private:
    QSocketNotifier* notifier_ = nullptr;
};
