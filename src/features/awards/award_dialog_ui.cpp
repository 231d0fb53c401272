/*
 * Builds and runs the award settings dialog, which edits a copy of App().awards and writes it back
 * only through SaveAwardList. Before an event the reordering, editing and import buttons are
 * active; once an event has started they are disabled and the mid-event addition, column and
 * font-size change and explanation controls appear instead. Each edit marks the copy changed,
 * enables Save and calls Refill, which rebuilds the whole table and then previews the prize
 * picture of the first selected row. SaveAwardList moves the draw to the first award added
 * mid-event, records a changed list during an event, writes the core data file and restores the
 * draw's position if the write fails.
 */
#include "features/awards/award_dialog_ui.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

#include "model/application.h"
#include "files/envelope.h"
#include "features/kit/file_messages.h"
#include "platform/messages.h"
#include "engine/event_session.h"
#include "engine/stage_hooks.h"
#include "model/core_file.h"
#include "engine/engine.h"
#include "engine/record_log.h"
#include "features/awards/award_lists_ui.h"
#include "features/awards/award_rules.h"
#include "features/awards/award_workbook_ui.h"
#include "files/folder_listing.h"
#include "features/kit/list_dialogs_ui.h"
#include "features/awards/prize_pictures.h"
#include "platform/error_codes.h"
#include "platform/permissions.h"
#include "media/picture.h"
#include "features/awards/prize_picture_ui.h"
#include "features/awards/award_texts.h"

namespace {

// Background of the sequence-number column, setting it apart from the white data cells.
constexpr QRgb kSequenceGrey = qRgb(245, 245, 245);

// Numbers are right-aligned and text left-aligned; every cell gets an explicit background.
QTableWidgetItem* Cell(const QString& text, bool number, bool grey = false) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    item->setBackground(grey ? QColor(kSequenceGrey) : QColor(Qt::white));
    return item;
}


}  // namespace

// --- award settings -------------------------------------------------------------------

