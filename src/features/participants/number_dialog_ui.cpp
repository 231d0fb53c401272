/*
 * Dialog that builds a list of numbers or seats and imports it as participants. The fields are
 * checked into a NumberRange; Generate appends lines to the list widget, which Clear, Delete and
 * the unlucky-number filter then edit. Import hands the lines to RunNumberImport behind a progress
 * dialog, and ApplyNumberImport writes the result into the settings and the participant list. Once
 * the event has started the dialog appends to the existing entries and caps the total at
 * kMaxParticipants. The list widget is the only store of lines; Lines copies them out and SetLines
 * puts them back.
 */
#include "features/participants/number_dialog_ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/application.h"
#include "platform/messages.h"
#include "platform/trim_text.h"
#include "features/kit/list_dialogs_ui.h"
#include "features/participants/number_gen.h"

namespace {

const QString kBoxFull = QStringLiteral("最多生成 8 万条, 已达 8 万条\n ");
const QString kSeatsHelp = QStringLiteral(
    "生成多次，例如：\n\n第 1 次：01排01列、01排02列、01排03列…\n第 2 次：02排01列、02排02列、02排03列…\n…");
const QString kMultiSelectHelp = QStringLiteral(
    "选多行：\n按住 Ctrl 键逐个点选，或按住 Shift 键点选一段。\n\n\n ");

// The unlucky-number filter. Returns false when cancelled.
bool RunFilterDialog(QWidget* owner, QStringList& lines) {
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("numberFilterDialog"));
    dialog.setWindowTitle(QStringLiteral("滤除不吉利的号码"));
    auto* layout = new QVBoxLayout(&dialog);
    QLineEdit* text = MakeEdit(&dialog, QStringLiteral("filterTextEdit"));
    layout->addWidget(MakeLabel(&dialog, QStringLiteral("滤除含下列子串的号码"), text));
    // The substring to filter out is at most 15 characters.
    text->setMaxLength(15);
    layout->addWidget(text);
    auto* atEnd = new QRadioButton(QStringLiteral("号码末尾"), &dialog);
    atEnd->setObjectName(QStringLiteral("atEndOption"));
    atEnd->setChecked(true);
    auto* anywhere = new QRadioButton(QStringLiteral("任意位置"), &dialog);
    anywhere->setObjectName(QStringLiteral("anywhereOption"));
    auto* where = new QHBoxLayout;
    where->addWidget(atEnd);
    where->addWidget(anywhere);
    layout->addLayout(where);
    layout->addWidget(MakeLabel(&dialog, QStringLiteral("多个子串? 分多次滤除")));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = MakeButton(&dialog, QStringLiteral("okButton"), QStringLiteral("确定"));
    ok->setDefault(true);
    QPushButton* cancel = MakeButton(&dialog, QStringLiteral("cancelButton"), QStringLiteral("取消"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Checks the input, filters and closes; each refusal leaves the dialog open.
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        const QString unlucky = TrimText(text->text());
        // Trimmed text that is empty is refused on its own field.
        if (unlucky.isEmpty()) {
            ShowFieldError(&dialog, Refuse(QStringLiteral("filterTextEdit"), QStringLiteral("请输入要滤除的子串，例如 4")));
            return;
        }
        // An empty list is reported without closing, so the operator can still cancel.
        if (lines.isEmpty()) {
            Inform(&dialog, QStringLiteral("列表中还没有号码，请先生成。"));
            return;
        }
        const bool any = anywhere->isChecked();
        // FilterUnlucky drops matching lines from lines and returns how many; any chooses anywhere
        // in the number or only at its end.
        const int removed = FilterUnlucky(lines, unlucky, any);
        Inform(&dialog, FilterResultText(removed, unlucky, any));
        dialog.accept();
    });
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

NumberDialog::NumberDialog(QWidget* owner, ListSettings& settings, EntryList& participants, bool append)
    : QDialog(owner), settings_(settings), participants_(participants), append_(append) {
    setObjectName(append ? QStringLiteral("midEventNumberDialog") : QStringLiteral("numberDialog"));
    setWindowTitle(append ? QStringLiteral("中途加名单 (号码/座号)") : QStringLiteral("生成号码/座号"));
    // A default NumberFields supplies each field's starting text.
    const NumberFields defaults;

    auto* fields = new QGridLayout;
    int row = 0;
    // Each field takes the next grid row; row is left on the row after the last one.
    auto addField = [&](const QString& label, const QString& name, const QString& text) {
        QLineEdit* edit = MakeEdit(this, name, text);
        AddFormRow(fields, row++, label, edit, {}, 2);
        return edit;
    };
    addField(QStringLiteral("最小号码："), kNumberSmallest, defaults.smallest);
    addField(QStringLiteral("最大号码："), kNumberLargest, defaults.largest);
    addField(QStringLiteral("号码间隔："), kNumberStep, defaults.step);
    addField(QStringLiteral("号码前缀："), kNumberPrefix, defaults.prefix);
    addField(QStringLiteral("号码后缀："), kNumberSuffix, defaults.suffix);
    fixedWidth_ = new QCheckBox(QStringLiteral("号码等宽"), this);
    fixedWidth_->setObjectName(QStringLiteral("fixedWidthCheck"));
    fixedWidth_->setChecked(defaults.fixedWidth);
    fields->addWidget(fixedWidth_, row, 0);
    width_ = MakeEdit(this, kNumberWidth, defaults.width);
    width_->setMaximumWidth(60);
    // The edit gets an accessible name of its own.
    width_->setAccessibleName(QStringLiteral("号码位数"));  // its label "位" says nothing alone
    fields->addWidget(width_, row, 1);
    fields->addWidget(MakeLabel(this, QStringLiteral("位")), row++, 2);
    // The digit count can be edited only while fixed width is checked.
    connect(fixedWidth_, &QCheckBox::toggled, width_, &QLineEdit::setEnabled);

    auto* actions = new QVBoxLayout;
    QPushButton* generate = MakeButton(this, QStringLiteral("generateNumbersButton"), QStringLiteral("生 成"));
    QPushButton* clear = MakeButton(this, QStringLiteral("clearNumbersButton"), QStringLiteral("清空…"));
    QPushButton* remove = MakeButton(this, QStringLiteral("deleteNumbersButton"), QStringLiteral("删除(&D)…"));
    QPushButton* filter = MakeButton(this, QStringLiteral("filterNumbersButton"), QStringLiteral("滤除不吉利的号码…"));
    for (QPushButton* b : {generate, clear, remove, filter}) actions->addWidget(b);
    actions->addWidget(MakeInfoLink(this, QStringLiteral("seatsHelpLink"), QStringLiteral("几排几列"), kSeatsHelp));
    actions->addWidget(MakeInfoLink(this, QStringLiteral("multiSelectLink"), QStringLiteral("间隔选多行"), kMultiSelectHelp));
    actions->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(actions);

    auto* right = new QVBoxLayout;
    list_ = new QListWidget(this);
    right->addWidget(MakeLabel(this, QStringLiteral("号码/座号："), list_));
    list_->setObjectName(QStringLiteral("numberList"));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Uniform item sizes keep a long list of numbers quick to lay out.
    list_->setUniformItemSizes(true);
    list_->setMinimumSize(220, 360);
    right->addWidget(list_, 1);

    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* import = MakeButton(this, QStringLiteral("okButton"), QStringLiteral("导入"));
    QPushButton* cancel = MakeButton(this, QStringLiteral("cancelButton"), QStringLiteral("取消"));
    buttons->addWidget(import);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(generate, &QPushButton::clicked, this, &NumberDialog::Generate);
    connect(clear, &QPushButton::clicked, this, &NumberDialog::Clear);
    connect(remove, &QPushButton::clicked, this, &NumberDialog::Delete);
    connect(filter, &QPushButton::clicked, this, &NumberDialog::Filter);
    connect(import, &QPushButton::clicked, this, &NumberDialog::Import);
    connect(cancel, &QPushButton::clicked, this, &NumberDialog::reject);
    // Enter generates; import needs its own button.
    generate->setDefault(true);
}

// Copies the texts so the filter and the import work on a plain list.
QStringList NumberDialog::Lines() const {
    QStringList lines;
    lines.reserve(list_->count());
    for (int i = 0; i < list_->count(); ++i) lines << list_->item(i)->text();
    return lines;
}

void NumberDialog::SetLines(const QStringList& lines) {
    // Replaces the whole list in one pass, so selections are gone afterwards.
    list_->clear();
    list_->addItems(lines);
}

void NumberDialog::Generate() {
    const int before = list_->count();
    // A full list is refused before the fields are read.
    if (before >= kMaxParticipants) {
        Warn(this, kBoxFull);
        return;
    }
    NumberFields fields;
    fields.smallest = Control<QLineEdit>(this, kNumberSmallest)->text();
    fields.largest = Control<QLineEdit>(this, kNumberLargest)->text();
    fields.step = Control<QLineEdit>(this, kNumberStep)->text();
    fields.prefix = Control<QLineEdit>(this, kNumberPrefix)->text();
    fields.suffix = Control<QLineEdit>(this, kNumberSuffix)->text();
    fields.fixedWidth = fixedWidth_->isChecked();
    fields.width = width_->text();
    NumberRange range;
    // On success CheckNumberFields fills range; otherwise the error names the field that is shown.
    if (FieldError e = CheckNumberFields(fields, &range)) {
        ShowFieldError(this, e);
        return;
    }
    // Only the lines added now end up selected.
    list_->clearSelection();
    // GenerateNumbers is told how many lines exist so it can stop at the limit.
    const NumberRun run = GenerateNumbers(range, before);
    list_->addItems(run.lines);
    if (list_->count() > before) {
        // One range: selecting item by item is quadratic in a long list.
        const QItemSelection added(list_->model()->index(before, 0), list_->model()->index(list_->count() - 1, 0));
        list_->selectionModel()->select(added, QItemSelectionModel::Select);
        // Scrolling to the end and then back to five lines above the first new one shows the new
        // block's start with a little context: with 100 lines before, item 95.
        list_->scrollToItem(list_->item(list_->count() - 1));
        list_->scrollToItem(list_->item(std::max(0, before - 5)));
    }
    // The warning tells a first generation from one that only filled the room left.
    if (run.limitReached) {
        Warn(this, before == 0
                       ? QStringLiteral("最多生成 8 万条，本次只生成了前 %1 条。\n ").arg(run.lines.size())
                       : QStringLiteral("最多生成 8 万条：本次只能再生成 %1 条 (之前已有 %2 条)。\n ")
                             .arg(run.lines.size())
                             .arg(before));
    }
}

void NumberDialog::Clear() {
    // An empty list needs no question.
    if (list_->count() == 0) return;
    if (AskYesNo(this, QStringLiteral("确定清空全部 %1 行？").arg(list_->count()))) list_->clear();
}

void NumberDialog::Delete() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        Inform(this, QStringLiteral("请先选中要删除的行。\n\n(按住 Ctrl 或 Shift 可选多行)"));
        return;
    }
    if (!AskYesNo(this, QStringLiteral("确定删除选中的 %1 行？").arg(selected.size()))) return;
    // The unselected lines are collected and set back in one go rather than removing items one by
    // one.
    QStringList kept;
    for (int i = 0; i < list_->count(); ++i)
        if (!list_->item(i)->isSelected()) kept << list_->item(i)->text();
    SetLines(kept);
}

