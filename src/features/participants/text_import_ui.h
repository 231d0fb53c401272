// Dialogs of the pasted-text import: the paste box (136, or 399 when
// appending during an event), the alignment settings (203 / 401) with the
// per-column choice (319).
#pragma once

#include <QDialog>

#include "model/records.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPlainTextEdit;

// Fills (or, during an event, appends to) the working list. True (OK) when
// the list is not empty afterwards.
bool ShowTextImportDialog(QWidget* owner, ListSettings& settings, EntryList& participants);

class TextImportDialog : public QDialog {
    Q_OBJECT
public:
    TextImportDialog(QWidget* owner, ListSettings& settings, EntryList& participants, bool append);
    // "下一步…": alignment, limits, the worker, the results.
    void Next();

private:
    ListSettings& settings_;
    EntryList& participants_;
    bool append_;
    QPlainTextEdit* box_;
};

// The column alignment: first import, or append (shows the stored choices, changes nothing).
class AlignDialog : public QDialog {
    Q_OBJECT
public:
    AlignDialog(QWidget* owner, ListSettings& settings, bool append);
    void accept() override;  // "导 入": stores the choices (first import only)
    void EditRow();          // "修改" or a double click: the mode of the selected column

private:
    void FillRows();
    ListSettings& settings_;
    bool append_;
    int modes_[8] = {};
    QCheckBox* enable_;
    QListWidget* rows_;
    QComboBox* separator_;
};

// The separator choices of the combo box and what each stores.
QStringList SeparatorChoices();
QString SeparatorText(int choice);
int SeparatorChoice(const QString& stored);
