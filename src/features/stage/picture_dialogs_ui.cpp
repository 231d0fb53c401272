/*
 * Runs the background and logo picture dialogs for one screen; PictureDialog builds both according
 * to kind. The constructor copies the stored file name, colour, alignment and border into controls
 * and members, and the border and alignment buttons edit those member copies. Apply writes
 * everything into the screen's ScreenBase, reloads the screen's pictures, rebuilds its layers and
 * repaints the owner; accept closes only when Apply succeeds. AddPicture takes a file from the
 * chooser installed by SetPictureFileChooser, or from a file dialog when none is installed, and
 * copies it into the picture folder.
 */
#include "features/stage/picture_dialogs_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "features/kit/dialog_parts_ui.h"
#include "features/stage/edit_mode.h"
#include "features/rendering/main_screen.h"
#include "features/stage/main_screen_ui.h"
#include "features/rendering/play_screen.h"
#include "features/stage/play_screen_ui.h"
#include "features/stage/shape_dialogs_ui.h"
#include "model/application.h"
#include "model/records.h"
#include "model/screen_settings.h"
#include "platform/messages.h"
#include "features/kit/file_messages.h"

using namespace picture_folder_texts;

namespace {

// Control ids of both dialogs.
constexpr int kIdNames = 1651, kIdAdd = 1652, kIdPreview = 1653, kIdSwatch = 1654;
constexpr int kIdDownloadLink = 1655, kIdToolsLink = 1656, kIdLogoShown = 1657;
constexpr int kIdBorder = 1658, kIdAlign = 1659, kIdTransparencyLink = 1660, kIdApply = 1661;

// The logo's border width limits, per mille of its short side.
constexpr int kLogoBorderLowest = 1, kLogoBorderHighest = 50;

// A function-local static, so the chooser installed by SetPictureFileChooser is shared by every
// dialog; while it is empty, AddPicture falls back to QFileDialog.
std::function<QString(QWidget*)>& Chooser() {
    static std::function<QString(QWidget*)> chooser;
    return chooser;
}

// The main screen and the playback screens keep their logo under different area ids, so the shown
// flag is read and written through this.
int LogoArea(int screen) { return screen == kMainScreen ? int(kAreaLogo) : int(kAreaPlayLogo); }

// Reads the picture the screen's layer object holds, so it reflects the chosen file only after
// ReloadScreenPictures has run.
const Picture& LoadedBackground(int screen) {
    return screen == kMainScreen ? StageMainScreen().pictures().background
                                 : StagePlayScreen(screen).pictures().background;
}

// Rebuilds every layer of the screen and repaints the window.
void Repaint(QWidget* window, int screen) {
    const Application& app = App();
    if (screen == kMainScreen)
        StageMainScreen().RebuildAll(app);
    else
        StagePlayScreen(screen).RebuildAll(app);
    if (window) window->update();
}

}  // namespace

void ReloadScreenPictures(int screen) {
    Application& app = App();
    if (screen == kMainScreen)
        LoadMainScreenPictures(app, StageMainScreen().pictures());
    else
        StagePlayScreen(screen).LoadPictures(app);
}

void SetPictureFileChooser(std::function<QString(QWidget*)> chooser) { Chooser() = std::move(chooser); }

