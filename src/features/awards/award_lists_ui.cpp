/*
 * Builds the Qt dialogs that edit one award's white, black and increased-chance lists, plus the
 * picker, winning-order and chance-factor dialogs and two help windows. AwardListsDialog works on
 * a copy of workingAwards[index]. Each button changes that copy and redraws the affected table
 * through Refill. Only accept writes the three lists and the white-only flag back into the award.
 * Pick opens AwardListPickerDialog, which moves candidate indexes between two lists and hands back
 * the chosen entries. ChangeOrder and ChangeFactor open WinOrderDialog and ChanceFactorDialog on
 * the selected rows.
 */
#include "features/awards/award_lists_ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "engine/stage_hooks.h"
#include "features/kit/list_dialogs_ui.h"
#include "model/entry_rows.h"
#include "model/application.h"
#include "platform/fields_ui.h"
#include "platform/messages.h"

namespace {

const QString kTitlePrefix = QStringLiteral("白几黑(BJH) - ");
const QString kWhiteOnlyEmpty =
    QStringLiteral("已选中 \"只滚动白名单\" (父窗口左下角)，所以白名单不可为空　　 \n\n ");
const QString kMultiSelect =
    QStringLiteral("选多行方法：\n不连续行 - 按住 Ctrl  键, 用鼠标点选\n连续的行 - 按住 Shift 键,用鼠标点选");
// The stored wording ends "(… 变成完全随机的抽奖)", which would tell the operator
// the draw was not random before; it always is, so the note says that instead.
const QString kClearAllInfo = QStringLiteral(
    "主窗口上按 Ctrl+Alt+C 组合键，将清空所有奖项的 {白几黑BJH}　\n\n"
    "( 正在滚动时，也可一键清空。抽奖本身始终完全随机，清空不会改变谁能中奖 )");
const QString kNote = QStringLiteral(
    "请注意：这三种名单只随奖项一起保存，供您记录、核对。抽奖始终完全随机，不看这些名单 —— "
    "白名单里的人不会因此必中，提高几率不会增加任何人的机会，黑名单里的人照样可能中奖。"
    "\"只滚动白名单\" 也只改变没有人可滚动时显示的提示。");
const QString kTutorial = QStringLiteral(
    "白几黑(BJH) 是每个奖项附带的三种名单：\n\n"
    "白名单 —— 记下打算让谁得这个奖项，可给每人填一个中奖次序 (第几个中奖，0 = 不指定)。\n"
    "提高几率 —— 记下打算提高谁的机会，倍数 2-30。\n"
    "黑名单 —— 记下打算不让谁得这个奖项。\n\n"
    "重要：本软件的抽奖始终完全随机。这三种名单只随奖项保存，供您记录、核对，\n"
    "不会让任何人必中、多中或不中：奖池里的每个人，每次被抽中的机会都相同。\n"
    "\"只滚动白名单(慎选)\" 同样不改变谁能中奖，只改变没有人可滚动时显示的提示；勾选时白名单不可为空。\n\n"
    "选取：点各名单下的 {选取}，从总名单中挑人。已在本奖项任一名单中的人不再列出，\n"
    "所以同一奖项中，一个人只在一种名单里。\n"
    "清空：主窗口上按 Ctrl+Alt+C，清空所有奖项的三种名单。\n"
    "保存：按 {确定} 回到奖项设置，再按 {保 存} 才写入文件。");
const QString kQuickPick = QStringLiteral(
    "快速选取方法：\n\n"
    "要一次选中很多人，先让他们在总名单中排在一起 (例如导入前按部门排好，或在 {名单} 中排序)，\n"
    "这样他们在 {待选} 列表中就是连续的几行：点第一行，按住 Shift 键再点最后一行，一次选中，\n"
    "然后按 {添加}。\n\n"
    "不连续的行：按住 Ctrl 键，逐个点选。");
const QString kIntervalHint =
    QStringLiteral("间隔选多行：按住 Ctrl 键，用鼠标逐个点选。\n\n(按住 Shift 键点选，则选中连续的一段。)");
const QString kPickedEmpty = QStringLiteral("{已选} 列表框为空  \n\n ");
const QString kOrderNote = QStringLiteral(
    "中奖次序：打算让此人作为本奖项的第几个中奖者 (从 1 数起)。\n"
    "只作记录：抽奖不按这个次序进行，结果始终完全随机。");
const QString kFactorNote = QStringLiteral("只作记录：抽奖不按倍数进行，每个人的机会始终相同。");

// Background of the read-only sequence column, set apart from the white cells of the data columns.
constexpr QRgb kSequenceGrey = qRgb(245, 245, 245);

// Per-list wording and widget object names. One entry for each AwardListKind, looked up through
// Info.
struct ListInfo {
    QString name;        // as the prompts say it
    QString heading;
    QString second;      // the second column's header (empty: none)
    // A null edit means the list gets no edit button; only the black-list entry has one.
    const char *view, *pick, *edit, *remove, *clear, *tutorial;  // object names
    QString tutorialText;
};

// Indexes the table by the enum's integer value, so the entries must stay in the same order as the
// values of White, Black and Chance.
const ListInfo& Info(AwardListKind kind) {
    static const ListInfo infos[3] = {
        {QStringLiteral("白名单"), QStringLiteral("白名单："), QStringLiteral("中奖次序"), "whiteListTable",
         "pickWhiteButton", "changeWinOrderButton", "deleteWhiteButton", "clearWhiteButton", "whiteTutorialLink",
         QStringLiteral("必读教程!")},
        {QStringLiteral("黑名单"), QStringLiteral("黑名单："), QString(), "blackListTable", "pickBlackButton", nullptr,
         "deleteBlackButton", "clearBlackButton", "blackTutorialLink", QStringLiteral("黑名单?")},
        {QStringLiteral("提高几率名单"), QStringLiteral("提高几率："), QStringLiteral("倍数"), "chanceListTable",
         "pickChanceButton", "changeFactorButton", "deleteChanceButton", "clearChanceButton", "chanceTutorialLink",
         QStringLiteral("提高几率?")},
    };
    return infos[static_cast<int>(kind)];
}

// The order in which the constructor builds the three columns from left to right.
constexpr AwardListKind kKinds[] = {AwardListKind::White, AwardListKind::Black, AwardListKind::Chance};

// Makes an unowned item; the table takes it over in setItem. Numbers align right and text aligns
// left.
QTableWidgetItem* Cell(const QString& text, bool number, bool grey = false) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    item->setBackground(grey ? QColor(kSequenceGrey) : QColor(Qt::white));
    return item;
}

