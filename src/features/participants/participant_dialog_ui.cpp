/*
 * Shows the participant list as a two-column table and lets the user import, generate, sort,
 * shuffle, clear or append to it. The dialog works on settings_ and entries_, taken from the
 * application at construction, and ParticipantModel reads those same two objects, so it needs only
 * Reset after they change. Most edits mark the dialog as changed and enable Save; Save writes the
 * core file before the application's copies are reassigned. Clear instead saves at once, appending
 * during an event takes its own save path, and closing with pending changes asks for confirmation
 * first.
 */
#include "features/participants/participant_dialog_ui.h"

#include <QBrush>
#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "model/application.h"
#include "features/kit/file_messages.h"
#include "platform/messages.h"
#include "engine/stage_hooks.h"
#include "model/core_file.h"
#include "engine/engine.h"
#include "engine/event_session.h"
#include "engine/record_log.h"
#include "engine/winners.h"
#include "model/random.h"
#include "features/kit/list_dialogs_ui.h"
#include "features/participants/list_export_ui.h"
#include "features/participants/list_realign.h"
#include "model/list_sizing.h"
#include "features/participants/number_dialog_ui.h"
#include "features/participants/participant_rules.h"
#include "features/participants/photo_import_ui.h"
#include "features/participants/text_import_ui.h"
#include "media/fonts.h"
#include "media/picture.h"

namespace {

const QString kDigitsHelp = QStringLiteral(
    "1. 隐藏号码位：\n    只是在滚动的时候隐藏，后台是能看到隐藏的号码位的\n    (入口：进入主界面编辑状态后->右键菜单->选滚动区)\n\n"
    "2. 替换号码位：\n    名单本身被替换，前台、后台都看不到替换的号码位\n    ( 官网 > 帮助 > WPS表格、Excel 批量替换号码位 )\n\n"
    "( 官网 - 帮助菜单里有网址 ) ");
const QString kRotatePhotosHelp = QStringLiteral(
    "批量旋转颠倒的照片：\n用看图软件 (如 Windows 照片查看器、XnView) 批量旋转后，再重新导入照片。\n( 官网 - 帮助菜单里有教程 ) ");
const QString kAdvancedHelp = QStringLiteral(
    "高级功能、高级用法：\n主菜单 > 帮助 > 高级用法，里面有各种功能的用法说明。");
const QString kGreyButtons = QStringLiteral(
    "1. 按钮灰色的 ?\n    需先结束抽奖： 主菜单 > 抽奖 > 结束抽奖活动  \n\n2. 中途改名单\n    参看父窗口右侧： 中途加名单、中途其它修改");
const QString kPhotoFrameHelp = QStringLiteral("照片圆角边框：\n进入主界面编辑状态后 > 右键菜单 > 选滚动区　   \n\n\n ");
const QString kTicketsHelp = QStringLiteral(
    "抽奖券、数字贴：\n用 {生成号码、座号} 生成与抽奖券、数字贴上相同的号码，抽中的号码就是中奖者。");
const QString kMidEventOther = QStringLiteral(
    "参选名单 - 中途其它修改\n\n"
    "如中途发现名单有错：\n"
    "1. 先备份软件文件夹 (复制一份)。\n"
    "2. 结束抽奖活动。\n"
    "3. 准备更正后的名单，去掉之前已中奖的人。\n"
    "4. 把各奖项的名额减去已抽取的人数。\n"
    "5. 重新开始抽奖。");

// This is the background of the sequence-number column, which sets it apart from the white text
// column.
constexpr QRgb kSequenceGrey = qRgb(245, 245, 245);

QPushButton* AddButton(QDialog* d, QBoxLayout* layout, const QString& name, const QString& text) {
    QPushButton* b = MakeButton(d, name, text);
    layout->addWidget(b);
    return b;
}

}  // namespace

// --- model ----------------------------------------------------------------------

ParticipantModel::ParticipantModel(const ListSettings& settings, const EntryList& entries, QObject* parent)
    : QAbstractTableModel(parent), settings_(settings), entries_(entries) {}

// The table is flat: only the invisible root has rows, one per entry.
int ParticipantModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