AwardSettingsDialog::AwardSettingsDialog(QWidget* owner) : QDialog(owner), awards_(App().awards) {
    setObjectName(QStringLiteral("awardSettingsDialog"));
    setWindowTitle(QStringLiteral("Lotix抽奖 - 奖项设置"));
    Application& app = App();
    const bool event = app.eventStarted != 0;
    // Mid-event awards are inserted from this index on, each after the previous one, while
    // firstInsert_ keeps the first of them as the award the draw resumes from.
    if (event) firstInsert_ = nextInsert_ = MidEventInsertIndex(awards_, app.draw);

    table_ = new QTableWidget(0, 8, this);
    table_->setObjectName(QStringLiteral("awardTable"));
    table_->setAccessibleName(QStringLiteral("奖项"));
    table_->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("奖项名"), QStringLiteral("名额"),
                                       QStringLiteral("每次抽"), QStringLiteral("奖品名"), QStringLiteral("奖品图"),
                                       QStringLiteral("列数"), QStringLiteral("字号")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setShowGrid(true);
    table_->verticalHeader()->hide();
    // Rows are the font height plus 6 pixels.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    // Pixel widths for the eight columns, in header order; the last column also stretches.
    const int widths[] = {44, 120, 60, 60, 130, 120, 44, 44};
    for (int i = 0; i < 8; ++i) table_->setColumnWidth(i, widths[i]);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setMinimumSize(660, 300);

    auto* previewCaption = MakeLabel(this, QString(), QStringLiteral("prizePictureCaption"));
    previewCaption->setWordWrap(true);
    preview_ = PrizePreviewBox(this);

    auto* side = new QVBoxLayout;
    auto add = [&](const QString& name, const QString& text) {
        QPushButton* b = MakeButton(this, name, text);
        side->addWidget(b);
        return b;
    };
    QPushButton* addButton = add(QStringLiteral("addAwardButton"), QStringLiteral("添加(&A)"));
    QPushButton* modify = add(QStringLiteral("modifyAwardButton"), QStringLiteral("修改"));
    QPushButton* remove = add(QStringLiteral("removeAwardButton"), QStringLiteral("删除…"));
    QPushButton* up = add(QStringLiteral("moveAwardUpButton"), QStringLiteral("上移"));
    QPushButton* down = add(QStringLiteral("moveAwardDownButton"), QStringLiteral("下移"));
    QPushButton* reverse = add(QStringLiteral("reverseAwardsButton"), QStringLiteral("反序"));
    QPushButton* clear = add(QStringLiteral("clearAwardsButton"), QStringLiteral("清空…"));
    QPushButton* import = add(QStringLiteral("importAwardsButton"), QStringLiteral("导入"));
    QPushButton* exportButton = add(QStringLiteral("exportAwardsButton"), QStringLiteral("导出"));
    QPushButton* advanced = add(QStringLiteral("advancedButton"), QStringLiteral("高级"));
    side->addSpacing(8);
    QPushButton* lists = add(QStringLiteral("awardListsButton"), QStringLiteral("白几黑(BJH)…"));
    lists->setToolTip(QStringLiteral("选中奖项的白名单、黑名单、提高几率名单 (只作记录，抽奖始终完全随机)"));
    side->addSpacing(8);
    QPushButton* midAdd = add(QStringLiteral("addAwardMidEventButton"), QStringLiteral("中途加奖项"));
    QPushButton* layoutButton = add(QStringLiteral("columnsAndFontSizeButton"), QStringLiteral("改列数、字号"));
    QPushButton* midOther = add(QStringLiteral("midEventOtherChangesButton"), QStringLiteral("中途其它修改"));
    QLabel* grey = MakeInfoLink(this, QStringLiteral("greyButtonsLink"), QStringLiteral("按钮灰色的 ?!"), kGreyButtons);
    side->addWidget(grey);
    side->addWidget(MakeActionLink(this, QStringLiteral("repeatWinsHelpLink"), QStringLiteral("可否重复中奖"), [this] {
        Inform(this, App().eventStarted ? kRepeatRunning : kRepeatIdle);
    }));
    side->addStretch(1);
    side->addWidget(MakeActionLink(this, QStringLiteral("minimizeLink"), QStringLiteral("最小化软件"), [this] { MinimizeProgramWith(this); }));

    auto* left = new QVBoxLayout;
    left->addWidget(table_, 1);
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(preview_);
    previewRow->addWidget(previewCaption, 1);
    left->addLayout(previewRow);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(side);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    save_ = MakeButton(this, QStringLiteral("okButton"), QStringLiteral("保 存"));
    save_->setEnabled(false);
    QPushButton* cancel = MakeButton(this, QStringLiteral("cancelButton"), QStringLiteral("取消 "));
    buttons->addWidget(save_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(addButton, &QPushButton::clicked, this, &AwardSettingsDialog::Add);
    connect(modify, &QPushButton::clicked, this, &AwardSettingsDialog::Modify);
    connect(remove, &QPushButton::clicked, this, &AwardSettingsDialog::Delete);
    connect(up, &QPushButton::clicked, this, [this] { Move(true); });
    connect(down, &QPushButton::clicked, this, [this] { Move(false); });
    connect(reverse, &QPushButton::clicked, this, &AwardSettingsDialog::Reverse);
    connect(clear, &QPushButton::clicked, this, &AwardSettingsDialog::ClearAll);
    connect(import, &QPushButton::clicked, this, &AwardSettingsDialog::Import);
    connect(exportButton, &QPushButton::clicked, this, [this] { ExportAwards(this, awards_); });
    connect(lists, &QPushButton::clicked, this, &AwardSettingsDialog::EditLists);
    connect(midAdd, &QPushButton::clicked, this, &AwardSettingsDialog::AddMidEvent);
    connect(layoutButton, &QPushButton::clicked, this, &AwardSettingsDialog::ChangeLayout);
    connect(midOther, &QPushButton::clicked, this, [this] {
        ShowExplanation(this, QStringLiteral("awardMidEventChangesDialog"), QStringLiteral("奖项 - 中途其它修改"), kMidEventOther);
    });
    connect(save_, &QPushButton::clicked, this, &AwardSettingsDialog::Save);
    connect(cancel, &QPushButton::clicked, this, &AwardSettingsDialog::reject);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &AwardSettingsDialog::ShowPreview);
    // The viewport filter lets a click on an already selected row reload the preview, which
    // itemSelectionChanged alone would not report.
    table_->viewport()->installEventFilter(this);
    ShowHintOnRowDrag(table_->viewport(), this,
                      QStringLiteral("选多行：按住 Ctrl 键逐个点选，或按住 Shift 键点选一段。\n\n"
                                     "不能拖动行来排序，请用 {上移}、{下移}。"));
    // A double click opens the layout change during an event and the full editor otherwise,
    // matching the buttons that are enabled in each case.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] {
        if (App().eventStarted) ChangeLayout();
        else Modify();
    });

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("awardAdvancedMenu"));
    menu->addAction(QStringLiteral("可否重复中奖..."), this, [this] {
        Inform(this, App().eventStarted ? kRepeatRunning : kRepeatIdle);
    })->setObjectName("repeatWinsHelpAction");
    menu->addAction(QStringLiteral("奖项穿插的方法..."), this, [this] { Inform(this, kInterleaveHelp); })->setObjectName("interleaveHelpAction");
    menu->addAction(QStringLiteral("高级功能、高级用法..."), this, [this] { Inform(this, kAdvancedHelp); })->setObjectName("advancedHelpAction");
    // The menu opens just below the Advanced button.
    connect(advanced, &QPushButton::clicked, this, [menu, advanced] { menu->popup(advanced->mapToGlobal(QPoint(0, advanced->height()))); });

    if (event) {
        // During an event these buttons are disabled; before one, the mid-event controls and their
        // explanation link are hidden.
        for (QPushButton* b : {clear, reverse, up, down, addButton, remove, modify, import}) b->setEnabled(false);
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{grey, layoutButton, midAdd, midOther}) w->hide();
    }
    // Starts with the first row selected, which also loads its preview.
    Refill({0});
}

