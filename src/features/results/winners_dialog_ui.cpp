/*
 * Provides the winners management dialog, which works on a copy of App().draw. It lists winners
 * per award with an award filter and lets the operator withdraw or abandon selected rows through
 * TakeBackWinner. The copy is committed only by Save through SaveWinnerChanges, and cancelling
 * with edits asks first. The pool, abandoned, export and print buttons all read the working copy,
 * so they see unsaved take-backs. Print calls a handler installed through SetWinnersPrintHandler
 * and does nothing while none is set. In photo mode a PhotoPreview shows the selected row's photo
 * and reloads it on clicks, timed by a clock that tests can replace.
 */
#include "features/results/winners_dialog_ui.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

#include "engine/stage_hooks.h"
#include "engine/winners_texts.h"
#include "features/kit/list_dialogs_ui.h"
#include "features/kit/list_rows_model_ui.h"
#include "features/results/results_export_ui.h"
#include "media/picture.h"
#include "model/application.h"
#include "platform/messages.h"
#include "features/results/winner_save.h"

using namespace winners_texts;

namespace {
// Printing lives beside the lists, not below them: the shell installs it.
std::function<void(QWidget*, const DrawState&)>& PrintHandler() {
    // An empty handler leaves the print button inert; the function-local static exists before any
    // caller installs one.
    static std::function<void(QWidget*, const DrawState&)> handler;
    return handler;
}
}  // namespace

void SetWinnersPrintHandler(std::function<void(QWidget*, const DrawState&)> handler) {
    PrintHandler() = std::move(handler);
}

namespace {

constexpr int kSecondScreenMode = 2;
// A click reloads the photo (it may have been replaced meanwhile), but not
// more often than this.
constexpr qint64 kClickReloadGapMs = 250;
// List 1178's columns as fractions of its client width.
constexpr double kColumnShares[4] = {0.26, 0.155, 0.075, 0.432};

// While empty, NowMs reads the steady clock; SetWinnersPreviewClock installs a replacement so
// tests can control the reload gap.
std::function<qint64()>& PreviewClock() {
    static std::function<qint64()> clock;
    return clock;
}

qint64 NowMs() {
    if (PreviewClock()) return PreviewClock()();
    using namespace std::chrono;
    // A monotonic clock keeps the click gap unaffected by changes to the wall clock.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool PhotoMode() { return App().listSettings.photoMode != 0; }

// Refill and Renumber both write numbers through this, so a renumbered cell has the same form as a
// freshly filled one.
QString NumberText(int n) { return QStringLiteral("%1 ").arg(n); }

// Shared list setup: read-only, whole-row selection, no vertical header, and rows six pixels
// taller than the font.
QTableView* MakeListView(QWidget* parent, const QString& name, QAbstractItemModel* model) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(true);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    return view;
}

// The remaining pool and the abandoned winners: a two-column list with the
// photo of the selected entry beside it in photo mode.
class EntryListDialog : public QDialog {
public:
    // firstColumnPercent: the first column's share of the list's width.
    EntryListDialog(QWidget* owner, const QString& name, const QString& caption, QStringList headers,
                    QList<int> rightAligned, std::vector<ListRow> rows, int firstColumnPercent)
        : QDialog(owner), firstColumnPercent_(firstColumnPercent) {
        setObjectName(name);
        setWindowTitle(caption);
        model_ = new ListRowsModel(std::move(headers), std::move(rightAligned), true, this);
        model_->SetRows(std::move(rows));
        view_ = MakeListView(this, QStringLiteral("entryTable"), model_);
        view_->setSelectionMode(QAbstractItemView::SingleSelection);
        view_->setAccessibleName(caption);
        view_->horizontalHeader()->setStretchLastSection(true);
        view_->setMinimumSize(340, 380);
        preview_ = new PhotoPreview(this);
        preview_->setVisible(PhotoMode());

        auto* body = new QHBoxLayout;
        body->addWidget(view_, 1);
        body->addWidget(preview_, 0, Qt::AlignTop);
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(MakeLabel(this, kExportHint));
        bottom->addStretch(1);
        QPushButton* close = MakeButton(this, QStringLiteral("cancelButton"), kClose);
        close->setDefault(true);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        bottom->addWidget(close);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(body, 1);
        layout->addLayout(bottom);

        connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ShowPhoto(); });
        view_->viewport()->installEventFilter(this);
        // The selection connection is already made, so selecting row 0 also shows its photo as the
        // dialog opens.
        if (model_->size() > 0) view_->selectRow(0);
    }

