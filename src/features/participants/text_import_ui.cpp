/*
 * Runs the pasted-text import through two modal dialogs. The paste box collects the text. Its Next
 * step first opens the alignment dialog, which on a first import writes the chosen column modes
 * and separator into the shared settings before any line is read. Next then splits the box into
 * lines, offers to blank a header line, trims the line count to the import limit and warns about
 * overlong lines. It then copies everything into a TextImportJob and runs RunTextImport behind a
 * progress dialog. Only a successful result reaches the list. In append mode the alignment dialog
 * shows the stored layout and writes nothing.
 */
#include "features/participants/text_import_ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/application.h"
#include "platform/messages.h"
#include "engine/stage_hooks.h"
#include "platform/paste_filter_ui.h"
#include "features/kit/list_dialogs_ui.h"
#include "features/participants/text_import.h"
#include "model/list_sizing.h"
#include "platform/trim_text.h"

namespace {

const QString kAlignHint = QStringLiteral("关于对齐：\n通过 {下一步} 按钮对齐，不要自己增删空白 !  \n\n\n ");
const QString kHelpSpreadsheet = QStringLiteral(
    "从Excel、WPS表格复制：\n选中表格中的名单区域 > Ctrl+C 复制 > 在输入框中 Ctrl+V 粘贴。\n"
    "多列名单的列之间自动以 Tab 分隔，导入时可对齐。");
const QString kHelpColumns = QStringLiteral(
    "1. 输入框支持多列：\n    列与列之间以 Tab 分隔 (从表格复制时自动带 Tab)，最多 8 列。\n\n"
    "2. 列对齐：\n    导入时用空格填补较短的列，使各列对齐；列之间的 Tab 换成所选的分隔符。");
const QString kHelpWord = QStringLiteral("Word、网页中的表格：\n选中表格 > 复制 > 粘贴到输入框，列之间自动以 Tab 分隔。");
const QString kHelpPdf = QStringLiteral("PDF 中的表格：\n先复制到 Excel 或 WPS 表格中整理好，再从表格复制过来。");
const QString kHelpManyPerLine = QStringLiteral(
    "多条名单在一行怎么办：\n先粘贴到 Excel 或 WPS 表格，用 {分列} 功能拆成一列，再复制过来。");
const QString kHelpDigits = QStringLiteral(
    "隐藏/替换号码位：\n参选名单对话框 > 高级 > 隐藏/替换号码位。");

const char* const kModeNames[] = {"左对齐", "右对齐", "两端对齐"};

// Label of one row in the alignment list, with the column numbered from 1. A mode outside 0..2 is
// shown by the nearest name, so mode 5 reads as the both-ends mode.
QString RowText(int column, int mode) {
    return QStringLiteral("第%1列: %2").arg(column + 1).arg(QString::fromUtf8(kModeNames[std::clamp(mode, 0, 2)]));
}

}  // namespace

// These are the combo box items in index order. SeparatorText maps each index to the text it
// stores, so the two lists must keep the same five entries in the same order.
QStringList SeparatorChoices() {
    return {QStringLiteral("一个空格"), QStringLiteral("两个空格"), QStringLiteral("-"), QStringLiteral("/"),
            QStringLiteral("_")};
}

// Stored separator for a combo index. An index outside 0..4, such as -1 from a combo with no
// current item, is clamped to the nearest end.
QString SeparatorText(int choice) {
    static const QString kStored[] = {QStringLiteral(" "), QStringLiteral("  "), QStringLiteral("-"),
                                      QStringLiteral("/"), QStringLiteral("_")};
    return kStored[std::clamp(choice, 0, 4)];
}

// Reverse of SeparatorText, found by exact string comparison. Any stored text that is not one of
// the five maps to choice 0, the single space.
int SeparatorChoice(const QString& stored) {
    for (int i = 0; i < 5; ++i)
        if (SeparatorText(i) == stored) return i;
    return 0;
}

// --- a column's mode ---------------------------------------------------------------