bool AwardSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            // Released, so a press that changed the selection has already
            // reloaded and the gap keeps this click from loading twice.
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            if ((button == Qt::LeftButton || button == Qt::RightButton) &&
                PreviewNowMs() - lastPreviewMs_ >= kClickPreviewGapMs)
                ShowPreview();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AwardSettingsDialog::Refill(const QList<int>& selectRows) {
    // Signals are blocked while the table is rebuilt so that clearing and reselecting rows does
    // not run ShowPreview for each change; it runs once at the end.
    QSignalBlocker block(table_);
    table_->clearContents();
    table_->setRowCount(static_cast<int>(awards_.size()));
    for (int r = 0; r < static_cast<int>(awards_.size()); ++r) {
        const Award& a = awards_[static_cast<std::size_t>(r)];
        // The sequence column shows the 1-based position, so it renumbers after every move or
        // deletion.
        table_->setItem(r, 0, Cell(QString::number(r + 1), false, true));
        table_->setItem(r, 1, Cell(FixedText(a.name), false));
        table_->setItem(r, 2, Cell(QString::number(a.quota), true));
        table_->setItem(r, 3, Cell(QStringLiteral("%1").arg(a.perDraw), true));
        table_->setItem(r, 4, Cell(FixedText(a.prizeName), false));
        table_->setItem(r, 5, Cell(FixedText(a.prizePicture), false));
        table_->setItem(r, 6, Cell(QString::number(a.columns), true));
        table_->setItem(r, 7, Cell(QString::number(a.fontSize), true));
    }
    table_->clearSelection();
    // Rows out of range are skipped, as after deleting the last rows; only the first requested row
    // is scrolled into view.
    for (int r : selectRows)
        if (r >= 0 && r < table_->rowCount()) table_->selectionModel()->select(
            table_->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!selectRows.isEmpty() && selectRows.front() < table_->rowCount() && selectRows.front() >= 0)
        table_->scrollToItem(table_->item(selectRows.front(), 0));
    block.unblock();
    ShowPreview();
}