void NumberDialog::Filter() {
    // The filter works on a copy, which replaces the list only when the filter dialog is accepted.
    QStringList lines = Lines();
    if (RunFilterDialog(this, lines)) SetLines(lines);
}

void NumberDialog::Import() {
    QStringList lines = Lines();
    const int current = static_cast<int>(participants_.size());
    // Only appending counts the participants already there; with current entries, the room is
    // kMaxParticipants less current, never below zero.
    if (append_ && lines.size() > kMaxParticipants - current) {
        const int room = std::max(0, kMaxParticipants - current);
        if (!AskYesNo(this,
                      QStringLiteral("名单总数不可超过 8 万条。\n\n现有 %1 条，还可追加 %2 条。\n\n只追加前 %2 行？")
                          .arg(current).arg(room),
                      true, true))
            return;
        // On Yes only the first room lines are kept; a room of zero leaves none, which the check
        // below reports.
        lines = lines.mid(0, room);
    }
    if (lines.isEmpty()) {
        Inform(this, QStringLiteral("没有可导入的号码，请先生成。"));
        return;
    }
    NumberImportJob job;
    job.lines = lines;
    job.append = append_;
    if (append_) {
        // The existing entries and the stored longest line go into the job, because the import
        // runs on a copy of it.
        job.existing = participants_;
        job.storedLongest = FixedText(settings_.longestLine);
    }
    const NumberImportResult result = RunWithProgress<NumberImportResult>(
        this, QStringLiteral("numberImportProgressDialog"), [job](ImportProgress& p) { return RunNumberImport(job, p); }, static_cast<int>(lines.size()));
    // A zero code ends without a message and leaves the dialog open; a negative one carries the
    // error.
    if (result.code == 0) return;
    if (result.code < 0) {
        Warn(this, result.error);
        return;
    }
    // Settings and participants change only after a successful run.
    ApplyNumberImport(job, result, settings_, participants_);
    if (!result.notice.isEmpty()) Warn(this, result.notice);
    if (!result.duplicates.isEmpty()) ShowDroppedDuplicates(this, result.duplicates, QStringLiteral("droppedNumbersDialog"));
    accept();
}

bool ShowNumberDialog(QWidget* owner, ListSettings& settings, EntryList& participants) {
    // Append mode follows whether the event has started.
    NumberDialog dialog(owner, settings, participants, App().eventStarted != 0);
    return dialog.exec() == QDialog::Accepted;
}