// Column 0 holds the 1-based sequence number and column 1 the entry text.
int ParticipantModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant ParticipantModel::data(const QModelIndex& index, int role) const {
    // Rows at or past the entry count return an empty QVariant.
    if (!index.isValid() || index.row() >= static_cast<int>(entries_.size())) return {};
    // The text is built by EntryRowText with the current settings, so a settings change appears
    // after Reset.
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? QVariant(index.row() + 1)
                                   : QVariant(EntryRowText(settings_, entries_[static_cast<std::size_t>(index.row())]));
    if (role == Qt::BackgroundRole) return QBrush(index.column() == 0 ? QColor(kSequenceGrey) : QColor(Qt::white));
    return {};
}

QVariant ParticipantModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return QStringLiteral("序号");
    // The header follows photoMode each time it is asked for.
    return settings_.photoMode ? QStringLiteral("照片名") : QStringLiteral("名单 (文字、号码)");
}

// A begin/end pair with nothing between them makes views re-read everything. It is called after
// entries or settings are changed in place.
void ParticipantModel::Reset() {
    beginResetModel();
    endResetModel();
}

// --- dialog ---------------------------------------------------------------------

ParticipantDialog::ParticipantDialog(QWidget* owner)
    : QDialog(owner), settings_(App().listSettings), entries_(App().participants) {
    setObjectName(QStringLiteral("participantDialog"));
    setWindowTitle(QStringLiteral("Lotix抽奖 - 参选名单"));
    // This is read once, to choose which controls below are disabled or hidden.
    const bool event = App().eventStarted != 0;

    model_ = new ParticipantModel(settings_, entries_, this);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("participantTable"));
    view_->setAccessibleName(QStringLiteral("参选名单"));
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->hide();
    // The import pads columns in character cells; a dual-width face shows them aligned.
    QFont cells(kEmbeddedFixedFamily);
    // The table keeps its point size while only the font family changes.
    cells.setPointSizeF(view_->font().pointSizeF());
    view_->setFont(cells);
    // The row height follows the new font's height plus a margin.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->setColumnWidth(0, 64);
    view_->setMinimumSize(360, 420);

    textMode_ = new QRadioButton(QStringLiteral("文字号码模式"), this);
    textMode_->setObjectName(QStringLiteral("textModeOption"));
    photoMode_ = new QRadioButton(QStringLiteral("照片模式"), this);
    photoMode_->setObjectName(QStringLiteral("photoModeOption"));
    (settings_.photoMode ? photoMode_ : textMode_)->setChecked(true);
    // The pair has one state: photo mode is checked or it is not, whoever checks it.
    connect(photoMode_, &QRadioButton::toggled, this, &ParticipantDialog::ModeChanged);

    auto* side = new QVBoxLayout;
    side->addWidget(textMode_);
    side->addWidget(photoMode_);
    side->addSpacing(8);
    QPushButton* reimport = AddButton(this, side, QStringLiteral("reimportButton"), QStringLiteral("重新导入"));
    QPushButton* generate = AddButton(this, side, QStringLiteral("generateNumbersButton"), QStringLiteral("生成号码、座号"));
    QPushButton* sort = AddButton(this, side, QStringLiteral("sortButton"), QStringLiteral("排序/乱序…"));
    QPushButton* clear = AddButton(this, side, QStringLiteral("clearListButton"), QStringLiteral("清空…"));
    QPushButton* exportButton = AddButton(this, side, QStringLiteral("exportListButton"), QStringLiteral("导出"));
    QPushButton* advanced = AddButton(this, side, QStringLiteral("advancedButton"), QStringLiteral("高级"));
    side->addSpacing(8);
    QPushButton* midAdd = AddButton(this, side, QStringLiteral("addMidEventButton"), QStringLiteral("中途加名单…"));
    QPushButton* midOther = AddButton(this, side, QStringLiteral("midEventOtherChangesButton"), QStringLiteral("中途其它修改"));
    QLabel* grey = MakeInfoLink(this, QStringLiteral("greyButtonsLink"), QStringLiteral("按钮灰色的 ?!"), kGreyButtons);
    side->addWidget(grey);
    QLabel* tickets = MakeInfoLink(this, QStringLiteral("ticketsHelpLink"), QStringLiteral("抽奖券、数字贴"), kTicketsHelp);
    side->addWidget(tickets);
    QLabel* photoFrame = MakeInfoLink(this, QStringLiteral("photoFrameHelpLink"), QStringLiteral("照片圆角边框"), kPhotoFrameHelp);
    side->addWidget(photoFrame);
    side->addStretch(1);
    side->addWidget(MakeActionLink(this, QStringLiteral("minimizeLink"), QStringLiteral("最小化软件"), [this] { MinimizeProgramWith(this); }));

    // The photo-frame help and number generation depend on the mode when the dialog opens;
    // ModeChanged later finds them by object name to update them.
    photoFrame->setVisible(settings_.photoMode != 0);
    generate->setEnabled(settings_.photoMode == 0);

    // The selected photo, scaled to fit (photo mode only).
    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("photoPreview"));
    preview_->setAccessibleName(QStringLiteral("照片预览"));
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setFixedSize(180, 220);
    preview_->setFrameShape(QFrame::StyledPanel);
    preview_->setVisible(settings_.photoMode != 0);
    // Each change of the current row reloads the preview from disk.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowPreview(); });

    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(preview_);
    previewColumn->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addWidget(view_, 1);
    body->addLayout(previewColumn);
    body->addLayout(side);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    save_ = MakeButton(this, QStringLiteral("okButton"), QStringLiteral("保存"));
    // Save stays disabled until SetChanged runs or a mid-event append adds rows.
    save_->setEnabled(false);
    QPushButton* cancel = MakeButton(this, QStringLiteral("cancelButton"), QStringLiteral("取消"));
    buttons->addWidget(save_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(reimport, &QPushButton::clicked, this, &ParticipantDialog::Reimport);
    connect(generate, &QPushButton::clicked, this, &ParticipantDialog::GenerateNumbers);
    connect(clear, &QPushButton::clicked, this, &ParticipantDialog::Clear);
    connect(exportButton, &QPushButton::clicked, this, [this] { ExportParticipants(this, settings_, entries_); });
    connect(midAdd, &QPushButton::clicked, this, &ParticipantDialog::AddMidEvent);
    connect(midOther, &QPushButton::clicked, this, [this] {
        ShowExplanation(this, QStringLiteral("participantMidEventChangesDialog"), QStringLiteral("参选名单 - 中途其它修改"), kMidEventOther);
    });
    connect(save_, &QPushButton::clicked, this, &ParticipantDialog::Save);
    connect(cancel, &QPushButton::clicked, this, &ParticipantDialog::reject);

    auto* sortMenu = new QMenu(this);
    sortMenu->setObjectName(QStringLiteral("sortMenu"));
    sortMenu->addAction(QStringLiteral("正序"), this, [this] { Sort(false); })->setObjectName("ascendingAction");
    sortMenu->addAction(QStringLiteral("反序"), this, [this] { Sort(true); })->setObjectName("descendingAction");
    sortMenu->addAction(QStringLiteral("打乱 \t ( 随机抽，没必要打乱 )"), this, &ParticipantDialog::Shuffle)
        ->setObjectName("shuffleAction");
    // The menu pops up under the button's bottom-left corner.
    connect(sort, &QPushButton::clicked, this, [sortMenu, sort] { sortMenu->popup(sort->mapToGlobal(QPoint(0, sort->height()))); });

    auto* advancedMenu = new QMenu(this);
    advancedMenu->setObjectName(QStringLiteral("participantAdvancedMenu"));
    advancedMenu->addAction(QStringLiteral("隐藏/替换号码位..."), this, [this] { Inform(this, kDigitsHelp); })->setObjectName("digitsHelpAction");
    advancedMenu->addAction(QStringLiteral("批量旋转颠倒的照片..."), this, [this] { Inform(this, kRotatePhotosHelp); })->setObjectName("rotatePhotosHelpAction");
    advancedMenu->addAction(QStringLiteral("高级功能、高级用法..."), this, [this] { Inform(this, kAdvancedHelp); })->setObjectName("advancedHelpAction");
    connect(advanced, &QPushButton::clicked, this,
            [advancedMenu, advanced] { advancedMenu->popup(advanced->mapToGlobal(QPoint(0, advanced->height()))); });

    // During an event the mode pair and the editing buttons are disabled, leaving export,
    // appending and saving. Outside an event the mid-event controls are hidden.
    if (event) {
        for (QWidget* w : std::initializer_list<QWidget*>{textMode_, photoMode_, clear, sort, generate, reimport})
            w->setEnabled(false);
        tickets->hide();
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{grey, midAdd, midOther}) w->hide();
    }

    Refill();
    // The check is deferred to the event loop, so it runs once exec() has shown the dialog.
    QTimer::singleShot(250, this, &ParticipantDialog::ShowOverlongIfAny);
}