QList<int> AwardSettingsDialog::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : table_->selectionModel()->selectedRows()) rows << i.row();
    // Sorted ascending whatever order the selection model gives, since Delete, Move and the
    // single-row edits rely on rows.front() being the topmost row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void AwardSettingsDialog::SetChanged() {
    listChanged_ = true;
    save_->setEnabled(true);
}

void AwardSettingsDialog::ShowPreview() {
    lastPreviewMs_ = PreviewNowMs();
    const QList<int> rows = SelectedRows();
    // Only the first selected row's picture is shown; with no selection an empty name is passed.
    const QString name = rows.isEmpty() ? QString() : FixedText(awards_[static_cast<std::size_t>(rows.front())].prizePicture);
    ShowPrizePreview(preview_, findChild<QLabel*>("prizePictureCaption"), name);
}

void AwardSettingsDialog::Add() {
    // kMaxAwards caps the list, checked before the edit dialog opens.
    if (awards_.size() >= static_cast<std::size_t>(kMaxAwards)) {
        Warn(this, kLimitReached);
        return;
    }
    AwardEditDialog dialog(this, AwardEditDialog::Add, awards_, -1);
    if (dialog.exec() != QDialog::Accepted) return;
    awards_.push_back(dialog.award());
    SetChanged();
    Refill({static_cast<int>(awards_.size()) - 1});
}

void AwardSettingsDialog::Modify() {
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        Inform(this, QStringLiteral("请先选中要修改的奖项。"));
        return;
    }
    const int row = rows.front();
    AwardEditDialog dialog(this, AwardEditDialog::Modify, awards_, row);
    if (dialog.exec() != QDialog::Accepted) return;
    Award& current = awards_[static_cast<std::size_t>(row)];
    const Award& edited = dialog.award();
    // An accepted dialog that changed none of these fields leaves the list unmarked and Save
    // disabled.
    const bool same = FixedText(current.name) == FixedText(edited.name) && current.quota == edited.quota &&
                      current.perDraw == edited.perDraw && FixedText(current.prizeName) == FixedText(edited.prizeName) &&
                      FixedText(current.prizePicture) == FixedText(edited.prizePicture) &&
                      current.columns == edited.columns && current.fontSize == edited.fontSize;
    if (same) return;
    current = edited;
    SetChanged();
    Refill({row});
}

void AwardSettingsDialog::Delete() {
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        Inform(this, QStringLiteral("请先选中要删除的奖项。"));
        return;
    }
    if (!AskYesNo(this, QStringLiteral("确定删除选中的 %1 个奖项？").arg(rows.size()))) return;
    // Erased from the highest index down so the lower indices stay valid: rows 1 and 3 of five
    // erase 3, then 1.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) awards_.erase(awards_.begin() + *it);
    SetChanged();
    // Selects the row now at the first deleted position, or the new last row; an emptied list
    // gives -1, which Refill skips.
    Refill({std::min(rows.front(), static_cast<int>(awards_.size()) - 1)});
}

void AwardSettingsDialog::Move(bool up) {
    QList<int> rows = SelectedRows();
    if (rows.isEmpty()) return;
    const int last = static_cast<int>(awards_.size()) - 1;
    // Nothing moves when the selection already touches the top or the bottom.
    if (up ? rows.front() == 0 : rows.back() == last) return;
    // Moving down starts from the bottom row so each swap uses a slot already cleared: rows 2 and
    // 3 of five swap 3 with 4, then 2 with 3, and end at 3 and 4.
    if (!up) std::reverse(rows.begin(), rows.end());
    QList<int> moved;
    for (int r : rows) {
        const int to = up ? r - 1 : r + 1;
        std::swap(awards_[static_cast<std::size_t>(r)], awards_[static_cast<std::size_t>(to)]);
        moved << to;
    }
    SetChanged();
    std::sort(moved.begin(), moved.end());
    Refill(moved);
}

