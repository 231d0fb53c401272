// The help menu's own pages: the shortcut-key table (dialog 467), the quick
// start (454), the advanced features (444) and the about box (178).
#pragma once

#include <QDialog>

class QTableWidget;

// Dialog 467: one line per row of ShortcutRows(), in the table 1001.
class ShortcutTableDialog : public QDialog {
    Q_OBJECT
public:
    explicit ShortcutTableDialog(QWidget* parent);
    QTableWidget* table() const { return table_; }

private:
    QTableWidget* table_ = nullptr;
};

// Dialogs 454 and 444: a page of text (control 1001) and OK.
QDialog* NewQuickStartDialog(QWidget* parent);
QDialog* NewAdvancedUsageDialog(QWidget* parent);
// Dialog 178: name, version and the licences of what ships with the program.
QDialog* NewAboutDialog(QWidget* parent);

// Runs the help commands above (modal); false for other commands.
bool RunHelpCommand(QWidget* parent, int command);
bool IsHelpCommand(int command);