PictureDialog::PictureDialog(QWidget* owner, PictureKind kind, int screen)
    : QDialog(owner), kind_(kind), screen_(screen) {
    Application& app = App();
    const bool background = kind == PictureKind::Background;
    setObjectName(background ? QStringLiteral("dialog286") : QStringLiteral("dialog453"));
    setWindowTitle(background ? QStringLiteral("背景图") : QStringLiteral("Logo"));
    // folder_ fixes, for the life of the dialog, where names are listed and where added pictures
    // go.
    folder_ = PictureFolderOf(app, screen, kind);
    const ScreenBase& base = ScreenBaseOf(app, screen);
    // Copied for both kinds, but only the logo's buttons edit them and only a logo Apply writes
    // them back, so Cancel drops what the sub-dialogs changed.
    align_ = base.logoAlign;
    border_ = base.logoBorder;

    auto* layout = new QVBoxLayout(this);
    // logoShown_ exists only for a logo and swatch_ only for a background; Apply reads each one
    // only for its own kind.
    if (!background) {
        logoShown_ = new QCheckBox(QStringLiteral(" 显示 Logo"), this);
        logoShown_->setObjectName(ControlId(kIdLogoShown));
        logoShown_->setChecked(EditAreasOf(app, screen).shown[LogoArea(screen)] != 0);
        layout->addWidget(logoShown_);
    }

    // Editable like the list box it stands for: a name the folder does not
    // list (a .webp added earlier) stays shown and is kept by OK.
    names_ = new QComboBox(this);
    names_->setObjectName(ControlId(kIdNames));
    names_->setEditable(true);
    // NoInsert keeps a typed name out of the list; Apply takes currentText whether or not the
    // folder lists it.
    names_->setInsertPolicy(QComboBox::NoInsert);
    names_->setMinimumWidth(260);
    QString listError;
    int listErrorWidth = 0;
    // The folder listing may fail; the error text and its width come back so the message can be
    // shown once the dialog is up.
    names_->addItems(ListFolderPictures(folder_, kind, &listError, &listErrorWidth));
    names_->setEditText(FixedText(background ? base.backgroundFile : base.logoFile));
    auto* nameLabel =
        new QLabel(background ? QStringLiteral("背景图 (可为空)：") : QStringLiteral("Logo 图片："), this);
    nameLabel->setBuddy(names_);
    names_->setAccessibleName(nameLabel->text());
    auto* add = new QPushButton(QStringLiteral("添加"), this);
    add->setObjectName(ControlId(kIdAdd));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(names_, 1);
    nameRow->addWidget(add);
    layout->addWidget(nameLabel);
    layout->addLayout(nameRow);

    preview_ = new QPlainTextEdit(this);
    preview_->setObjectName(ControlId(kIdPreview));
    preview_->setReadOnly(true);
    preview_->setAccessibleName(QStringLiteral("图片尺寸"));
    preview_->setFixedHeight(preview_->fontMetrics().lineSpacing() * 6 + 12);
    layout->addWidget(preview_);

    auto* extras = new QHBoxLayout;
    if (background) {
        auto* colorLabel = new QLabel(QStringLiteral("背景色:"), this);
        swatch_ = new ColorSwatch(this, kIdSwatch, QStringLiteral("背景色"), base.backgroundColor);
        colorLabel->setBuddy(swatch_);
        extras->addWidget(colorLabel);
        extras->addWidget(swatch_);
        extras->addStretch();
        // The maker's download page is not known here: the note alone.
        extras->addWidget(NoteLink(this, kIdDownloadLink, QStringLiteral("好看的背景图下载"), kDownloadNote));
    } else {
        auto* border = new QPushButton(QStringLiteral("圆角边框…"), this);
        border->setObjectName(ControlId(kIdBorder));
        connect(border, &QPushButton::clicked, this, [this] {
            RoundedBorderDialog(this, kBorderLogoDialog, border_, kLogoBorderLowest, kLogoBorderHighest);
        });
        auto* align = new QPushButton(QStringLiteral("对齐…"), this);
        align->setObjectName(ControlId(kIdAlign));
        connect(align, &QPushButton::clicked, this, [this] { AlignmentDialog(this, kAlignLogoDialog, align_); });
        QLabel* transparency =
            NoteLink(this, kIdTransparencyLink, QStringLiteral("透明化"), kTransparencyNote);
        transparency->hide();
        extras->addWidget(border);
        extras->addWidget(align);
        extras->addWidget(transparency);
        extras->addStretch();
    }
    extras->addWidget(NoteLink(this, kIdToolsLink, QStringLiteral("图像处理软件推荐"), kToolsNote));
    layout->addLayout(extras);
    // The Apply button runs Apply without closing, so its changes stay in the record even if the
    // dialog is later cancelled.
    AddDialogButtons(this, layout, kIdApply, [this] { Apply(); });

    connect(add, &QPushButton::clicked, this, &PictureDialog::AddPicture);
    connect(names_, &QComboBox::currentTextChanged, this, &PictureDialog::RefreshPreview);
    // Fills the preview for the initial name, because the edit text above was set before the
    // signal was connected.
    RefreshPreview();
    // Told once the dialog stands behind the message.
    if (!listError.isEmpty())
        QTimer::singleShot(250, this,
                           [this, listError, listErrorWidth] { ShowFileReadText(this, listError, listErrorWidth); });
}

