/*
 * Builds the modal font dialog, which edits a copy of a FontStyle. The face list, size box, colour
 * swatches and effect rows all write straight into the dialog's own style_, and every change
 * repaints a preview drawn with the stage's text painting. FontDialog copies the edited style back
 * to the caller only on OK, so Cancel leaves the caller's style untouched. A face the machine
 * lacks stays in the style and is reported once, shortly after the dialog first shows. The
 * per-award link goes through an opener set with SetAwardSettingsOpener; until one is set, the
 * link does nothing.
 */
#include "features/stage/font_dialog_ui.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "media/fonts.h"
#include "features/stage/fonts_ui.h"
#include "features/rendering/painting.h"
#include "model/application.h"
#include "platform/fields_ui.h"
#include "platform/hyperlink_ui.h"
#include "platform/messages.h"

namespace font_dialog_texts {
const QString kMissingFace = QStringLiteral(
    "本电脑没有字体 \"%1\"，\n现以 \"%2\" 显示。\n\n可在 {字体} 列表中另选一种字体。");
const QString kFixedPitchHelp = QStringLiteral(
    "1. 重新打开字体选取对话框\n"
    "2. 导入参选名单时，启用了 {列对齐}，此功能要求 {等宽字体}\n"
    "    (等宽字体： 字母、数字、空格的宽度相同，是汉字的一半)");
const QString kDownloadNote = QStringLiteral(
    "酷炫字体可从字体网站下载 (ttf / otf / ttc 文件)。\n\n"
    "安装：双击字体文件用系统的字体查看器安装，\n"
    "或复制到主文件夹的 .local/share/fonts 里。\n\n"
    "安装后重新打开本窗口，即可在 {字体} 列表中选取。");
const QString kPerAwardNote =
    QStringLiteral("参看： 奖项设置窗口 > 中途改列数/字号\n\n( 点确定后，打开奖项设置窗口 )");
}  // namespace font_dialog_texts

using namespace font_dialog_texts;

namespace {

// A function-local static holds the opener; it stays empty until SetAwardSettingsOpener is called.
std::function<void(QWidget*)>& AwardSettingsOpener() {
    static std::function<void(QWidget*)> opener;
    return opener;
}


constexpr int kMinSize = 16, kMaxSize = 200;

// The typed size as stored: not a number counts as 0, so it becomes 16.
int StoredSize(const QString& typed) {
    bool ok = false;
    const int n = typed.trimmed().toInt(&ok);
    // For example, "  250 " trims to 250 and is clamped to 200; "" fails, counts as 0 and becomes
    // 16; "5" becomes 16.
    return std::clamp(ok ? n : 0, kMinSize, kMaxSize);
}

// Owners whose texts are fitted to the longest name of a list.
bool OwnerFitsLongestName(const QWidget* owner) {
    // The decision rests on the owner's top window title. A null owner, or any other title, means
    // no note is shown.
    if (!owner) return false;
    const QString caption = owner->window()->windowTitle();
    return caption == QStringLiteral("滚动区") || caption == QStringLiteral("播放中奖名单") ||
           caption == QStringLiteral("播放参选名单");
}

// A colour shown as a filled rectangle; greyed while its option is off. A
// click opens the colour chooser, whose sixteen custom colours are the
// process-wide ones of QColorDialog, so every swatch of every dialog shares them.
class Swatch : public QAbstractButton {
  public:
    // color points into the dialog's style and must outlive the swatch; changed runs after each
    // accepted choice.
    Swatch(QWidget* parent, const char* objectName, const QString& name, uint32_t* color,
           std::function<void()> changed)
        : QAbstractButton(parent), color_(color), changed_(std::move(changed)) {
        setObjectName(QString::fromLatin1(objectName));
        setAccessibleName(name);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [this] { Choose(); });
    }
    QSize sizeHint() const override { return {44, 22}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The fill is inset so the dotted focus frame can be drawn on the outermost pixels without
        // covering it.
        const QRect r = rect().adjusted(1, 1, -2, -2);
        // While disabled, the fill takes the palette's window colour, so the stored colour is
        // hidden but kept.
        p.fillRect(r, isEnabled() ? ToQColor(*color_)
                                  : palette().color(QPalette::Disabled, QPalette::Window));
        p.setPen(isEnabled() ? QColor(64, 64, 64) : QColor(170, 170, 170));
        p.drawRect(r);
        if (hasFocus()) {
            p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

  private:
    void Choose() {
        QColorDialog chooser(ToQColor(*color_), window());
        chooser.setObjectName(QStringLiteral("colorChooser"));
        chooser.setOption(QColorDialog::DontUseNativeDialog);
        chooser.setWindowTitle(accessibleName());
        // Cancelling the chooser leaves the colour unchanged and does not call changed.
        if (chooser.exec() != QDialog::Accepted) return;
        *color_ = FromQColor(chooser.selectedColor());
        update();
        changed_();
    }
    uint32_t* color_;
    std::function<void()> changed_;
};

// The word "字体" in the style being edited, at its real size.
class Preview : public QFrame {
  public:
    // Holds a pointer to the dialog's style_, so each repaint shows the current edits.
    Preview(QWidget* parent, const FontStyle* style) : QFrame(parent), style_(style) {
        setObjectName(QStringLiteral("fontPreview"));
        setAccessibleName(QStringLiteral("预览"));
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Sunken);
        setMinimumSize(380, 150);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter p(this);
        const QRect inside = contentsRect();
        // The clip keeps large sizes, up to 200, from painting over the frame.
        p.setClipRect(inside);
        // A mid grey lets light and dark text colours both be seen.
        p.fillRect(inside, QColor(128, 128, 128));
        SetStageRenderHints(p);
        DrawStyledText(p, QStringLiteral("字体"), *style_, inside,
                       TextAlign{kAlignCenter, kAlignMiddle}, MakeStyleFont(*style_));
    }

  private:
    const FontStyle* style_;
};

QComboBox* LevelList(QWidget* parent, const char* objectName, const QString& name, int level) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(objectName));
    combo->setAccessibleName(name);
    combo->addItems({QStringLiteral("小-"), QStringLiteral("小"), QStringLiteral("中"),
                     QStringLiteral("大"), QStringLiteral("大+")});
    // A stored level outside 0 to 4 is clamped only for display; the style keeps its value until
    // the user picks another.
    combo->setCurrentIndex(std::clamp(level, 0, 4));
    return combo;
}