void AwardSettingsDialog::Reverse() {
    // With fewer than two awards there is nothing to reverse and no question is asked.
    if (awards_.size() < 2) return;
    if (!AskYesNo(this, QStringLiteral("把全部奖项的顺序倒过来？"))) return;
    std::reverse(awards_.begin(), awards_.end());
    SetChanged();
    Refill({0});
}

void AwardSettingsDialog::ClearAll() {
    if (awards_.empty()) return;
    if (!AskYesNo(this, QStringLiteral("确定清空全部 %1 个奖项？").arg(awards_.size()))) return;
    awards_.clear();
    SetChanged();
    Refill({});
}

void AwardSettingsDialog::Import() {
    if (awards_.size() >= static_cast<std::size_t>(kMaxAwards)) {
        Warn(this, kLimitReached);
        return;
    }
    // The callback gets the first new row and the number of rows imported.
    ImportAwards(this, awards_, [this](int first, int count) {
        SetChanged();
        QList<int> rows;
        for (int r = first; r < first + count; ++r) rows << r;
        Refill(rows);
        // The last new row, then the first with a few rows above it in view.
        table_->scrollToItem(table_->item(first + count - 1, 0));
        table_->scrollToItem(table_->item(std::max(0, first - 5), 0));
    });
}

void AwardSettingsDialog::AddMidEvent() {
    if (awards_.size() >= static_cast<std::size_t>(kMaxAwards)) {
        Warn(this, kLimitReached);
        return;
    }
    AwardEditDialog dialog(this, AwardEditDialog::MidEvent, awards_, -1);
    if (dialog.exec() != QDialog::Accepted) return;
    // Clamped into 0..size so the insertion stays within the list.
    const int at = std::clamp(nextInsert_, 0, static_cast<int>(awards_.size()));
    awards_.insert(awards_.begin() + at, dialog.award());
    ++nextInsert_;
    // Sets addedMidEvent_ rather than calling SetChanged, so Save passes firstInsert_ and the draw
    // resumes from the first award added.
    addedMidEvent_ = true;
    save_->setEnabled(true);
    Refill({at});
    Inform(this, QStringLiteral("已加为第 %1 个奖项。\n\n按 {保 存} 后，从中途加的第一个奖项继续抽奖。").arg(at + 1));
}

void AwardSettingsDialog::ChangeLayout() {
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        Inform(this, QStringLiteral("请先选中要修改的奖项。"));
        return;
    }
    Award& award = awards_[static_cast<std::size_t>(rows.front())];
    AwardLayoutDialog dialog(this, award);
    if (dialog.exec() != QDialog::Accepted) return;
    // Unchanged values leave the list unmarked and show no message.
    if (dialog.columns == award.columns && dialog.fontSize == award.fontSize) return;
    award.columns = dialog.columns;
    award.fontSize = dialog.fontSize;
    SetChanged();
    Refill({rows.front()});
    Inform(this, QStringLiteral("已修改，按 {保 存} 后生效。"));
}

void AwardSettingsDialog::EditLists() {
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        Inform(this, QStringLiteral("请先选中一个奖项。"));
        return;
    }
    // A change written back is part of the working list like any other edit:
    // it reaches the file through Save.
    if (ShowListEditor(this, awards_, rows.front())) SetChanged();
}