protected:
    // A release on a row asks the preview to reload. The event still goes on to the base filter,
    // so the click is handled normally.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_->viewport() && event->type() == QEvent::MouseButtonRelease && PhotoMode())
            preview_->Clicked();
        return QDialog::eventFilter(watched, event);
    }
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        // The viewport's width is only meaningful once shown. With a 400 px viewport and 20
        // percent the first column gets 80 px, and the stretched last column takes the rest.
        view_->setColumnWidth(0, view_->viewport()->width() * firstColumnPercent_ / 100);
    }

private:
    int firstColumnPercent_;

    // PhotoMode() is read at each call here, unlike WinnersDialog, which fixes it at construction.
    void ShowPhoto() {
        if (!PhotoMode()) return;
        const QModelIndexList rows = view_->selectionModel()->selectedRows();
        preview_->Show(rows.isEmpty() ? QString() : model_->row(rows.front().row()).photoFile);
    }

    ListRowsModel* model_;
    QTableView* view_;
    PhotoPreview* preview_;
};

// Besides the cells, a row carries the entry's text, which TakeBack passes to TakeBackWinner, and
// its photo file for the preview.
ListRow EntryRow(QStringList cells, const ParticipantEntry& entry) {
    return {std::move(cells), EntryText(entry), FixedText(entry.photoFile)};
}

}  // namespace

void SetWinnersPreviewClock(std::function<qint64()> clock) { PreviewClock() = std::move(clock); }

// --- the photo preview ---------------------------------------------------------------

PhotoPreview::PhotoPreview(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("preview"));
    setAccessibleName(winners_texts::kPhotoPreview);
    setFrameShape(QFrame::StyledPanel);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setFixedSize(220, 220);
}