void ParticipantDialog::Refill() {
    model_->Reset();
    // Selecting the first row after a reset gives the preview a current row.
    if (!entries_.empty()) view_->selectRow(0);
    ShowPreview();
}

// Loads the photo named by the current entry from the photos folder, at a size taken from the
// label's larger side, and then scales it to fit while keeping its aspect ratio. If loading fails,
// the loader's error text is shown instead.
void ParticipantDialog::ShowPreview() {
    const QModelIndex current = view_->currentIndex();
    if (!settings_.photoMode || !current.isValid() || current.row() >= static_cast<int>(entries_.size())) {
        preview_->clear();
        return;
    }
    const ParticipantEntry& entry = entries_[static_cast<std::size_t>(current.row())];
    Picture picture;
    const int side = std::max(preview_->width(), preview_->height());
    if (!picture.LoadFile(App().paths.photos + u'/' + FixedText(entry.photoFile), true, side)) {
        preview_->setText(picture.lastError);
        preview_->setWordWrap(true);
        return;
    }
    preview_->setPixmap(QPixmap::fromImage(picture.image.scaled(preview_->contentsRect().size(), Qt::KeepAspectRatio,
                                                                Qt::SmoothTransformation)));
}

// This only enables Save; nothing is written until Save runs.
void ParticipantDialog::SetChanged() {
    listChanged_ = true;
    save_->setEnabled(true);
}

