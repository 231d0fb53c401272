// Dialog 137 "生成号码/座号" (398 when appending during an event) and the
// unlucky-number filter 256.
#pragma once

#include <QDialog>

#include "model/records.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

// True (OK) when lines were imported into the working list.
bool ShowNumberDialog(QWidget* owner, ListSettings& settings, EntryList& participants);

class NumberDialog : public QDialog {
    Q_OBJECT
public:
    NumberDialog(QWidget* owner, ListSettings& settings, EntryList& participants, bool append);

    void Generate();  // "生 成"
    void Clear();     // "清空…"
    void Delete();    // "删除(&D)…"
    void Filter();    // "滤除不吉利的号码…"
    void Import();    // "导入"

    QStringList Lines() const;

private:
    void SetLines(const QStringList& lines);

    ListSettings& settings_;
    EntryList& participants_;
    bool append_;
    QListWidget* list_;
    QCheckBox* fixedWidth_;
    QLineEdit* width_;
};
