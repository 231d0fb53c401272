#include "features/kit/photo_export_ui.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "features/output/export_texts.h"
#include "engine/stage_hooks.h"
#include "features/kit/list_dialogs_ui.h"
#include "features/kit/list_rows_model_ui.h"
#include "features/kit/file_messages.h"
#include "model/application.h"
#include "platform/messages.h"
#include "platform/open_external_ui.h"
#include "platform/thread_priority.h"

using namespace export_texts;

// --- the copy ----------------------------------------------------------

PhotoCopyDialog::PhotoCopyDialog(QWidget* owner, const QString& name, const QString& title,
                                 const QString& heading,
                                 std::function<void(PhotoExportState&)> work,
                                 std::function<QString(int counter)> progress,
                                 std::function<void(QDialog*, PhotoExportState&)> finished)
    : QDialog(owner), progress_(std::move(progress)), finished_(std::move(finished)) {
    setObjectName(name);
    setWindowTitle(title);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    if (!heading.isEmpty()) layout->addWidget(MakeLabel(this, heading));
    label_ = MakeLabel(this, progress_(0), QStringLiteral("progressLabel"));
    label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(QString(28, u'中')));
    layout->addWidget(label_);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton* cancel = MakeButton(this, QStringLiteral("cancelButton"), QStringLiteral("取消"));
    connect(cancel, &QPushButton::clicked, this, &PhotoCopyDialog::reject);
    row->addWidget(cancel);
    layout->addLayout(row);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("progressTimer"));
    timer_->setInterval(250);
    connect(timer_, &QTimer::timeout, this, &PhotoCopyDialog::Poll);
    timer_->start();
    worker_ = std::thread([this, work = std::move(work)] {
        LowerThisThreadPriority();
        work(state_);
        done_ = true;
    });
}

PhotoCopyDialog::~PhotoCopyDialog() {
    state_.cancel = true;
    if (worker_.joinable()) worker_.join();
}

void PhotoCopyDialog::reject() {
    // The worker stops before its next photo; the timer closes the dialog then.
    state_.cancel = true;
}

void PhotoCopyDialog::Poll() {
    label_->setText(progress_(state_.counter));
    if (!done_ || ending_) return;
    ending_ = true;
    timer_->stop();
    worker_.join();
    finished_(this, state_);
    done(QDialog::Accepted);
}

// --- the unreadable photos ----------------------------------------------------------

namespace {
// The list's columns as fractions of its width.
constexpr double kGroupedShares[3] = {0.24, 0.38, 0.30};
constexpr double kListShares[2] = {0.40, 0.51};
}  // namespace

UnreadablePhotosDialog::UnreadablePhotosDialog(QWidget* owner, const UnreadablePhotosKind& ids,
                                               std::vector<UnreadablePhoto> rows,
                                               QString photoFolder)
    : QDialog(owner), ids_(ids), rows_(std::move(rows)), photoFolder_(std::move(photoFolder)) {
    setObjectName(QString::fromLatin1(ids.dialog));
    setWindowTitle(kUnreadableCaption);

    auto* top = new QHBoxLayout;
    if (!ids.withGroup) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("warningPicture"));
        picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
        picture->setAccessibleName(QStringLiteral("警告"));
        top->addWidget(picture);
    }
    top->addWidget(MakeLabel(this, kUnreadableNote));
    top->addStretch(1);
    top->addWidget(MakeLabel(this, RowCount(int(rows_.size())), QStringLiteral("unreadableCountLabel")));

    QStringList headers;
    if (ids.withGroup) headers << kHeadGroup;
    headers << kHeadPhoto << kHeadReason;
    model_ = new ListRowsModel(headers, {}, false, this);
    std::vector<ListRow> listRows;
    for (const UnreadablePhoto& p : rows_) {
        ListRow row;
        if (ids.withGroup) row.cells << p.group;
        // The participant list's rows carry their place in the list.
        row.cells << (p.row > 0 ? QStringLiteral("%1  (第 %2 行)").arg(p.name).arg(p.row) : p.name)
                  << p.reason;
        listRows.push_back(std::move(row));
    }
    model_->SetRows(std::move(listRows));
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("unreadablePhotosTable"));
    view_->setAccessibleName(kUnreadableCaption);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->setMinimumSize(520, 240);

    auto* links = new QHBoxLayout;
    links->addWidget(
        MakeActionLink(this, QStringLiteral("openSourceFolderLink"), kOpenSource, [this] { OpenFolderOf(true); }));
    links->addWidget(
        MakeActionLink(this, QStringLiteral("openTargetFolderLink"), kOpenTarget, [this] { OpenFolderOf(false); }));
    links->addWidget(MakeInfoLink(this, QStringLiteral("howToFixLink"), kHowToFix, kFixRunAsAdmin));
    links->addWidget(
        MakeActionLink(this, QStringLiteral("minimizeLink"), kMinimize, [this] { MinimizeProgramWith(this); }));
    links->addStretch(1);
    QPushButton* close = MakeButton(this, QStringLiteral("cancelButton"), kClose);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    links->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(view_, 1);
    layout->addLayout(links);
}

void UnreadablePhotosDialog::SizeColumns() {
    const int width = view_->viewport()->width();
    const double* shares = ids_.withGroup ? kGroupedShares : kListShares;
    for (int c = 0; c < model_->columnCount(); ++c)
        view_->setColumnWidth(c, int(width * shares[c]));
}

void UnreadablePhotosDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    SizeColumns();
}

void UnreadablePhotosDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    SizeColumns();
}

void UnreadablePhotosDialog::OpenFolderOf(bool source) {
    const QModelIndexList selected = view_->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        Inform(this, kSelectRowFirst);
        return;
    }
    const UnreadablePhoto& p = rows_[std::size_t(selected.first().row())];
    const QString file = source ? p.source : p.target;
    const QString folder = source ? photoFolder_ : QFileInfo(p.target).absolutePath();
    const QString shown = RelativeToProgramFolder(file);
    if (QFileInfo::exists(file)) {
        Inform(this, PhotoAt(shown));
        RevealFile(file);
    } else if (QFileInfo(folder).isDir()) {
        Inform(this, PhotoGone(shown));
        OpenExternal(QStringLiteral("open"), folder, QString(), QString());
    } else {
        Inform(this, FolderGone(RelativeToProgramFolder(folder)));
    }
}

void ShowUnreadablePhotos(QWidget* owner, const UnreadablePhotosKind& ids,
                          std::vector<UnreadablePhoto> rows, const QString& photoFolder) {
    UnreadablePhotosDialog dialog(owner, ids, std::move(rows), photoFolder);
    dialog.exec();
}