// Extended selection lets Shift and Ctrl pick many rows, which is what the quick-pick help
// describes.
QListWidget* MakePickList(QWidget* parent, const QString& name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setUniformItemSizes(true);  // the whole participant list may be here
    list->setMinimumSize(200, 300);
    return list;
}

}  // namespace

// --- the list editor ----------------------------------------------------------------

AwardListsDialog::AwardListsDialog(QWidget* owner, std::vector<Award>& workingAwards, int index)
    : QDialog(owner), awards_(workingAwards), index_(index), copy_(workingAwards[static_cast<std::size_t>(index)]) {
    setObjectName(QStringLiteral("awardListsDialog"));
    // The title shows the award's name taken from its fixed-size text field.
    setWindowTitle(kTitlePrefix + FixedText(copy_.name));

    auto* note = MakeLabel(this, kNote, QStringLiteral("awardListsNote"));
    note->setWordWrap(true);
    note->setFrameShape(QFrame::StyledPanel);
    note->setMargin(6);
    note->setStyleSheet(QStringLiteral("QLabel { background: #fff8dc; }"));

    auto* columns = new QHBoxLayout;
    for (AwardListKind kind : kKinds) {
        const ListInfo& info = Info(kind);
        // An empty second-column header means the list has only the sequence and name columns (2
        // instead of 3).
        const bool twoColumns = !info.second.isEmpty();
        auto* view = new QTableWidget(0, twoColumns ? 3 : 2, this);
        view->setObjectName(QString::fromLatin1(info.view));
        QStringList headers{QStringLiteral("序号"), QStringLiteral("名单")};
        if (twoColumns) headers << info.second;
        view->setHorizontalHeaderLabels(headers);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->verticalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
        view->horizontalHeader()->setSectionsClickable(true);
        // The name takes what is left, so order and factor stay in view.
        view->horizontalHeader()->setStretchLastSection(false);
        view->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        view->setColumnWidth(0, 44);
        if (twoColumns) view->setColumnWidth(2, 72);
        view->setMinimumSize(230, 300);
        ShowHintOnRowDrag(view->viewport(), this, kMultiSelect);
        // Stored by kind so that View, Refill and SelectedRows can find the table again.
        views_[static_cast<int>(kind)] = view;

        auto* heading = new QHBoxLayout;
        heading->addWidget(MakeLabel(this, info.heading, view));
        heading->addStretch(1);
        // The per-list link and the link in the bottom row open the same tutorial.
        heading->addWidget(MakeActionLink(this, QString::fromLatin1(info.tutorial), info.tutorialText, [this] { ShowAwardListsTutorial(this); }));

        auto* buttons = new QGridLayout;
        QPushButton* pick = MakeButton(this, QString::fromLatin1(info.pick), QStringLiteral("选取"));
        pick->setAccessibleName(info.name + QStringLiteral(" 选取"));
        buttons->addWidget(pick, 0, 0);
        // For the white list the button edits the winning order; for the chance list it edits the
        // factor.
        if (info.edit) {
            QPushButton* edit = MakeButton(this, QString::fromLatin1(info.edit), kind == AwardListKind::White ? QStringLiteral("改中奖次序")
                                                                                          : QStringLiteral("改几率"));
            buttons->addWidget(edit, 0, 1);
            // Both edit slots work on the current selection, so the button and a double-click on a
            // row do the same thing.
            connect(edit, &QPushButton::clicked, this,
                    kind == AwardListKind::White ? &AwardListsDialog::ChangeOrder : &AwardListsDialog::ChangeFactor);
        }
        QPushButton* remove = MakeButton(this, QString::fromLatin1(info.remove), kind == AwardListKind::White ? QStringLiteral("删除")
                                                                                          : QStringLiteral("删除…"));
        remove->setAccessibleName(info.name + QStringLiteral(" 删除"));
        QPushButton* clear = MakeButton(this, QString::fromLatin1(info.clear), QStringLiteral("清空…"));
        clear->setAccessibleName(info.name + QStringLiteral(" 清空"));
        buttons->addWidget(remove, 1, 0);
        buttons->addWidget(clear, 1, 1);

        auto* column = new QVBoxLayout;
        column->addLayout(heading);
        column->addWidget(view, 1);
        column->addLayout(buttons);
        columns->addLayout(column, 1);

        connect(pick, &QPushButton::clicked, this, [this, kind] { Pick(kind); });
        connect(remove, &QPushButton::clicked, this, [this, kind] { DeleteRows(kind); });
        connect(clear, &QPushButton::clicked, this, [this, kind] { ClearList(kind); });
        // Clicking a header sorts by that column. SortList ignores column 0, so the sequence
        // header does nothing.
        connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, kind](int column) { SortList(kind, column); });
        if (kind == AwardListKind::White)
            connect(view, &QTableWidget::cellDoubleClicked, this, &AwardListsDialog::ChangeOrder);
        if (kind == AwardListKind::Chance)
            connect(view, &QTableWidget::cellDoubleClicked, this, &AwardListsDialog::ChangeFactor);
        // Fills the new table from copy_ before the next column is built.
        Refill(kind);
    }

    whiteOnly_ = new QCheckBox(QStringLiteral("只滚动白名单(慎选)"), this);
    whiteOnly_->setObjectName(QStringLiteral("whiteListOnlyCheck"));
    // The flag is stored as an integer, so it is read as non-zero and written back as 1 or 0 on
    // each toggle.
    whiteOnly_->setChecked(copy_.whiteOnly != 0);
    connect(whiteOnly_, &QCheckBox::toggled, this, [this](bool on) { copy_.whiteOnly = on ? 1 : 0; });

    auto* links = new QHBoxLayout;
    links->addWidget(MakeActionLink(this, QStringLiteral("tutorialLink"), QStringLiteral("必读教程!"), [this] { ShowAwardListsTutorial(this); }));
    links->addWidget(MakeInfoLink(this, QStringLiteral("multiSelectLink"), QStringLiteral("选多行"), kMultiSelect));
    links->addWidget(MakeInfoLink(this, QStringLiteral("clearAllListsLink"), QStringLiteral("一键清空{白几黑BJH}"), kClearAllInfo));
    links->addWidget(MakeActionLink(this, QStringLiteral("minimizeLink"), QStringLiteral("最小化"), [this] { MinimizeProgramWith(this); }));
    links->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(whiteOnly_);
    bottom->addSpacing(16);
    bottom->addLayout(links, 1);
    // The OK button ends in accept and the cancel button ends in reject; both are overridden
    // below.
    bottom->addLayout(MakeOkCancelRow(this, QStringLiteral("确定")));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(columns, 1);
    layout->addLayout(bottom);
}