// Does nothing unless FindOverlongEntries reports entries. The user then picks a name sizing. When
// that choice equals the current one, or an event is running, nothing changes; otherwise
// ChooseNameSizing rewrites the list and the dialog is marked as changed.
void ParticipantDialog::ShowOverlongIfAny() {
    QStringList lines;
    if (!FindOverlongEntries(settings_, entries_, &lines)) return;
    const Application& app = App();
    // During an event the entries' texts are what the draw knows them by.
    const bool canChange = !app.eventStarted;
    const bool byOthers = SizesNamesByOthers(settings_);
    const QString sizes = NameSizeText(PreviewNameSizes(app.mainScreen, app.awards, settings_, entries_));
    const bool chosen = ShowOverlongEntries(this, lines, sizes, byOthers, canChange);
    if (!canChange || chosen == byOthers) return;
    const RealignOutcome outcome = ChooseNameSizing(settings_, entries_, chosen);
    if (!outcome.ok) {
        Warn(this, outcome.error);
        return;
    }
    SetChanged();
    Refill();
}

// This runs both for a click and for the programmatic setChecked that undoes a refused switch. The
// first check makes that second call return at once: a refused switch to photo re-checks text
// mode, which emits toggled(false) while photoMode is still 0.
void ParticipantDialog::ModeChanged(bool photo) {
    if (photo == (settings_.photoMode != 0)) return;  // put back below, or already so
    if (!entries_.empty()) {
        (settings_.photoMode ? photoMode_ : textMode_)->setChecked(true);
        Inform(this, QStringLiteral("请先清空名单，再切换模式。"));
        return;
    }
    settings_.photoMode = photo ? 1 : 0;
    model_->Reset();
    // These controls are looked up by object name because the constructor kept no members for
    // them.
    Control(this, QStringLiteral("generateNumbersButton"))->setEnabled(!photo);
    Control(this, QStringLiteral("photoFrameHelpLink"))->setVisible(photo);
    preview_->setVisible(photo);
    ShowPreview();
}

void ParticipantDialog::ListArrived() {
    SetChanged();
    Refill();
}

// Importing is offered only on an empty list. An import that is confirmed but yields no entries
// leaves the dialog unchanged.
void ParticipantDialog::Reimport() {
    if (!entries_.empty()) {
        Inform(this, QStringLiteral("名单不为空。\n\n如需重新导入，请先清空名单。"));
        return;
    }
    const bool ok = settings_.photoMode ? ShowPhotoImportDialog(this, settings_, entries_)
                                        : ShowTextImportDialog(this, settings_, entries_);
    if (!ok) return;
    if (entries_.empty()) return;
    ListArrived();
    // Only multi-column lists get the count message.
    if (settings_.columnCount > 1)
        Inform(this, QStringLiteral("共导入 %1 条名单，每条 %2 列。").arg(entries_.size()).arg(settings_.columnCount));
    ShowOverlongIfAny();
}

