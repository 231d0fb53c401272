#include "features/kit/list_dialogs_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "model/application.h"
#include "platform/fields_ui.h"
#include "platform/hyperlink_ui.h"
#include "platform/messages.h"

namespace {

const QString kSupermarketHelp = QStringLiteral(
    "超市模式：滚动的是奖品，而不是人。\n\n"
    "用 {生成号码、座号} 加前缀生成名单，例如 手机01、手机02、手机03…，"
    "每条名单就是一份奖品，抽中哪条就得哪份奖品。");

QDialog* LinesDialog(QWidget* owner, const QString& name, const QString& title, const QString& caption,
                     const QStringList& lines) {
    auto* dialog = new QDialog(owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    QLabel* label = MakeLabel(dialog, caption);
    layout->addWidget(label);
    auto* box = new QPlainTextEdit(dialog);
    LabelControl(label, box);
    box->setObjectName(QStringLiteral("linesText"));
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setPlainText(lines.join(u'\n'));
    box->setMinimumSize(420, 260);
    layout->addWidget(box, 1);
    return dialog;
}

void AddCloseButton(QDialog* dialog) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton* close = MakeButton(dialog, QStringLiteral("closeButton"), QStringLiteral("关闭"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(close);
    static_cast<QVBoxLayout*>(dialog->layout())->addLayout(row);
}

}  // namespace

int Warn(QWidget* owner, const QString& text) { return ShowMessage(owner, text, App().title, MB_ICONWARNING); }

void Inform(QWidget* owner, const QString& text) { ShowMessage(owner, text, App().title, MB_ICONINFORMATION); }

bool AskYesNo(QWidget* owner, const QString& text, bool defaultNo, bool warning) {
    const unsigned flags = MB_YESNO | (warning ? MB_ICONWARNING : MB_ICONQUESTION) | (defaultNo ? MB_DEFBUTTON2 : 0);
    return ShowMessage(owner, text, App().title, flags) == IDYES;
}

void ShowFieldError(QWidget* dialog, const FieldError& error) {
    Warn(dialog, error.message);
    QWidget* field = Control(dialog, error.control);
    if (!field) return;
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
    else if (auto* editable = field->findChild<QLineEdit*>()) editable->selectAll();  // combo box
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QString& name) {
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, QWidget* control) {
    QLabel* label = MakeLabel(parent, text);
    LabelControl(label, control);
    return label;
}

QLabel* AddFormRow(QGridLayout* grid, int row, const QString& label, QWidget* control, const QString& hint, int span) {
    QWidget* parent = control->parentWidget();
    QLabel* name = MakeLabel(parent, label);
    grid->addWidget(name, row, 0);
    grid->addWidget(control, row, 1, 1, span);
    if (!hint.isEmpty()) grid->addWidget(MakeLabel(parent, hint), row, 1 + span);
    LabelControl(name, control, hint);
    return name;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

QLabel* MakeActionLink(QWidget* parent, const QString& name, const QString& text, std::function<void()> action) {
    QLabel* label = MakeLabel(parent, text, name);
    auto* link = new CHyperLink(label);
    link->Attach(label, true);
    QObject::connect(link, &CHyperLink::clicked, parent, std::move(action));
    return label;
}

QLabel* MakeInfoLink(QWidget* parent, const QString& name, const QString& text, const QString& info) {
    return MakeActionLink(parent, name, text, [parent, info] { Inform(parent, info); });
}

QHBoxLayout* MakeOkCancelRow(QDialog* dialog, const QString& okText, const QString& cancelText) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton* ok = MakeButton(dialog, QStringLiteral("okButton"), okText);
    ok->setDefault(true);
    QPushButton* cancel = MakeButton(dialog, QStringLiteral("cancelButton"), cancelText);
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

ImportProgressDialog::ImportProgressDialog(QWidget* owner, const QString& name, std::function<bool()> finished,
                                           std::function<int()> percent, std::function<void()> cancel)
    : QDialog(owner), finished_(std::move(finished)), percent_(std::move(percent)), cancel_(std::move(cancel)) {
    setObjectName(name);
    setWindowTitle(QStringLiteral("导入..."));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeLabel(this, QStringLiteral("导入，正在分析")));
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setMinimumWidth(300);
    layout->addWidget(bar_);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton* cancelButton = MakeButton(this, QStringLiteral("cancelButton"), QStringLiteral("取消"));
    connect(cancelButton, &QPushButton::clicked, this, &ImportProgressDialog::reject);
    row->addWidget(cancelButton);
    layout->addLayout(row);
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("progressTimer"));
    timer_->setInterval(250);
    connect(timer_, &QTimer::timeout, this, &ImportProgressDialog::Poll);
    timer_->start();
}

void ImportProgressDialog::Poll() {
    bar_->setValue(percent_());
    if (finished_()) {
        timer_->stop();
        accept();
    }
}

void ImportProgressDialog::reject() {
    // The worker stops at its next line; the timer closes the dialog then.
    cancel_();
}

void ShowExplanation(QWidget* owner, const QString& dialogName, const QString& title, const QString& text) {
    QDialog dialog(owner);
    dialog.setObjectName(dialogName);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    QLabel* label = MakeLabel(&dialog, text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    AddCloseButton(&dialog);
    dialog.exec();
}

void ShowDroppedDuplicates(QWidget* owner, const QStringList& lines, const QString& dialogName) {
    QDialog* dialog = LinesDialog(owner, dialogName, QStringLiteral("已去掉的重复行"), QStringLiteral("已去掉的重复行："), lines);
    auto* layout = static_cast<QVBoxLayout*>(dialog->layout());
    layout->insertWidget(1, MakeLabel(dialog, QStringLiteral("(如需重复 - 可加序号,例如,超市模式,滚动的是奖品)")));
    auto* row = new QHBoxLayout;
    row->addWidget(MakeLabel(dialog, QStringLiteral("共去掉 %1 行").arg(lines.size()), QStringLiteral("droppedCountLabel")));
    row->addStretch(1);
    row->addWidget(MakeInfoLink(dialog, QStringLiteral("supermarketHelpLink"), QStringLiteral("超市模式详情"), kSupermarketHelp));
    layout->addLayout(row);
    AddCloseButton(dialog);
    dialog->exec();
}

bool ShowOverlongEntries(QWidget* owner, const QStringList& lines, const QString& sizes, bool byOthers,
                         bool canChange) {
    QDialog* dialog = LinesDialog(owner, QStringLiteral("overlongEntriesDialog"), QStringLiteral(" 长度参差不齐"),
                                  QStringLiteral("长度参差不齐, 按最长的计算字号!"), lines);
    auto* layout = static_cast<QVBoxLayout*>(dialog->layout());
    layout->addWidget(MakeLabel(dialog, QStringLiteral("建议 - 对较长的名单 (或其中的列) 进行简化")));
    bool chosen = byOthers;
    if (!sizes.isEmpty()) {
        QLabel* shown = MakeLabel(dialog, sizes);
        shown->setObjectName(QStringLiteral("nameSizesLabel"));
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(shown);
        auto* choice = new QCheckBox(QStringLiteral("按其余名单计算字号，只缩小较长的名单"), dialog);
        choice->setObjectName(QStringLiteral("sizeByOthersCheck"));
        choice->setAccessibleName(choice->text());
        choice->setChecked(byOthers);
        choice->setEnabled(canChange);
        layout->addWidget(choice);
        if (!canChange) layout->addWidget(MakeLabel(dialog, QStringLiteral("(抽奖活动进行中，结束后才能修改)")));
        // Read when the dialog closes, whichever way: closing is its only answer.
        QObject::connect(dialog, &QDialog::finished, dialog, [&chosen, choice] { chosen = choice->isChecked(); });
    }
    AddCloseButton(dialog);
    dialog->exec();
    return chosen;
}

void ShowRejectedLines(QWidget* owner, const QStringList& lines, int allowedColumns) {
    QDialog* dialog = LinesDialog(owner, QStringLiteral("rejectedLinesDialog"), QStringLiteral("导入失败"),
                                  QStringLiteral("以下各行超出之前的列数 (最多 %1 列，包括空列在内)：").arg(allowedColumns),
                                  lines);
    AddCloseButton(dialog);
    dialog->exec();
}

namespace {

class RowDragHint : public QObject {
public:
    RowDragHint(QWidget* viewport, QWidget* owner, QString hint)
        : QObject(viewport), owner_(owner), hint_(std::move(hint)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            pressPos_ = static_cast<QMouseEvent*>(event)->position().toPoint();
            hinted_ = false;
        } else if (event->type() == QEvent::MouseMove && !hinted_) {
            const auto* move = static_cast<QMouseEvent*>(event);
            if ((move->buttons() & Qt::LeftButton) &&
                (move->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
                hinted_ = true;
                Inform(owner_, hint_);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* owner_;
    QString hint_;
    QPoint pressPos_;
    bool hinted_ = true;  // until a press starts a drag
};

}  // namespace

void ShowHintOnRowDrag(QWidget* viewport, QWidget* owner, const QString& hint) {
    viewport->installEventFilter(new RowDragHint(viewport, owner, hint));
}