QLabel* Link(QWidget* parent, const char* objectName, const QString& text, std::function<void()> onClick) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setAccessibleName(text);
    auto* link = new CHyperLink(label);
    link->Attach(label, true);
    // The parent is the connection's context object, so the click handler is disconnected when the
    // parent is destroyed.
    QObject::connect(link, &CHyperLink::clicked, parent, std::move(onClick));
    return label;
}

class FontDialogWindow : public QDialog {
  public:
    // style_ is a copy, so nothing reaches the caller until FontDialog copies it back.
    FontDialogWindow(QWidget* owner, const FontStyle& style, bool rolling)
        : QDialog(owner), style_(style) {
        setObjectName(rolling ? QStringLiteral("rollingFontDialog") : QStringLiteral("fontDialog"));
        setWindowTitle(rolling ? QStringLiteral("滚动字体") : QStringLiteral("字体"));
        RegisterEmbeddedFont();  // the embedded faces are offered on every machine
        // A fixed-pitch style restricts the face list to fixed-pitch faces and adds the help link.
        const bool fixedPitch = style_.fixedPitch != 0;

        // Face and size.
        auto* faceLabel = new QLabel(QStringLiteral("字体:"), this);
        face_ = new QComboBox(this);
        face_->setObjectName(QStringLiteral("faceCombo"));
        face_->setMaxVisibleItems(20);
        face_->setMinimumWidth(220);
        LabelControl(faceLabel, face_);
        FillFaceList(*face_, fixedPitch);
        // The face is selected before the currentIndexChanged connection is made, so the initial
        // selection does not rewrite the style's name or charset.
        SelectFace();

        auto* sizeLabel = new QLabel(QStringLiteral("字号:"), this);
        size_ = new QLineEdit(QString::number(style_.size), this);
        size_->setObjectName(QStringLiteral("sizeCombo"));
        size_->setMaxLength(3);
        // Zero to three digits are accepted, so an empty box is possible; StoredSize turns that
        // into 16.
        size_->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), size_));
        // Sized to four zeros plus padding, enough for the three digits allowed.
        size_->setFixedWidth(size_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 14);
        LabelControl(sizeLabel, size_);

        auto* colorLabel = new QLabel(QStringLiteral("颜色"), this);
        color_ =
            new Swatch(this, "colorSwatch", QStringLiteral("颜色"), &style_.color, [this] { Changed(); });

        auto* grid = new QGridLayout;
        grid->addWidget(faceLabel, 0, 0);
        // The face list spans columns 1 to 4, and column 4 takes the spare width.
        grid->addWidget(face_, 0, 1, 1, 4);
        if (fixedPitch) {
            // Only a fixed-pitch list is short enough to make someone look for a face.
            grid->addWidget(Link(this, "missingFaceLink", QStringLiteral("找不到字体吗"),
                                 [this] {
                                     ShowMessage(this, kFixedPitchHelp, windowTitle(),
                                                 MB_ICONINFORMATION);
                                 }),
                            0, 5);
        }
        grid->addWidget(sizeLabel, 1, 0);
        // The text colour sits in the column of the other swatches.
        auto* sizeRow = new QHBoxLayout;
        sizeRow->addWidget(size_);
        sizeRow->addWidget(new QLabel(QStringLiteral("(16-200)"), this));
        sizeRow->addStretch();
        sizeRow->addSpacing(12);
        sizeRow->addWidget(colorLabel);
        grid->addLayout(sizeRow, 1, 1);
        grid->addWidget(color_, 1, 2);

        // Effects: each check box enables the controls of its row.
        bold_ = Check("boldCheck", QStringLiteral("粗体"), style_.bold);
        italic_ = Check("italicCheck", QStringLiteral("斜体"), style_.italic);
        shadow_ = Check("shadowCheck", QStringLiteral("阴影"), style_.shadow);
        shadowLevel_ =
            LevelList(this, "shadowLevelCombo", QStringLiteral("阴影大小"), style_.shadowLevel);
        outline_ = Check("outlineCheck", QStringLiteral("描边"), style_.outline);
        outlineLevel_ =
            LevelList(this, "outlineLevelCombo", QStringLiteral("描边粗细"), style_.outlineLevel);
        outlineColor_ = new Swatch(this, "outlineColorSwatch", QStringLiteral("描边颜色"),
                                   &style_.outlineColor, [this] { Changed(); });
        gradient_ = Check("gradientCheck", QStringLiteral("渐变"), style_.gradient);
        direction_ = new QComboBox(this);
        direction_->setObjectName(QStringLiteral("gradientDirectionCombo"));
        direction_->setAccessibleName(QStringLiteral("渐变方向"));
        direction_->addItems({QStringLiteral("从左到右"), QStringLiteral("从上到下"),
                              QStringLiteral("左上到右下"), QStringLiteral("右上到左下")});
        // A stored direction outside 0 to 3 is clamped for display only.
        direction_->setCurrentIndex(std::clamp<int>(style_.gradientDirection, 0, 3));
        gradientStart_ = new Swatch(this, "gradientStartSwatch", QStringLiteral("渐变起始颜色"),
                                    &style_.gradientStart, [this] { Changed(); });
        gradientEnd_ = new Swatch(this, "gradientEndSwatch", QStringLiteral("渐变结束颜色"),
                                  &style_.gradientEnd, [this] { Changed(); });

        grid->addWidget(bold_, 2, 0);
        grid->addWidget(italic_, 2, 1);
        grid->addWidget(shadow_, 3, 0);
        grid->addWidget(shadowLevel_, 3, 1);
        grid->addWidget(outline_, 4, 0);
        grid->addWidget(outlineLevel_, 4, 1);
        grid->addWidget(outlineColor_, 4, 2);
        grid->addWidget(gradient_, 5, 0);
        grid->addWidget(direction_, 5, 1);
        grid->addWidget(gradientStart_, 5, 2);
        grid->addWidget(gradientEnd_, 5, 3);
        grid->setColumnStretch(4, 1);

        // Changed dereferences preview_. Every connection that calls it fires only on a user
        // action or a later signal, never during construction before this point.
        preview_ = new Preview(this, &style_);

        auto* links = new QHBoxLayout;
        links->addWidget(Link(this, "downloadFontsLink", QStringLiteral("酷炫字体下载"), [this] {
            // No font page of ours exists to open; the note says where fonts go.
            ShowMessage(this, kDownloadNote, windowTitle(), MB_ICONINFORMATION);
        }));
        links->addStretch();
        if (rolling) {
            links->addWidget(
                Link(this, "perAwardFontLink", QStringLiteral("每个奖项可单独设置,点此设置"), [this] {
                    // The note appears only once the event has started; the award settings open in
                    // either case.
                    if (App().eventStarted)
                        ShowMessage(this, kPerAwardNote, windowTitle(), MB_ICONINFORMATION);
                    OpenAwardSettings(this);
                }));
        }

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
        buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(grid);
        layout->addWidget(preview_, 1);
        // The note depends on the title of the owner's window, not on this dialog.
        if (OwnerFitsLongestName(owner)) {
            auto* note = new QLabel(QStringLiteral("注:按最长的名单计算字号"), this);
            note->setObjectName(QStringLiteral("longestNameNote"));
            layout->addWidget(note);
        }
        layout->addLayout(links);
        layout->addWidget(buttons);

        connect(face_, &QComboBox::currentIndexChanged, this, [this](int index) {
            // Index -1 means no face is chosen; the name stays as it was and the charset falls
            // back to the default. Each item's data holds its charset.
            SetFaceName(style_, index >= 0 ? face_->itemText(index) : FaceName(style_));
            style_.charset = index >= 0 ? face_->itemData(index).toInt() : kCharsetDefault;
            Changed();
        });
        connect(size_, &QLineEdit::textChanged, this, [this](const QString& typed) {
            style_.size = StoredSize(typed);  // the box keeps what was typed
            Changed();
        });
        // Connects a level list to its style field; an index of -1 is stored as 0.
        auto level = [this](QComboBox* combo, int32_t* field) {
            connect(combo, &QComboBox::currentIndexChanged, this, [this, field](int i) {
                *field = std::max(i, 0);
                Changed();
            });
        };
        level(shadowLevel_, &style_.shadowLevel);
        level(outlineLevel_, &style_.outlineLevel);
        level(direction_, &style_.gradientDirection);
        // Sets the rows' initial enabled state from the check boxes.
        EnableRows();
    }

    const FontStyle& style() const { return style_; }

  protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        // The missing-face message is scheduled only on the first show, not each time the dialog
        // reappears.
        if (shown_) return;
        shown_ = true;
        // Told once the dialog stands, so the message has it as its owner on screen.
        if (missingFace_) QTimer::singleShot(250, this, [this] { TellMissingFace(); });
    }

  private:
    QCheckBox* Check(const char* objectName, const QString& text, int32_t value) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(QString::fromLatin1(objectName));
        // The box is checked before the toggled connection exists, so construction does not call
        // ReadChecks while later boxes are still null.
        box->setChecked(value != 0);
        connect(box, &QCheckBox::toggled, this, [this] {
            ReadChecks();
            EnableRows();
            Changed();
        });
        return box;
    }

    // All five flags are read from the boxes, not just the one that toggled.
    void ReadChecks() {
        style_.bold = bold_->isChecked() ? 1 : 0;
        style_.italic = italic_->isChecked() ? 1 : 0;
        style_.shadow = shadow_->isChecked() ? 1 : 0;
        style_.outline = outline_->isChecked() ? 1 : 0;
        style_.gradient = gradient_->isChecked() ? 1 : 0;
    }

    // Bold and italic have no rows to enable.
    void EnableRows() {
        shadowLevel_->setEnabled(shadow_->isChecked());
        outlineLevel_->setEnabled(outline_->isChecked());
        outlineColor_->setEnabled(outline_->isChecked());
        for (QWidget* w : {static_cast<QWidget*>(direction_), static_cast<QWidget*>(gradientStart_),
                           static_cast<QWidget*>(gradientEnd_)})
            w->setEnabled(gradient_->isChecked());
    }

    // The style's face by the name the font database knows it by (a Windows
    // name such as "文泉驿微米黑" has an English twin), else by its own name.
    void SelectFace() {
        const QString name = FaceName(style_);
        // MatchFixedString compares case-insensitively.
        int index = face_->findText(FamilyNameOf(name), Qt::MatchFixedString);
        if (index < 0) index = face_->findText(name, Qt::MatchFixedString);
        // A face counts as missing only when the style names one; an empty name selects nothing
        // and is not reported.
        missingFace_ = index < 0 && !name.isEmpty();
        // A missing face stays in the style: the event computer may have it.
        face_->setCurrentIndex(index);
    }

    void TellMissingFace() {
        const QString name = FaceName(style_);
        if (face_->currentIndex() >= 0) return;  // chosen meanwhile
        // The family actually used for drawing, which the message names next to the missing one.
        const QString drawn = ResolveFamily(name, style_.charset, style_.fixedPitch != 0);
        ShowMessage(this, kMissingFace.arg(name, drawn), windowTitle(), MB_ICONWARNING);
    }

    // The callers have already updated style_, so a repaint is all that is needed.
    void Changed() { preview_->update(); }

    FontStyle style_;
    // Guards showEvent so the missing-face check runs only once.
    bool shown_ = false;
    bool missingFace_ = false;
    QComboBox* face_ = nullptr;
    QLineEdit* size_ = nullptr;
    Swatch* color_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QCheckBox* italic_ = nullptr;
    QCheckBox* shadow_ = nullptr;
    QComboBox* shadowLevel_ = nullptr;
    QCheckBox* outline_ = nullptr;
    QComboBox* outlineLevel_ = nullptr;
    Swatch* outlineColor_ = nullptr;
    QCheckBox* gradient_ = nullptr;
    QComboBox* direction_ = nullptr;
    Swatch* gradientStart_ = nullptr;
    Swatch* gradientEnd_ = nullptr;
    Preview* preview_ = nullptr;
};

}  // namespace

// The caller's style is overwritten only when the dialog is accepted.
bool FontDialog(QWidget* owner, FontStyle& style, bool rolling) {
    FontDialogWindow dialog(owner, style, rolling);
    if (dialog.exec() != QDialog::Accepted) return false;
    style = dialog.style();
    return true;
}

void SetAwardSettingsOpener(std::function<void(QWidget*)> opener) {
    AwardSettingsOpener() = std::move(opener);
}

void OpenAwardSettings(QWidget* owner) {
    // Does nothing until an opener has been set.
    if (AwardSettingsOpener()) AwardSettingsOpener()(owner);
}