void AwardSettingsDialog::Save() {
    Application& app = App();
    const bool event = app.eventStarted != 0;
    // During a roll, two kinds of save need it cancelled first: one that adds awards mid-event, or
    // one that turns the current award to white list only. The current award is found in the
    // edited list by name, since its index may have moved, and only if its index is valid in
    // App().awards.
    if (event && app.rolling) {
        bool ask = false;
        QString question;
        if (addedMidEvent_) {
            ask = true;
            question = QStringLiteral("正在滚动。保存中途加的奖项会取消本次滚动 (不抽取任何人)。\n\n继续保存？");
        } else if (app.draw.currentAward >= 0 && app.draw.currentAward < static_cast<int>(app.awards.size())) {
            const Award& before = app.awards[static_cast<std::size_t>(app.draw.currentAward)];
            const int i = FindAward(awards_, FixedText(before.name));
            if (i >= 0 && awards_[static_cast<std::size_t>(i)].whiteOnly && !before.whiteOnly) {
                ask = true;
                question = QStringLiteral("正在滚动。当前奖项改为只滚动白名单，需取消本次滚动 (不抽取任何人)。\n\n继续保存？");
            }
        }
        if (ask) {
            if (!AskYesNo(this, question)) return;
            CancelRoll();
        }
    }
    // During an event any change is confirmed once more; before an event, a core file that failed
    // to read at startup is warned about, because saving overwrites it.
    if (event && (listChanged_ || addedMidEvent_)) {
        if (!AskYesNo(this, QStringLiteral("抽奖活动进行中，确定保存对奖项的修改？"), true, true)) return;
    } else if (!event && app.coreReadFailed) {
        if (!AskYesNo(this,
                      QStringLiteral("启动时读取 %1 失败。\n\n保存会覆盖这个文件中原有的名单和抽奖结果，确定保存？")
                          .arg(RelativeToProgramFolder(app.paths.coreFile)),
                      true, true))
            return;
    }
    // firstInsert_ is passed only when awards were added mid-event; -1 leaves the draw's position
    // alone. The dialog closes only on a successful write.
    if (SaveAwardList(this, awards_, listChanged_ || addedMidEvent_, addedMidEvent_ ? firstInsert_ : -1)) accept();
}

// Returns false after showing the write error, leaving App().awards and the draw's position as
// they were.
bool SaveAwardList(QObject* owner, const std::vector<Award>& awards, bool changed, int firstAdded) {
    Application& app = App();
    const bool event = app.eventStarted != 0;
    // Kept so that a failed write can put the draw back where it was.
    const int oldAward = app.draw.currentAward;
    const int oldBatch = app.draw.batchCount;
    // The draw restarts at the first added award with an empty batch: awards added from index 2
    // give currentAward 2 and batchCount 0.
    if (firstAdded >= 0) {
        app.draw.currentAward = firstAdded;
        app.draw.batchCount = 0;
    }
    // Only a changed list during an event is recorded, with the write's outcome recorded after it.
    const bool recorded = event && changed;
    if (recorded) RecordAwardsChanged(awards);
    const FileResult saved = SaveCoreData(app.listSettings, app.participants, awards, app.draw);
    if (recorded) RecordOutcome(saved.ok());
    if (!saved) {
        ShowCoreWriteFailure(owner, kSaveAwards, saved.error(), CoreMessageLayout::A);
        app.draw.currentAward = oldAward;
        app.draw.batchCount = oldBatch;
        return false;
    }
    // App().awards takes the list only after the write has succeeded.
    app.awards = awards;
    if (!event || !changed) return true;
    // The new current award's prize picture is loaded unless a roll is on.
    if (firstAdded >= 0 && !app.rolling) LoadPrizePicture(app.draw.currentAward);
    // While the winners or participants view is playing, the stage is not refreshed here.
    if (app.playWinnersShown || app.playParticipantsShown) return true;
    RefreshStageAfterListChange();
    return true;
}

void AwardSettingsDialog::reject() {
    // Cancel and Escape come here; unsaved changes are confirmed before closing, and without
    // changes the dialog closes at once.
    if ((listChanged_ || addedMidEvent_) &&
        !AskYesNo(this, QStringLiteral("奖项已修改，还没有保存。\n\n不保存，直接关闭？"), true, true))
        return;
    QDialog::reject();
}

void ShowAwardSettingsDialog(QWidget* owner) {
    // The last stop's sound does not play on over the settings.
    if (HasApp()) Session().EndStopMoment();
    // Modal: the dialog lives on the stack only for the length of exec.
    AwardSettingsDialog dialog(owner);
    dialog.exec();
}
