#include "features/stage/picture_dialogs_ui.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "features/stage/edit_mode.h"
#include "features/stage/main_screen.h"
#include "features/stage/main_screen_ui.h"
#include "features/stage/play_screen.h"
#include "features/stage/play_screen_ui.h"
#include "model/application.h"
#include "model/records.h"
#include "model/screen_settings.h"
#include "platform/hyperlink_ui.h"
#include "platform/messages.h"

using namespace picture_folder_texts;

namespace {

// Control ids of both dialogs.
constexpr int kIdNames = 1601, kIdAdd = 1602, kIdPreview = 1603, kIdSwatch = 1604;
constexpr int kIdDownloadLink = 1605, kIdToolsLink = 1606, kIdLogoShown = 1607;
constexpr int kIdBorder = 1608, kIdAlign = 1609, kIdTransparencyLink = 1610, kIdApply = 1611;

QString Id(int id) { return QString::number(id); }

std::function<QString(QWidget*)>& Chooser() {
    static std::function<QString(QWidget*)> chooser;
    return chooser;
}

QLabel* Link(QWidget* parent, int id, const QString& text, std::function<void()> onClick) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(Id(id));
    label->setAccessibleName(text);
    auto* link = new CHyperLink(label);
    link->Attach(label, true);
    QObject::connect(link, &CHyperLink::clicked, parent, std::move(onClick));
    return label;
}

int LogoArea(int screen) { return screen == kMainScreen ? int(kAreaLogo) : int(kAreaPlayLogo); }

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
    folder_ = PictureFolderOf(app, screen, kind);
    const ScreenBase& base = ScreenBaseOf(app, screen);
    color_ = base.backgroundColor;
    align_ = base.logoAlign;
    border_ = base.logoBorder;

    auto* layout = new QVBoxLayout(this);
    if (!background) {
        logoShown_ = new QCheckBox(QStringLiteral(" 显示 Logo"), this);
        logoShown_->setObjectName(Id(kIdLogoShown));
        logoShown_->setChecked(EditAreasOf(app, screen).shown[LogoArea(screen)] != 0);
        layout->addWidget(logoShown_);
    }

    // Editable like the list box it stands for: a name the folder does not
    // list (a .webp added earlier) stays shown and is kept by OK.
    names_ = new QComboBox(this);
    names_->setObjectName(Id(kIdNames));
    names_->setEditable(true);
    names_->setInsertPolicy(QComboBox::NoInsert);
    names_->setMinimumWidth(260);
    QString listError;
    names_->addItems(ListFolderPictures(folder_, kind, &listError));
    names_->setEditText(FixedText(background ? base.backgroundFile : base.logoFile));
    auto* nameLabel =
        new QLabel(background ? QStringLiteral("背景图 (可为空)：") : QStringLiteral("Logo 图片："), this);
    nameLabel->setBuddy(names_);
    names_->setAccessibleName(nameLabel->text());
    auto* add = new QPushButton(QStringLiteral("添加"), this);
    add->setObjectName(Id(kIdAdd));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(names_, 1);
    nameRow->addWidget(add);
    layout->addWidget(nameLabel);
    layout->addLayout(nameRow);

    preview_ = new QPlainTextEdit(this);
    preview_->setObjectName(Id(kIdPreview));
    preview_->setReadOnly(true);
    preview_->setAccessibleName(QStringLiteral("图片尺寸"));
    preview_->setFixedHeight(preview_->fontMetrics().lineSpacing() * 6 + 12);
    layout->addWidget(preview_);

    auto* extras = new QHBoxLayout;
    if (background) {
        auto* colorLabel = new QLabel(QStringLiteral("背景色:"), this);
        swatch_ = new QPushButton(this);
        swatch_->setObjectName(Id(kIdSwatch));
        swatch_->setFixedSize(48, 22);
        swatch_->setAccessibleName(QStringLiteral("背景色"));
        colorLabel->setBuddy(swatch_);
        ShowSwatch();
        connect(swatch_, &QPushButton::clicked, this, &PictureDialog::ChooseColor);
        extras->addWidget(colorLabel);
        extras->addWidget(swatch_);
        extras->addStretch();
        extras->addWidget(Link(this, kIdDownloadLink, QStringLiteral("好看的背景图下载"), [this] {
            // The maker's download page is not known here: the note alone.
            ShowMessage(this, kDownloadNote, windowTitle(), MB_ICONINFORMATION);
        }));
    } else {
        // The rounded-border (473) and alignment (472) dialogs join here.
        QLabel* transparency = Link(this, kIdTransparencyLink, QStringLiteral("透明化"), [this] {
            ShowMessage(this, kTransparencyNote, windowTitle(), MB_ICONINFORMATION);
        });
        transparency->hide();
        extras->addWidget(transparency);
        extras->addStretch();
    }
    extras->addWidget(Link(this, kIdToolsLink, QStringLiteral("图像处理软件推荐"), [this] {
        ShowMessage(this, kToolsNote, windowTitle(), MB_ICONINFORMATION);
    }));
    layout->addLayout(extras);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    QPushButton* apply = buttons->addButton(QStringLiteral("应用(&A)"), QDialogButtonBox::ApplyRole);
    apply->setObjectName(Id(kIdApply));
    connect(apply, &QPushButton::clicked, this, &PictureDialog::Apply);
    connect(buttons, &QDialogButtonBox::accepted, this, &PictureDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, &PictureDialog::AddPicture);
    connect(names_, &QComboBox::currentTextChanged, this, &PictureDialog::RefreshPreview);
    RefreshPreview();
    // Told once the dialog stands behind the message.
    if (!listError.isEmpty())
        QTimer::singleShot(250, this, [this, listError] { ShowFileReadMessage(this, listError); });
}