void PictureDialog::RefreshPreview() { preview_->setPlainText(PicturePreviewText(kind_, folder_, names_->currentText())); }

void PictureDialog::AddPicture() {
    const QString source = Chooser() ? Chooser()(this)
                                     : QFileDialog::getOpenFileName(this, QString(), QString(), kPictureFilter);
    // An empty path means the choice was cancelled; an empty added name below means
    // AddPictureToFolder did not add the file.
    if (source.isEmpty()) return;
    const AddedPicture added = AddPictureToFolder(this, kind_, folder_, source);
    if (added.name.isEmpty()) return;
    if (names_->findText(added.name) < 0) names_->addItem(added.name);
    names_->setCurrentIndex(names_->findText(added.name));
    // Called directly because selecting a name equal to the current text does not emit
    // currentTextChanged.
    RefreshPreview();
}

bool PictureDialog::Apply() {
    const QString name = names_->currentText();
    // Checked before anything is written, so a name longer than kMaxPictureName leaves the record
    // untouched and, through accept, keeps the dialog open.
    if (name.size() > kMaxPictureName) {
        ShowMessage(this, LongPictureNameText(kind_, name), windowTitle(), MB_ICONWARNING);
        return false;
    }
    Application& app = App();
    ScreenBase& base = ScreenBaseOf(app, screen_);
    if (kind_ == PictureKind::Background) {
        SetFixedText(base.backgroundFile, name);
        base.backgroundColor = swatch_->color();
    } else {
        SetFixedText(base.logoFile, name);
        base.logoAlign = align_;
        base.logoBorder = border_;
        EditAreasOf(app, screen_).shown[LogoArea(screen_)] = logoShown_->isChecked() ? 1 : 0;
    }
    // The pictures are reloaded from the new names before the layers are rebuilt from them, and
    // the size warning below reads the freshly loaded background.
    ReloadScreenPictures(screen_);
    Repaint(parentWidget(), screen_);
    if (kind_ == PictureKind::Background) {
        const Picture& loaded = LoadedBackground(screen_);
        // Only a background that actually loaded is checked. The warning is informational, and
        // Apply still returns true.
        const QString warning =
            loaded.IsLoaded() ? LargePictureWarning(kind_, loaded.sourceSize, QFileInfo(loaded.path).size(),
                                                    loaded.HasTransparency())
                              : QString();
        if (!warning.isEmpty()) ShowMessage(this, warning, windowTitle(), MB_ICONINFORMATION);
    }
    return true;
}

// Overrides OK so that a rejected Apply leaves the dialog open.
void PictureDialog::accept() {
    if (Apply()) QDialog::accept();
}

// True only on OK; a change saved earlier with the Apply button stays even when this returns
// false.
bool RunBackgroundDialog(QWidget* owner, int screen) {
    PictureDialog dialog(owner, PictureKind::Background, screen);
    return dialog.exec() == QDialog::Accepted;
}

bool RunLogoDialog(QWidget* owner, int screen) {
    PictureDialog dialog(owner, PictureKind::Logo, screen);
    return dialog.exec() == QDialog::Accepted;
}