// Rebuilds every row of one table from copy_, then reselects the given row indexes. Any index
// outside the new row range is skipped, so passing -1 selects nothing.
void AwardListsDialog::Refill(AwardListKind kind, const QList<int>& selectRows) {
    QTableWidget* view = View(kind);
    const EntryList& list = ListOf(copy_, kind);
    const ListSettings& settings = App().listSettings;
    // Keeps the table's signals quiet while it is cleared and refilled.
    QSignalBlocker block(view);
    view->clearContents();
    view->setRowCount(static_cast<int>(list.size()));
    for (int r = 0; r < view->rowCount(); ++r) {
        const ParticipantEntry& e = list[static_cast<std::size_t>(r)];
        // The sequence column is 1-based and grey: row 0 shows "1".
        view->setItem(r, 0, Cell(QString::number(r + 1), false, true));
        view->setItem(r, 1, Cell(EntryRowText(settings, e), false));
        if (kind == AwardListKind::White) view->setItem(r, 2, Cell(QString::number(e.winOrder), true));
        if (kind == AwardListKind::Chance) view->setItem(r, 2, Cell(QString::number(e.chanceFactor), true));
    }
    // Old selections would point at rows that may have moved, so the selection is cleared before
    // the requested rows are selected.
    view->clearSelection();
    for (int r : selectRows)
        if (r >= 0 && r < view->rowCount())
            view->selectionModel()->select(view->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Scrolls only to the first requested row, and only when it exists.
    if (!selectRows.isEmpty() && selectRows.front() >= 0 && selectRows.front() < view->rowCount())
        view->scrollToItem(view->item(selectRows.front(), 0));
}

// Returns row numbers in ascending order. The callers depend on this: deletion runs backwards over
// it, and front() is the topmost selected row.
QList<int> AwardListsDialog::SelectedRows(AwardListKind kind) const {
    QList<int> rows;
    for (const QModelIndex& i : View(kind)->selectionModel()->selectedRows()) rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void AwardListsDialog::Pick(AwardListKind kind) {
    // The candidates come from the full participant list and the working copy, so entries added
    // earlier in this session count too.
    AwardListPickerDialog picker(this, PickerCandidates(App().participants, copy_));
    if (picker.exec() != QDialog::Accepted) return;
    EntryList& list = ListOf(copy_, kind);
    QList<int> rows;
    for (ParticipantEntry e : picker.chosen()) {
        // New chance entries start at the lowest factor, so that any chance entry has a valid
        // factor even if the dialog below is cancelled.
        if (kind == AwardListKind::Chance) e.chanceFactor = kMinChanceFactor;
        // Each new entry's index is its position at the end of the list, so these are the rows
        // that Refill selects.
        rows << static_cast<int>(list.size());
        list.push_back(e);
    }
    Refill(kind, rows);
    // The rows just added are selected, so ChangeFactor at once asks for their factor. Cancelling
    // keeps kMinChanceFactor.
    if (kind == AwardListKind::Chance) ChangeFactor();
}

void AwardListsDialog::ChangeOrder() {
    // Only the first selected row is edited, because each winning order belongs to a single
    // person.
    const QList<int> rows = SelectedRows(AwardListKind::White);
    if (rows.isEmpty()) {
        Inform(this, QStringLiteral("请先在白名单中选中一行。"));
        return;
    }
    // The dialog gets the whole list so it can reject an order already held by another row. It
    // keeps a reference to copy_.whiteList, which stays alive until exec returns.
    WinOrderDialog dialog(this, copy_.whiteList, rows.front());
    if (dialog.exec() != QDialog::Accepted) return;
    copy_.whiteList[static_cast<std::size_t>(rows.front())].winOrder = dialog.order;
    Refill(AwardListKind::White, rows);
}

void AwardListsDialog::ChangeFactor() {
    const QList<int> rows = SelectedRows(AwardListKind::Chance);
    if (rows.isEmpty()) {
        Inform(this, QStringLiteral("请先在提高几率名单中选中要修改的行。"));
        return;
    }
    // The dialog opens with the first selected row's factor; the new factor then goes to every
    // selected row.
    ChanceFactorDialog dialog(this, copy_.chanceList[static_cast<std::size_t>(rows.front())].chanceFactor);
    if (dialog.exec() != QDialog::Accepted) return;
    for (int r : rows) copy_.chanceList[static_cast<std::size_t>(r)].chanceFactor = dialog.factor;
    Refill(AwardListKind::Chance, rows);
}

void AwardListsDialog::DeleteRows(AwardListKind kind) {
    // Rows are ascending, so erasing from the last one backwards leaves the lower indexes
    // unchanged. Example: selected rows {1,3} erase 3 and then 1.
    const QList<int> rows = SelectedRows(kind);
    if (rows.isEmpty()) {
        Inform(this, QStringLiteral("请先在%1中选中要删除的行。").arg(Info(kind).name));
        return;
    }
    if (!AskYesNo(this, QStringLiteral("从%1中删除选中的 %2 行？").arg(Info(kind).name).arg(rows.size()))) return;
    EntryList& list = ListOf(copy_, kind);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) list.erase(list.begin() + *it);
    // Selects the row now at the position of the first deleted one, clamped to the last row. When
    // the list becomes empty this gives -1, and Refill selects nothing.
    Refill(kind, {std::min(rows.front(), static_cast<int>(list.size()) - 1)});
}

void AwardListsDialog::ClearList(AwardListKind kind) {
    EntryList& list = ListOf(copy_, kind);
    // Asks nothing when there is nothing to clear.
    if (list.empty()) return;
    if (!AskYesNo(this, QStringLiteral("清空%1？(共 %2 行)").arg(Info(kind).name).arg(list.size()))) return;
    list.clear();
    Refill(kind);
}

void AwardListsDialog::SortList(AwardListKind kind, int column) {
    EntryList& list = ListOf(copy_, kind);
    // Column 0 is the display sequence, not data, and fewer than two entries need no sorting.
    if (column <= 0 || list.size() < 2) return;
    const QString header = View(kind)->horizontalHeaderItem(column)->text();
    if (!AskYesNo(this, QStringLiteral("把%1按 {%2} 列从小到大排序？").arg(Info(kind).name, header))) return;
    // Column 1 sorts by the entry itself; column 2 sorts by winning order or factor, depending on
    // kind.
    if (column == 1) SortByEntry(list);
    else SortBySecondColumn(list, kind);
    Refill(kind);
}

void AwardListsDialog::accept() {
    // The white-only option needs at least one white-list entry. The dialog stays open until that
    // is true.
    if (whiteOnly_->isChecked() && copy_.whiteList.empty()) {
        Warn(this, kWhiteOnlyEmpty);
        return;
    }
    Award& award = awards_[static_cast<std::size_t>(index_)];
    // With nothing changed, closing as rejected makes ShowListEditor return false, so the caller
    // sees no change.
    if (!AwardListsDiffer(copy_, award)) {
        QDialog::reject();
        return;
    }
    // Only the lists and the flag are copied back; the award's other fields in workingAwards stay
    // as they are.
    award.whiteList = copy_.whiteList;
    award.blackList = copy_.blackList;
    award.chanceList = copy_.chanceList;
    award.whiteOnly = copy_.whiteOnly;
    QDialog::accept();
}

void AwardListsDialog::reject() {
    // Asks before discarding only when the copy differs from the stored award. Saying no keeps the
    // dialog open.
    if (AwardListsDiffer(copy_, awards_[static_cast<std::size_t>(index_)]) &&
        !AskYesNo(this, QStringLiteral("名单已修改，还没有按 {确定}。\n\n放弃这些修改，直接关闭？"), true, true))
        return;
    QDialog::reject();
}

bool ShowListEditor(QWidget* owner, std::vector<Award>& workingAwards, int index) {
    // An out-of-range index opens nothing and reports no change.
    if (index < 0 || index >= static_cast<int>(workingAwards.size())) return false;
    AwardListsDialog dialog(owner, workingAwards, index);
    return dialog.exec() == QDialog::Accepted;
}

// --- the picker ------------------------------------------------------------------

AwardListPickerDialog::AwardListPickerDialog(QWidget* owner, EntryList candidates)
    : QDialog(owner), candidates_(std::move(candidates)) {
    setObjectName(QStringLiteral("awardListPickerDialog"));
    setWindowTitle(QStringLiteral("白几黑(BJH) - 选取"));
    // left_ starts as every candidate index in order (0..n-1) and right_ starts empty.
    left_.resize(candidates_.size());
    for (std::size_t i = 0; i < left_.size(); ++i) left_[i] = static_cast<int>(i);

    available_ = MakePickList(this, QStringLiteral("availableList"));
    picked_ = MakePickList(this, QStringLiteral("chosenList"));
    QPushButton* add = MakeButton(this, QStringLiteral("addChosenButton"), QStringLiteral("添加(&A)\n>>"));
    add->setAccessibleName(QStringLiteral("添加"));
    QPushButton* remove = MakeButton(this, QStringLiteral("removeChosenButton"), QStringLiteral("移除(&D)\n<<"));
    remove->setAccessibleName(QStringLiteral("移除"));

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(this, QStringLiteral("待选： (来自总名单)"), available_), 0, 0);
    grid->addWidget(MakeLabel(this, QStringLiteral("已选："), picked_), 0, 2);
    grid->addWidget(available_, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch(1);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(picked_, 1, 2);

    auto* links = new QHBoxLayout;
    links->addWidget(MakeActionLink(this, QStringLiteral("quickPickLink"), QStringLiteral("快速选取方法"), [this] { ShowQuickPickHelp(this); }));
    links->addWidget(MakeInfoLink(this, QStringLiteral("intervalSelectLink"), QStringLiteral("间隔选多行"), kIntervalHint));
    links->addWidget(MakeActionLink(this, QStringLiteral("minimizeLink"), QStringLiteral("最小化软件"), [this] { MinimizeProgramWith(this); }));
    links->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->addLayout(links, 1);
    bottom->addLayout(MakeOkCancelRow(this, QStringLiteral("确定")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);

    connect(add, &QPushButton::clicked, this, &AwardListPickerDialog::Add);
    connect(remove, &QPushButton::clicked, this, &AwardListPickerDialog::Remove);
    connect(available_, &QListWidget::itemDoubleClicked, this, &AwardListPickerDialog::Add);
    connect(picked_, &QListWidget::itemDoubleClicked, this, &AwardListPickerDialog::Remove);
    Refill();
}

// Redraws both lists from the index vectors. Any selection in them is lost.
void AwardListPickerDialog::Refill() {
    const ListSettings& settings = App().listSettings;
    // Each row shows the candidate that the index points to, in the vector's order.
    auto fill = [&](QListWidget* list, const std::vector<int>& indexes) {
        list->clear();
        QStringList texts;
        texts.reserve(static_cast<qsizetype>(indexes.size()));
        for (int i : indexes) texts << EntryRowText(settings, candidates_[static_cast<std::size_t>(i)]);
        list->addItems(texts);
    };
    fill(available_, left_);
    fill(picked_, right_);
}

namespace {
// Moves the selected rows of from (in row order) out of indexes.
std::vector<int> TakeSelected(QListWidget* from, std::vector<int>& indexes) {
    // Uses the list's selection model to get one index per selected row, sorted ascending.
    std::vector<int> rows;
    for (const QModelIndex& i : from->selectionModel()->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    std::vector<int> taken;
    // Walks from the highest row down, so each erase leaves the rows still to be taken where they
    // were. Inserting at the front keeps taken in ascending row order. Example: indexes {4,7,9,12}
    // with rows 1 and 3 selected gives taken {7,12} and leaves {4,9}.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        taken.insert(taken.begin(), indexes[static_cast<std::size_t>(*it)]);
        indexes.erase(indexes.begin() + *it);
    }
    return taken;
}
}  // namespace

// Moves the selected available rows to the end of the picked list, in their displayed order.
// Nothing happens without a selection.
void AwardListPickerDialog::Add() {
    const std::vector<int> taken = TakeSelected(available_, left_);
    if (taken.empty()) return;
    right_.insert(right_.end(), taken.begin(), taken.end());
    Refill();
}

void AwardListPickerDialog::Remove() {
    const std::vector<int> taken = TakeSelected(picked_, right_);
    if (taken.empty()) return;
    // Back where they stood in the participant list.
    left_.insert(left_.end(), taken.begin(), taken.end());
    // Sorting restores candidate order, since left_ holds indexes into candidates_.
    std::sort(left_.begin(), left_.end());
    Refill();
}

// Turns each picked index, in picked order, into an entry through PickedEntry.
EntryList AwardListPickerDialog::chosen() const {
    EntryList out;
    out.reserve(right_.size());
    for (int i : right_) out.push_back(PickedEntry(candidates_[static_cast<std::size_t>(i)]));
    return out;
}

void AwardListPickerDialog::accept() {
    // Refuses to close with an empty picked list, so a caller that sees Accepted always gets at
    // least one entry.
    if (right_.empty()) {
        Warn(this, kPickedEmpty);
        return;
    }
    QDialog::accept();
}

// --- winning order and chance factor ---------------------------------------------------------

WinOrderDialog::WinOrderDialog(QWidget* owner, const EntryList& white, int row)
    : QDialog(owner), white_(white), row_(row) {
    setObjectName(QStringLiteral("winOrderDialog"));
    setWindowTitle(QStringLiteral("中奖次序"));
    // Row must be a valid index into white; the caller passes a selected row.
    const ParticipantEntry& entry = white[static_cast<std::size_t>(row)];
    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(this, EntryRowText(App().listSettings, entry)), 0, 1);
    AddFormRow(grid, 1, QStringLiteral("中奖次序:"), MakeEdit(this, QStringLiteral("winOrderEdit"), QString::number(entry.winOrder)),
               QStringLiteral("0=次序随机"));
    auto* note = MakeLabel(this, kOrderNote);
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addWidget(MakeLabel(this, QStringLiteral("快速入口: 双击白名单即可修改中奖次序")));
    layout->addLayout(MakeOkCancelRow(this, QStringLiteral("确定")));
    setMinimumWidth(380);
}

void WinOrderDialog::accept() {
    long long value = 0;
    // Accepts integers from 0 to kMaxWinOrder; the field's hint text says 0 leaves the order open.
    if (!ValidateIntField(this, QStringLiteral("winOrderEdit"), false, true, 0, true, kMaxWinOrder, &value)) {
        ShowFieldError(this, Refuse(QStringLiteral("winOrderEdit"), QStringLiteral("中奖次序无效，请输入 0-%1 的整数 (0=次序随机)。")
                                                        .arg(kMaxWinOrder)));
        return;
    }
    // The clash check skips this dialog's own row, so keeping the current value is accepted.
    if (WinOrderTaken(white_, row_, static_cast<int>(value))) {
        QString holder;
        // Finds who already holds the value for the message. If several rows match, the last one
        // is named.
        for (std::size_t i = 0; i < white_.size(); ++i)
            if (static_cast<int>(i) != row_ && white_[i].winOrder == value) holder = EntryRowText(App().listSettings, white_[i]);
        ShowFieldError(this, Refuse(QStringLiteral("winOrderEdit"), QStringLiteral("中奖次序 %1 已给了白名单中的 \"%2\"，请换一个。")
                                                        .arg(value)
                                                        .arg(holder)));
        return;
    }
    // order is set only on success, so a caller reads it only after exec returns Accepted.
    order = static_cast<int>(value);
    QDialog::accept();
}

// factor starts at the current value, so it equals the old factor unless a new value is accepted.
ChanceFactorDialog::ChanceFactorDialog(QWidget* owner, int current) : QDialog(owner), factor(current) {
    setObjectName(QStringLiteral("chanceFactorDialog"));
    setWindowTitle(QStringLiteral("提高几率"));
    auto* grid = new QGridLayout;
    AddFormRow(grid, 0, QStringLiteral("提高几率："), MakeEdit(this, QStringLiteral("chanceFactorEdit"), QString::number(current)),
               QStringLiteral("倍(2-30)"));
    auto* note = MakeLabel(this, kFactorNote);
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addLayout(MakeOkCancelRow(this, QStringLiteral("确定")));
    setMinimumWidth(340);
}

void ChanceFactorDialog::accept() {
    long long value = 0;
    // Accepts only integers from kMinChanceFactor to kMaxChanceFactor; on failure factor keeps its
    // old value.
    if (!ValidateIntField(this, QStringLiteral("chanceFactorEdit"), false, true, kMinChanceFactor, true, kMaxChanceFactor, &value)) {
        ShowFieldError(this, Refuse(QStringLiteral("chanceFactorEdit"), QStringLiteral("倍数无效，请输入 %1-%2 的整数。")
                                                            .arg(kMinChanceFactor)
                                                            .arg(kMaxChanceFactor)));
        return;
    }
    factor = static_cast<int>(value);
    QDialog::accept();
}

// Shared by the per-list links and the bottom link of the list editor.
void ShowAwardListsTutorial(QWidget* owner) { ShowExplanation(owner, QStringLiteral("awardListsTutorialDialog"), QStringLiteral("必读教程"), kTutorial); }

void ShowQuickPickHelp(QWidget* owner) { ShowExplanation(owner, QStringLiteral("quickPickHelpDialog"), QStringLiteral("快速批量选取"), kQuickPick); }