namespace {
// Modal chooser for one column. Each radio button's group id equals its mode value, so checkedId
// is the chosen mode. A cancel returns the mode passed in. So does a run with no button checked,
// which happens when that mode was outside 0..2 and the user picked nothing.
int ChooseColumnMode(QWidget* owner, int column, int mode) {
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("columnModeDialog"));
    dialog.setWindowTitle(QStringLiteral("列对齐"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(MakeLabel(&dialog, QStringLiteral("第%1列：").arg(column + 1)));
    auto* group = new QButtonGroup(&dialog);
    const QString texts[] = {QStringLiteral("左对齐    (右补空格)"), QStringLiteral("右对齐    (左补空格)"),
                             QStringLiteral("两端对齐  (中补空格)")};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(texts[i], &dialog);
        radio->setObjectName(QStringLiteral("mode%1Option").arg(i));
        radio->setChecked(i == mode);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    layout->addLayout(MakeOkCancelRow(&dialog, QStringLiteral("确定")));
    if (dialog.exec() != QDialog::Accepted) return mode;
    return group->checkedId() < 0 ? mode : group->checkedId();
}
}  // namespace

// --- column alignment ---------------------------------------------------------

AlignDialog::AlignDialog(QWidget* owner, ListSettings& settings, bool append)
    : QDialog(owner), settings_(settings), append_(append) {
    setObjectName(append ? QStringLiteral("midEventColumnAlignDialog") : QStringLiteral("columnAlignDialog"));
    setWindowTitle(append ? QStringLiteral("列对齐设置") : QStringLiteral("列对齐"));
    // The dialog edits a copy of the stored modes. EditRow changes reach the settings only when
    // accept runs, and only on a first import.
    std::copy(std::begin(settings.columnAlign), std::end(settings.columnAlign), modes_);

    auto* layout = new QVBoxLayout(this);
    if (append) layout->addWidget(MakeLabel(this, QStringLiteral("保持之前的设置!")));
    enable_ = new QCheckBox(QStringLiteral("启用列对齐\n通过填补空格实现\n单列一般不需对齐"), this);
    enable_->setObjectName(QStringLiteral("alignColumnsCheck"));
    enable_->setChecked(settings.alignColumns != 0);
    layout->addWidget(enable_);

    auto* middle = new QHBoxLayout;
    rows_ = new QListWidget(this);
    rows_->setObjectName(QStringLiteral("columnModesList"));
    rows_->setAccessibleName(QStringLiteral("各列的对齐方式"));
    rows_->setMinimumSize(180, 170);
    middle->addWidget(rows_, 1);
    QPushButton* edit = MakeButton(this, QStringLiteral("editColumnModeButton"), QStringLiteral("修改"));
    edit->setAccessibleName(QStringLiteral("修改所选列的对齐方式"));
    middle->addWidget(edit, 0, Qt::AlignTop);
    layout->addLayout(middle);

    auto* sepRow = new QHBoxLayout;
    separator_ = new QComboBox(this);
    sepRow->addWidget(MakeLabel(this, QStringLiteral("列之间的分隔符："), separator_));
    separator_->setObjectName(QStringLiteral("separatorCombo"));
    separator_->addItems(SeparatorChoices());
    // The stored separator selects its combo item. Text that is not one of the choices shows as
    // the first choice.
    separator_->setCurrentIndex(SeparatorChoice(FixedText(settings.tabReplacement)));
    sepRow->addWidget(separator_, 1);
    layout->addLayout(sepRow);

    layout->addLayout(MakeOkCancelRow(this, append ? QStringLiteral("导入") : QStringLiteral("导 入")));
    connect(edit, &QPushButton::clicked, this, &AlignDialog::EditRow);
    connect(rows_, &QListWidget::itemDoubleClicked, this, [this] { EditRow(); });

    // FillRows needs rows_ to exist and runs before syncEnabled, which only sets whether the rows
    // can be used.
    FillRows();
    // The list and its edit button work only on a first import with alignment switched on. In
    // append mode they stay disabled whatever the check box says, and the check box and separator
    // are locked as well.
    auto syncEnabled = [this, edit] {
        const bool on = enable_->isChecked() && !append_;
        rows_->setEnabled(on);
        edit->setEnabled(on);
    };
    connect(enable_, &QCheckBox::toggled, this, syncEnabled);
    syncEnabled();
    if (append) {
        enable_->setEnabled(false);
        separator_->setEnabled(false);
    }
}

// Rebuilds every row from modes_ and keeps the selection. No selection (-1) becomes row 0, and a
// row past the new end becomes the last row. In append mode only the stored column count is
// listed, clamped to 0..kMaxColumns. For example, a count of 3 with row 5 selected ends on row 2,
// and a count of 0 leaves the list empty with nothing selected. A first import always lists
// kMaxColumns rows.
void AlignDialog::FillRows() {
    const int row = std::max(0, rows_->currentRow());
    rows_->clear();
    const int count = append_ ? std::clamp(settings_.columnCount, 0, kMaxColumns) : kMaxColumns;
    for (int i = 0; i < count; ++i) rows_->addItem(RowText(i, modes_[i]));
    if (count > 0) rows_->setCurrentRow(std::min(row, count - 1));
}

// Applies the same conditions the widget states show. Nothing happens with no selected row. The
// row index doubles as the column index into modes_.
void AlignDialog::EditRow() {
    if (append_ || !enable_->isChecked()) return;
    const int row = rows_->currentRow();
    if (row < 0) return;
    modes_[row] = ChooseColumnMode(this, row, modes_[row]);
    FillRows();
}

// The check box, the modes and the separator are written to the shared settings only on a first
// import. In append mode the stored layout stays as it was, and the dialog still closes as
// Accepted so Next goes on.
void AlignDialog::accept() {
    if (!append_) {
        settings_.alignColumns = enable_->isChecked() ? 1 : 0;
        std::copy(std::begin(modes_), std::end(modes_), settings_.columnAlign);
        SetSeparator(settings_, SeparatorText(separator_->currentIndex()));
    }
    QDialog::accept();
}

// --- the paste box ---------------------------------------------------------

TextImportDialog::TextImportDialog(QWidget* owner, ListSettings& settings, EntryList& participants, bool append)
    : QDialog(owner), settings_(settings), participants_(participants), append_(append) {
    setObjectName(append ? QStringLiteral("midEventTextImportDialog") : QStringLiteral("textImportDialog"));
    setWindowTitle(append ? QStringLiteral("中途加名单") : QStringLiteral("导入名单"));

    auto* layout = new QGridLayout(this);
    box_ = new QPlainTextEdit(this);
    layout->addWidget(MakeLabel(this, append ? QStringLiteral("粘贴要追加的名单 (一行一条，多列以 Tab 分隔)：")
                                             : QStringLiteral("粘贴名单 (一行一条，多列以 Tab 分隔)："),
                                box_),
                      0, 0);
    box_->setObjectName(QStringLiteral("pasteBox"));
    box_->setProperty(kTextImportBoxProperty, true);
    box_->setLineWrapMode(QPlainTextEdit::NoWrap);
    box_->setMinimumSize(440, 360);
    layout->addWidget(box_, 1, 0);

    auto* links = new QVBoxLayout;
    links->addWidget(MakeInfoLink(this, QStringLiteral("spreadsheetHelpLink"), QStringLiteral("从Excel、WPS表格复制"), kHelpSpreadsheet));
    links->addWidget(MakeInfoLink(this, QStringLiteral("columnsHelpLink"), QStringLiteral("多列、对齐"), kHelpColumns));
    links->addWidget(MakeInfoLink(this, QStringLiteral("wordTableHelpLink"), QStringLiteral("Word、网页表格"), kHelpWord));
    links->addWidget(MakeInfoLink(this, QStringLiteral("pdfTableHelpLink"), QStringLiteral("PDF表格"), kHelpPdf));
    links->addWidget(MakeInfoLink(this, QStringLiteral("manyPerLineHelpLink"), QStringLiteral("多条名单在一行"), kHelpManyPerLine));
    links->addWidget(MakeInfoLink(this, QStringLiteral("digitsHelpLink"), QStringLiteral("隐藏/替换号码位"), kHelpDigits));
    links->addWidget(MakeActionLink(this, QStringLiteral("minimizeLink"), QStringLiteral("最小化"), [this] { MinimizeProgramWith(this); }));
    links->addStretch(1);
    layout->addLayout(links, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* next = MakeButton(this, QStringLiteral("nextButton"), QStringLiteral("下一步…"));
    next->setDefault(true);
    QPushButton* cancel = MakeButton(this, QStringLiteral("cancelButton"), QStringLiteral("取消"));
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 2, 0, 1, 2);
    connect(next, &QPushButton::clicked, this, &TextImportDialog::Next);
    connect(cancel, &QPushButton::clicked, this, &TextImportDialog::reject);

    // InstallPasteFilter may give null, and then no hint appears. The signal carries the widget
    // that was pasted into, so only a multi-column paste into this dialog's box shows the
    // alignment hint.
    if (PasteFilter* filter = InstallPasteFilter()) {
        connect(filter, &PasteFilter::multiColumnPasted, this, [this](QWidget* box) {
            if (box == box_) Inform(this, kAlignHint);
        });
    }
    box_->setFocus();
}

// Every early return leaves the box text and the list unchanged. The alignment choices from the
// first step stay in the settings even if a later question ends the import.
void TextImportDialog::Next() {
    AlignDialog align(this, settings_, append_);
    if (align.exec() != QDialog::Accepted) return;

    QStringList lines = SplitBoxLines(box_->toPlainText());
    // Only the first filled line is tested as a header. For the question its Tabs become spaces
    // and it is trimmed and cut to kMaxEntryText characters.
    const int first = FirstFilledLine(lines);
    if (first >= 0 && LooksLikeHeaderLine(lines[first])) {
        const QString shown = TrimText(QString(lines[first]).replace(u'\t', u' ')).left(kMaxEntryText);
        // Blanked, not removed: the other lines keep their numbers in messages.
        if (AskYesNo(this, QStringLiteral("第 %1 行像是表头 (列名)，不是参选的人：\n\"%2\"\n\n不导入这一行？").arg(first + 1).arg(shown)))
            lines[first].clear();
    }
    // The limit depends on the current entry count, which matters only when appending.
    const int current = static_cast<int>(participants_.size());
    const int limit = ImportLineLimit(append_, current);
    if (lines.size() > limit) {
        const QString question =
            append_ ? QStringLiteral("名单总数不可超过 8 万条。\n\n现有 %1 条，还可追加 %2 条，共粘贴了 %3 行。\n\n只追加前 %2 行？")
                          .arg(current).arg(limit).arg(lines.size())
                    : QStringLiteral("名单不可超过 8 万条，共粘贴了 %1 行。\n\n只导入前 %2 行？").arg(lines.size()).arg(limit);
        if (!AskYesNo(this, question, append_, true)) return;
        lines = lines.mid(0, limit);
    }
    // Checked after the cut, so only kept lines can be named. Only the first long line is
    // reported, numbered from 1, and nothing is shortened here.
    const int longLine = FirstLongLine(lines, kMaxEntryText);
    if (longLine >= 0) {
        if (!AskYesNo(this,
                      QStringLiteral("第 %1 行超出 %2 个字。\n\n每行最多 %2 个字，超出部分截掉，继续导入？")
                          .arg(longLine + 1).arg(kMaxEntryText),
                      false, true))
            return;
        // The import cuts the lines before it measures their columns.
    }

    // The job owns copies of the lines, the settings and, when appending, the current list. The
    // lambda captures the job by value, so the worker works only on its own data.
    TextImportJob job;
    job.lines = lines;
    job.append = append_;
    job.settings = settings_;
    if (append_) job.existing = participants_;
    // The step count must match what the worker counts: TextImportSteps gives two steps per line,
    // e.g. 2,000 for 1,000 lines.
    const TextImportResult result = RunWithProgress<TextImportResult>(
        this, QStringLiteral("textImportProgressDialog"), [job](ImportProgress& p) { return RunTextImport(job, p); }, TextImportSteps(static_cast<int>(lines.size())));

    if (result.code == 0) return;  // cancelled: the text stays for another try
    // On failure the list is left unchanged. When appending, lines wider than the stored layout
    // are then listed against that layout's column count.
    if (result.code < 0) {
        ShowWideMessage(this, result.error, App().title, MB_ICONWARNING, 260);
        if (append_ && !result.tooManyColumns.isEmpty())
            ShowRejectedLines(this, result.tooManyColumns, std::clamp(settings_.columnCount, 0, kMaxColumns));
        return;
    }
    // Applied with the same job the worker ran, so replace or append matches the result.
    ApplyTextImport(job, result, settings_, participants_);
    if (!result.duplicates.isEmpty()) ShowDroppedDuplicates(this, result.duplicates);
    // An empty result still closes the dialog after saying nothing was added.
    if (result.entries.empty())
        Inform(this, append_ ? QStringLiteral("没有追加任何名单。") : QStringLiteral("没有导入任何名单 (输入框中没有名单)。"));
    // The outcome follows the list, not this import. Whenever entries exist afterwards the dialog
    // accepts, so an append that added nothing to a filled list still accepts. An empty list
    // rejects.
    if (participants_.empty()) reject();
    else accept();
}

// Append mode follows whether the event has started. The return is true only on Accepted, which
// Next gives only when the list is not empty.
bool ShowTextImportDialog(QWidget* owner, ListSettings& settings, EntryList& participants) {
    TextImportDialog dialog(owner, settings, participants, App().eventStarted != 0);
    return dialog.exec() == QDialog::Accepted;
}
