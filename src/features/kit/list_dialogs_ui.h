// Pieces the list and award dialogs share: prompts with the program's
// caption, focusing a refused field, the progress dialog of the import
// workers, the read-only line-list dialogs (dropped duplicates, uneven
// lengths, rejected lines) and small builders for labelled controls.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

#include "features/kit/field_check.h"
#include "features/kit/import_worker.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// ShowMessage with the program's title as caption.
int Warn(QWidget* owner, const QString& text);
void Inform(QWidget* owner, const QString& text);
bool AskYesNo(QWidget* owner, const QString& text, bool defaultNo = false, bool warning = false);

// Shows a refusal and puts the focus, with its text selected, on the field.
void ShowFieldError(QWidget* dialog, const FieldError& error);
// The dialog's child of that objectName (nullptr when absent).
template <class T = QWidget>
T* Control(QWidget* dialog, const QString& name) {
    return dialog->findChild<T*>(name);
}

// Controls are named for screen readers here, once: a button or link by its
// text, any other control by the label made for it.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text);
QLabel* MakeLabel(QWidget* parent, const QString& text, const QString& name = {});
// A label that names control (see LabelControl in platform/fields_ui.h).
QLabel* MakeLabel(QWidget* parent, const QString& text, QWidget* control);
QLineEdit* MakeEdit(QWidget* parent, const QString& name, const QString& text = {});
// One row of a form: the label naming control in column 0, control spanning
// span columns from 1, and a hint after it (also read as its description).
class QGridLayout;
QLabel* AddFormRow(QGridLayout* grid, int row, const QString& label, QWidget* control, const QString& hint = {},
                   int span = 1);
// A link label that runs action when clicked, or on Enter or Space.
QLabel* MakeActionLink(QWidget* parent, const QString& name, const QString& text, std::function<void()> action);
// A link label that shows an information text when clicked.
QLabel* MakeInfoLink(QWidget* parent, const QString& name, const QString& text, const QString& info);

// The right-aligned closing row: OK (the default button) and Cancel, wired to
// the dialog's accept and reject.
class QHBoxLayout;
QHBoxLayout* MakeOkCancelRow(QDialog* dialog, const QString& okText, const QString& cancelText = QStringLiteral("取消"));


// The percent bar of a running import and its cancel.
class ImportProgressDialog : public QDialog {
    Q_OBJECT
public:
    ImportProgressDialog(QWidget* owner, const QString& name, std::function<bool()> finished,
                         std::function<int()> percent, std::function<void()> cancel);

    void reject() override;  // cancels; the dialog ends when the worker has

private:
    void Poll();

    std::function<bool()> finished_;
    std::function<int()> percent_;
    std::function<void()> cancel_;
    QProgressBar* bar_;
    QTimer* timer_;
};

// Runs job on a worker thread behind the progress dialog; returns its result
// once the worker has ended.
template <class Result>
Result RunWithProgress(QWidget* owner, const QString& dialogName, std::function<Result(ImportProgress&)> job, int steps) {
    ImportWorker<Result> worker;
    ImportProgressDialog dialog(
        owner, dialogName, [&worker] { return worker.Finished(); }, [&worker] { return worker.Percent(); },
        [&worker] { worker.Cancel(); });
    worker.Start(std::move(job), steps);
    dialog.exec();
    return worker.Take();
}

// Rows of these lists are never dragged: the first drag of a press over
// viewport shows hint (how to choose several rows) over owner instead.
void ShowHintOnRowDrag(QWidget* viewport, QWidget* owner, const QString& hint);

// A static explanation with a close button.
void ShowExplanation(QWidget* owner, const QString& dialogName, const QString& title, const QString& text);

// Lines dropped as duplicates (the number generator shows its own dialog name).
void ShowDroppedDuplicates(QWidget* owner, const QStringList& lines,
                           const QString& dialogName = QStringLiteral("droppedDuplicatesDialog"));
// Entries much wider than the rest, how big the names come out
// on the stage (sizes), and the choice to size the names by the others and
// shrink only the long entries (offered when canChange). Returns the choice
// as the dialog was closed.
bool ShowOverlongEntries(QWidget* owner, const QStringList& lines, const QString& sizes = {},
                         bool byOthers = false, bool canChange = false);
// Lines with more columns than the list has.
void ShowRejectedLines(QWidget* owner, const QStringList& lines, int allowedColumns);