void PhotoPreview::Show(const QString& photoFile) {
    // The time and file are recorded even for an empty name or a failed load, so a later click
    // retries the same file.
    lastLoadMs_ = NowMs();
    shown_ = photoFile;
    clear();
    if (photoFile.isEmpty()) return;
    Picture picture;
    // Photo names are relative to App().paths.photos. A load failure shows the picture's error
    // text in place of the image.
    if (!picture.LoadFile(App().paths.photos + u'/' + photoFile, false)) {
        setText(picture.lastError);
        return;
    }
    // Scaled to 212 by 212 (the 220 px label less 8) with the aspect ratio kept, so the frame
    // stays visible.
    setPixmap(QPixmap::fromImage(
        picture.image.scaled(size() - QSize(8, 8), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void PhotoPreview::Clicked() {
    // Loaded at 1000 ms and clicked at 1200, the gap is 200, which is not above 250, so nothing
    // reloads; a click at 1300 reloads. A click that changes the selection has just loaded, so it
    // does not load twice.
    if (NowMs() - lastLoadMs_ > kClickReloadGapMs) Show(shown_);
}

// --- winners ---------------------------------------------------------------------

WinnersDialog::WinnersDialog(QWidget* owner)
    : QDialog(owner), working_(CopyDrawState(App().draw)), photoMode_(PhotoMode()) {
    // working_ is copied from App().draw in the initializer, and every edit here applies to the
    // copy; only SaveWinnerChanges commits it.
    setObjectName(QStringLiteral("winnersDialog"));
    setWindowTitle(kCaption);

    filter_ = new QComboBox(this);
    filter_->setObjectName(QStringLiteral("awardFilterCombo"));
    filter_->addItem(kAllAwards);
    // Index 0 means all awards; each later item is the name of one award node in working_.winners,
    // in order.
    for (const AwardNode& node : working_.winners) filter_->addItem(FixedText(node.awardName));
    filter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QLabel* filterLabel = MakeLabel(this, kFilterLabel);
    filterLabel->setBuddy(filter_);

    // Column 2 holds the per-award number and is right-aligned.
    model_ = new ListRowsModel({kColumnAward, kColumnPrize, kColumnNumber, kColumnWinner}, {2}, false, this);
    view_ = MakeListView(this, QStringLiteral("winnersTable"), model_);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setMinimumSize(560, 420);
    view_->setAccessibleName(kListName);
    preview_ = new PhotoPreview(this);
    preview_->setVisible(photoMode_);

    auto* side = new QVBoxLayout;
    auto add = [&](const QString& name, const QString& text) {
        QPushButton* b = MakeButton(this, name, text);
        side->addWidget(b);
        return b;
    };
    QPushButton* withdraw = add(QStringLiteral("withdrawButton"), kWithdrawButton);
    QPushButton* abandon = add(QStringLiteral("abandonButton"), kAbandonButton);
    side->addSpacing(12);
    // The counts start at 0; UpdateCounts sets the real ones before the dialog is first shown.
    pool_ = add(QStringLiteral("remainingPoolButton"), PoolButton(0));
    abandoned_ = add(QStringLiteral("abandonedWinnersButton"), AbandonedButton(0));
    side->addSpacing(12);
    QPushButton* exportButton = add(QStringLiteral("exportResultsButton"), kExportButton);
    QPushButton* print = add(QStringLiteral("printResultsButton"), kPrintButton);
    connect(print, &QPushButton::clicked, this, [this] {
        if (PrintHandler()) PrintHandler()(this, working_);
    });
    side->addStretch(1);
    side->addWidget(MakeActionLink(this, QStringLiteral("minimizeLink"), kMinimize, [this] { MinimizeProgramWith(this); }));

    auto* top = new QHBoxLayout;
    top->addWidget(filterLabel);
    top->addWidget(filter_);
    top->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addWidget(view_, 1);
    body->addWidget(preview_, 0, Qt::AlignTop);
    body->addLayout(side);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("winnersHowToMenu"));
    menu->addAction(kOneKeyPrintItem, this, [this] { Inform(this, kOneKeyPrint); })->setObjectName("oneKeyPrintAction");
    menu->addAction(kOneKeyExportItem, this, [this] { Inform(this, kOneKeyExport); })->setObjectName("oneKeyExportAction");
    menu->addAction(kClaimingItem, this, [this] {
        ShowWideMessage(this, kClaiming, App().title, MB_ICONINFORMATION, 260);
    })->setObjectName("claimingAction");

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(MakeActionLink(this, QStringLiteral("howToLink"), kHowToLink, [menu] { menu->popup(QCursor::pos()); }));
    bottom->addStretch(1);
    save_ = MakeButton(this, QStringLiteral("okButton"), kSave);
    save_->setDefault(true);
    // Save stays disabled until a take-back actually changes something.
    save_->setEnabled(false);
    QPushButton* cancel = MakeButton(this, QStringLiteral("cancelButton"), kCancel);
    bottom->addWidget(save_);
    bottom->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    connect(filter_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 0 (all awards) or -1 clears the filter; any other item's text is compared
        // case-insensitively in Refill.
        awardFilter_ = index <= 0 ? QString() : filter_->itemText(index);
        Refill();
    });
    connect(withdraw, &QPushButton::clicked, this, [this] { TakeBack(TakeBackKind::Withdraw); });
    connect(abandon, &QPushButton::clicked, this, [this] { TakeBack(TakeBackKind::Abandon); });
    // These dialogs get working_, so they show the state with unsaved take-backs applied.
    connect(pool_, &QPushButton::clicked, this, [this] { ShowRemainingPoolDialog(this, working_); });
    connect(abandoned_, &QPushButton::clicked, this, [this] { ShowAbandonedDialog(this, working_); });
    connect(exportButton, &QPushButton::clicked, this, [this] { ShowExportDialog(this, working_); });
    connect(save_, &QPushButton::clicked, this, &WinnersDialog::Save);
    connect(cancel, &QPushButton::clicked, this, &WinnersDialog::reject);
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &WinnersDialog::ShowSelectedPhoto);
    view_->viewport()->installEventFilter(this);
    ShowHintOnRowDrag(view_->viewport(), this, kDragHint);

    // Counts are set first, then the rows, which also shows the first row's photo.
    UpdateCounts();
    Refill();
}

// Rebuilds every row from working_.winners under the current filter. The prize comes from
// App().awards by award name and is empty when no award matches. Numbers restart for each award
// node: three entries give "1 ", "2 ", "3 ". Afterwards the first row is selected and scrolled to.
// The explicit ShowSelectedPhoto call also clears the preview when the list is empty.
void WinnersDialog::Refill() {
    const std::vector<Award>& awards = App().awards;
    std::vector<ListRow> rows;
    for (const AwardNode& node : working_.winners) {
        const QString award = FixedText(node.awardName);
        if (!awardFilter_.isEmpty() && award.compare(awardFilter_, Qt::CaseInsensitive) != 0) continue;
        const int index = FindAward(awards, award);
        const QString prize = index >= 0 ? FixedText(awards[std::size_t(index)].prizeName) : QString();
        int number = 0;
        for (const ParticipantEntry& e : node.entries)
            rows.push_back(EntryRow({award, prize, NumberText(++number), WinnerRowText(photoMode_, e)}, e));
    }
    model_->SetRows(std::move(rows));
    view_->clearSelection();
    if (model_->size() > 0) {
        view_->selectRow(0);
        view_->scrollTo(model_->index(0, 0));
    }
    ShowSelectedPhoto();
}

// Renumbers after rows are removed, counting per award name in lower case in row order. Rows A, A,
// B, A become 1, 2, 1, 3.
void WinnersDialog::Renumber() {
    QHash<QString, int> numbers;
    for (int r = 0; r < model_->size(); ++r)
        model_->SetCell(r, 2, NumberText(++numbers[model_->row(r).cells[0].toLower()]));
}

void WinnersDialog::UpdateCounts() {
    pool_->setText(PoolButton(int(working_.pool.size())));
    abandoned_->setText(AbandonedButton(CountInList(working_.abandoned, QString())));
}

// Takes back the selected rows from working_. An empty selection only shows a hint, and a declined
// question changes nothing. Each row is passed to TakeBackWinner by its award cell and entry text.
// Rows that prove not to be winners are not counted but still leave the list. Counts and numbers
// are refreshed, and the result message counts only real take-backs.
void WinnersDialog::TakeBack(TakeBackKind kind) {
    const bool withdraw = kind == TakeBackKind::Withdraw;
    QList<int> rows;
    for (const QModelIndex& i : view_->selectionModel()->selectedRows()) rows << i.row();
    if (rows.isEmpty()) {
        Inform(this, withdraw ? kSelectToWithdraw : kSelectToAbandon);
        return;
    }
    const int count = int(rows.size());
    if (ShowMessage(this, withdraw ? AskWithdraw(count) : AskAbandon(count), App().title,
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // selectedRows follows the order of selection; sorting handles the rows top to bottom.
    std::sort(rows.begin(), rows.end());
    const Application& app = App();
    int done = 0, leftTheList = 0;
    for (int r : rows) {
        const ListRow& row = model_->row(r);
        const TakeBackResult result =
            TakeBackWinner(working_, app.participants, app.awards, kind, row.cells[0], row.text, app.rolling != 0);
        if (result == TakeBackResult::NotAWinner) continue;
        ++done;
        if (result == TakeBackResult::LeftTheList) ++leftTheList;
    }
    // Removing from the bottom up keeps the remaining indices valid: for rows 2 and 5, row 5 goes
    // first.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) model_->RemoveRow(*it);
    // Only a real take-back marks the edits, which both enables Save and makes Save and Cancel
    // ask.
    if (done > 0) {
        (withdraw ? edits_.withdrewAny : edits_.abandonedAny) = true;
        save_->setEnabled(true);
    }
    UpdateCounts();
    Renumber();
    QString text = withdraw ? WithdrawDone(done) : AbandonDone(done);
    // The note on entries that left the list is added only for withdrawals.
    if (withdraw && leftTheList > 0) text += LeftTheList(leftTheList);
    Inform(this, text);
}

void WinnersDialog::Save() {
    // Only a completed save closes the dialog. A declined question or a failed write keeps it open
    // with the edits intact.
    if (SaveWinnerChanges(this, working_, edits_) == WinnerSaveResult::Saved) QDialog::accept();
}

void WinnersDialog::reject() {
    // As the override of the virtual reject, this also catches Esc and the window's close button,
    // not just Cancel.
    if (edits_.Any() && ShowMessage(this, kCancelChanges, App().title, MB_YESNO | MB_ICONWARNING) != IDYES) return;
    QDialog::reject();
}

void WinnersDialog::ShowSelectedPhoto() {
    if (!photoMode_) return;
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    preview_->Show(rows.isEmpty() ? QString() : model_->row(rows.front().row()).photoFile);
}

bool WinnersDialog::eventFilter(QObject* watched, QEvent* event) {
    // A click on a row shows its photo again.
    if (watched == view_->viewport() && event->type() == QEvent::MouseButtonRelease && photoMode_)
        preview_->Clicked();
    return QDialog::eventFilter(watched, event);
}

void WinnersDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Column widths and placement are set on the first show only, so later shows keep the user's
    // column sizes and position.
    if (shownOnce_) return;
    shownOnce_ = true;
    const int width = view_->viewport()->width();
    // With a 1000 px viewport the columns get 260, 155, 75 and 432 px; the remaining 78 px are
    // left unassigned.
    for (int c = 0; c < 4; ++c) view_->setColumnWidth(c, int(width * kColumnShares[c]));
    PlaceOnPrimaryScreen();
}

void WinnersDialog::PlaceOnPrimaryScreen() {
    // With the stage on the second screen the operator works on the first.
    const Application& app = App();
    // The dialog is moved only in second-screen projection mode and only when its parent is the
    // main window.
    if (app.projection.mode != kSecondScreenMode || !parentWidget() || parentWidget() != app.mainWindow) return;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;
    const QRect area = primary->availableGeometry();
    const QRect frame = frameGeometry();
    QPoint at = area.center() - QPoint(frame.width() / 2, frame.height() / 2);
    // Centres the frame on the primary screen's available area. A 1920x1040 area at the origin and
    // an 800x600 frame give (560, 220). A frame larger than the area is clamped to 0.
    move(std::max(at.x(), 0), std::max(at.y(), 0));
}

// --- remaining pool and abandoned winners -------------------------------------------------------------

void ShowRemainingPoolDialog(QWidget* owner, const DrawState& state) {
    // Pool rows are numbered from 1 in pool order; column 0 is right-aligned and takes 20 percent
    // of the width.
    const bool photo = PhotoMode();
    std::vector<ListRow> rows;
    rows.reserve(state.pool.size());
    int number = 0;
    for (const ParticipantEntry& e : state.pool)
        rows.push_back(EntryRow({QString::number(++number), WinnerRowText(photo, e)}, e));
    EntryListDialog dialog(owner, QStringLiteral("remainingPoolDialog"), kPoolCaption, {kColumnNumber, kColumnEntry}, {0}, std::move(rows),
                           20);  // a number: narrow
    dialog.exec();
}

void ShowAbandonedDialog(QWidget* owner, const DrawState& state) {
    const bool photo = PhotoMode();
    std::vector<ListRow> rows;
    // Abandoned rows follow award nodes in order and carry no number; the award column takes 40
    // percent.
    for (const AwardNode& node : state.abandoned) {
        const QString award = FixedText(node.awardName);
        for (const ParticipantEntry& e : node.entries) rows.push_back(EntryRow({award, WinnerRowText(photo, e)}, e));
    }
    EntryListDialog dialog(owner, QStringLiteral("abandonedWinnersDialog"), kAbandonedCaption, {kColumnAward, kColumnAbandoned}, {},
                           std::move(rows), 40);
    dialog.exec();
}

void ShowWinnersDialog(QWidget* owner) {
    // Modal. Changes reach App().draw only if the user saves inside the dialog.
    WinnersDialog dialog(owner);
    dialog.exec();
}