void ParticipantDialog::GenerateNumbers() {
    if (!entries_.empty()) {
        Inform(this, QStringLiteral("名单不为空。\n\n如需生成号码、座号，请先清空名单。"));
        return;
    }
    // Generated numbers are text entries, so photo mode is switched off first; the list is empty
    // here, so ModeChanged accepts the switch.
    if (settings_.photoMode) textMode_->setChecked(true);
    if (!ShowNumberDialog(this, settings_, entries_) || entries_.empty()) return;
    ListArrived();
    ShowOverlongIfAny();
}

void ParticipantDialog::Sort(bool descending) {
    // With fewer than two entries there is nothing to reorder.
    if (entries_.size() < 2) return;
    if (!AskYesNo(this, descending ? QStringLiteral("按名单反序排列？") : QStringLiteral("按名单正序排列？"))) return;
    SortEntries(entries_, descending);
    ListArrived();
}

void ParticipantDialog::Shuffle() {
    if (entries_.size() < 2) return;
    if (!AskYesNo(this, QStringLiteral("打乱名单的顺序？\n\n(抽奖本身就是随机抽取，没必要打乱)"))) return;
    // The shuffle draws its random numbers from the application's generator.
    ShuffleEntries(entries_, [](uint32_t bound) { return UniformBelow(*App().rng, bound); });
    ListArrived();
}

// Clearing takes two steps. When any award has white, black or chance lists, this press only
// empties those lists and saves, and the list itself is cleared on a later press. Both steps write
// the core file before changing the in-memory copies, so a failed write leaves those copies as
// they were.
void ParticipantDialog::Clear() {
    if (entries_.empty()) return;
    Application& app = App();
    const bool perAwardLists = std::any_of(app.awards.begin(), app.awards.end(), [](const Award& a) {
        return !a.whiteList.empty() || !a.blackList.empty() || !a.chanceList.empty();
    });
    if (perAwardLists) {
        if (!AskYesNo(this,
                      QStringLiteral("奖项中有白名单、黑名单或提高几率的名单。\n\n"
                                     "要先清空所有奖项的这些名单 (名单本身不变)，然后再清空名单吗？"),
                      false, true))
            return;
        // The changes are made on a copy, so app.awards stays unchanged if saving fails.
        std::vector<Award> awards = app.awards;
        for (Award& a : awards) {
            a.whiteList.clear();
            a.blackList.clear();
            a.chanceList.clear();
            // whiteOnly is reset together with the lists.
            a.whiteOnly = 0;
        }
        if (const FileResult saved = SaveCoreData(app.listSettings, app.participants, awards, app.draw); !saved) {
            ShowCoreWriteFailure(this, kClearAwardLists, saved.error(), CoreMessageLayout::P);
            return;
        }
        app.awards = std::move(awards);
        Inform(this, QStringLiteral("已清空所有奖项的白名单、黑名单和提高几率的名单。\n\n再按 {清空…} 可清空名单。"));
        return;
    }
    if (!AskYesNo(this, QStringLiteral("确定清空全部 %1 条名单？\n\n(立即保存，不可恢复)").arg(entries_.size()))) return;
    const ListSettings cleared = ClearedListSettings(settings_);
    if (const FileResult saved = SaveCoreData(cleared, EntryList{}, app.awards, app.draw); !saved) {
        ShowCoreWriteFailure(this, kClearParticipants, saved.error(), CoreMessageLayout::P);
        return;
    }
    settings_ = cleared;
    entries_.clear();
    app.listSettings = cleared;
    app.participants.clear();
    // The list has already been saved empty, so nothing is pending and Save goes back to disabled.
    listChanged_ = false;
    save_->setEnabled(false);
    Refill();
    // The photos of a cleared photo list are removed only after the save has succeeded.
    if (settings_.photoMode) ClearPhotoFolder(this);
}