void PictureDialog::RefreshPreview() { preview_->setPlainText(PicturePreviewText(kind_, folder_, names_->currentText())); }

void PictureDialog::ShowSwatch() {
    QPixmap fill(swatch_->size() - QSize(12, 10));
    fill.fill(ToQColor(color_));
    swatch_->setIcon(QIcon(fill));
    swatch_->setIconSize(fill.size());
    swatch_->setToolTip(ToQColor(color_).name());
}

void PictureDialog::ChooseColor() {
    QColorDialog chooser(ToQColor(color_), this);
    chooser.setOption(QColorDialog::DontUseNativeDialog);
    if (chooser.exec() != QDialog::Accepted) return;
    color_ = FromQColor(chooser.selectedColor());
    ShowSwatch();
}

void PictureDialog::AddPicture() {
    const QString source = Chooser() ? Chooser()(this)
                                     : QFileDialog::getOpenFileName(this, QString(), QString(), kPictureFilter);
    if (source.isEmpty()) return;
    const AddedPicture added = AddPictureToFolder(this, kind_, folder_, source);
    if (added.name.isEmpty()) return;
    if (names_->findText(added.name) < 0) names_->addItem(added.name);
    names_->setCurrentIndex(names_->findText(added.name));
    RefreshPreview();
}

bool PictureDialog::Apply() {
    const QString name = names_->currentText();
    if (name.size() > kMaxPictureName) {
        ShowMessage(this, LongPictureNameText(kind_, name), windowTitle(), MB_ICONWARNING);
        return false;
    }
    Application& app = App();
    ScreenBase& base = ScreenBaseOf(app, screen_);
    if (kind_ == PictureKind::Background) {
        SetFixedText(base.backgroundFile, name);
        base.backgroundColor = color_;
    } else {
        SetFixedText(base.logoFile, name);
        base.logoAlign = align_;
        base.logoBorder = border_;
        EditAreasOf(app, screen_).shown[LogoArea(screen_)] = logoShown_->isChecked() ? 1 : 0;
    }
    ReloadScreenPictures(screen_);
    Repaint(parentWidget(), screen_);
    if (kind_ == PictureKind::Background) {
        const Picture& loaded = LoadedBackground(screen_);
        const QString warning =
            loaded.IsLoaded() ? LargePictureWarning(kind_, loaded.sourceSize, QFileInfo(loaded.path).size(),
                                                    loaded.HasTransparency())
                              : QString();
        if (!warning.isEmpty()) ShowMessage(this, warning, windowTitle(), MB_ICONINFORMATION);
    }
    return true;
}

void PictureDialog::accept() {
    if (Apply()) QDialog::accept();
}

bool RunBackgroundDialog(QWidget* owner, int screen) {
    PictureDialog dialog(owner, PictureKind::Background, screen);
    return dialog.exec() == QDialog::Accepted;
}

bool RunLogoDialog(QWidget* owner, int screen) {
    PictureDialog dialog(owner, PictureKind::Logo, screen);
    return dialog.exec() == QDialog::Accepted;
}