// Appends with the importer that matches the list's kind: photos, generated numbers when
// numberList is set, or text. New rows are selected and scrolled into view, and nothing is saved
// until Save.
void ParticipantDialog::AddMidEvent() {
    if (entries_.size() >= static_cast<std::size_t>(kMaxParticipants)) {
        Warn(this, QStringLiteral("名单已达 8 万条，不能再追加。"));
        return;
    }
    const std::size_t before = entries_.size();
    const bool ok = settings_.photoMode    ? ShowPhotoImportDialog(this, settings_, entries_)
                    : settings_.numberList ? ShowNumberDialog(this, settings_, entries_)
                                           : ShowTextImportDialog(this, settings_, entries_);
    // The import dialogs append to entries_ in place, so the difference in size is the number of
    // new entries.
    const std::size_t added = entries_.size() - before;
    if (ok && added > 0) {
        addedMidEvent_ = true;
        save_->setEnabled(true);
        model_->Reset();
        view_->clearSelection();
        const QItemSelection rows(model_->index(static_cast<int>(before), 0),
                                  model_->index(static_cast<int>(entries_.size()) - 1, 1));
        view_->selectionModel()->select(rows, QItemSelectionModel::Select);
        // The view scrolls to the last row and then back to a few rows above the first new one;
        // with before at 100, row 95 is brought into view, so the view starts just ahead of the
        // added block.
        view_->scrollTo(model_->index(static_cast<int>(entries_.size()) - 1, 0));
        view_->scrollTo(model_->index(std::max(0, static_cast<int>(before) - 5), 0));
    }
    if (added > 0) {
        Inform(this, QStringLiteral("已追加 %1 条名单 (选中的行)。\n\n按 {保存} 后生效。").arg(added));
        ShowOverlongIfAny();
    } else {
        Inform(this, QStringLiteral("没有追加任何名单。"));
    }
}

// Saves through the event session. RefreshStageAfterListChange runs only when the list did not
// grow past the application's copy.
bool SaveListGrownDuringEvent(QObject* owner, const ListSettings& settings, const EntryList& entries) {
    const bool grows = App().eventStarted && entries.size() > App().participants.size();
    if (const FileResult saved = Session().SaveGrownList(settings, entries); !saved) {
        ShowCoreWriteFailure(owner, kSaveParticipants, saved.error(), CoreMessageLayout::P);
        return false;
    }
    if (!grows) RefreshStageAfterListChange();
    return true;
}

// The mid-event path saves only through the session and then returns. Otherwise, after a
// confirmation if the core file failed to load at start, the core file is written first and the
// application's copies are replaced only on success. A list that grew during an event is then
// passed to AddParticipantsDuringEvent with the old count, and any other change refreshes the
// stage.
void ParticipantDialog::Save() {
    Application& app = App();
    if (addedMidEvent_) {
        if (!AskYesNo(this, QStringLiteral("保存追加的名单？\n\n保存后，追加的名单从下一次抽取起参加抽奖，不能再删除。"), true, true))
            return;
        if (SaveListGrownDuringEvent(this, settings_, entries_)) accept();
        return;
    }
    if (app.coreReadFailed) {
        if (!AskYesNo(this,
                      QStringLiteral("启动时读取 %1 失败。\n\n保存会覆盖这个文件中原有的奖项和抽奖结果，确定保存？")
                          .arg(RelativeToProgramFolder(app.paths.coreFile)),
                      true, true))
            return;
    }
    if (const FileResult saved = SaveCoreData(settings_, entries_, app.awards, app.draw); !saved) {
        ShowCoreWriteFailure(this, kSaveParticipants, saved.error(), CoreMessageLayout::P);
        return;
    }
    // The old size is captured before the assignment, because afterwards the two sizes are equal.
    const std::size_t before = app.participants.size();
    app.listSettings = settings_;
    app.participants = entries_;
    accept();
    if (app.eventStarted && entries_.size() > before)
        AddParticipantsDuringEvent(before);
    else
        RefreshStageAfterListChange();
}

void ParticipantDialog::reject() {
    // Confirmation is asked only when something unsaved is pending; declining keeps the dialog
    // open.
    if ((listChanged_ || addedMidEvent_) &&
        !AskYesNo(this, QStringLiteral("名单已修改，还没有保存。\n\n不保存，直接关闭？"), true, true))
        return;
    QDialog::reject();
    // Photos copied in by an import that was never saved must not stay behind.
    if (App().participants.empty()) ClearPhotoFolder(this);
}

// The dialog is modal, and all saving happens inside it.
void ShowParticipantListDialog(QWidget* owner) {
    ParticipantDialog dialog(owner);
    dialog.exec();
}
