/*
 * Runs the print dialog for the winner or abandoned lists, then prints the chosen list page by
 * page under a cancellable progress window. Settings and the chosen QPrinter live in one
 * process-wide state: ShowPrintDialog loads the settings from the print file on first use,
 * PageSetup and Print write them back, and ResetPrintState forgets both. Print checks the form,
 * saves it, builds a PrintRequest, lets the user pick a printer (through the Qt dialog or an
 * installed runner), asks PlanPrint for a layout and warns about it before handing off to
 * RunPrintJob. The main window is disabled while the job runs and re-enabled after it, even when
 * it fails.
 */
#include "features/results/print_dialog_ui.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "features/kit/list_dialogs_ui.h"
#include "engine/record_log.h"
#include "model/application.h"
#include "platform/messages.h"
#include "platform/trim_text.h"

namespace {

// First item of both award combos; index 0 stands for every award and is saved as empty text.
const QString kAllAwards = QStringLiteral("全部奖项");
const QString kBatchHelp = QStringLiteral("不支持按批次打印，变通方法：\n\n把奖项按批次拆分成多个奖项　　　　　　\n\n ");
// The system's print dialog has no "apply": a printer is chosen by printing
// on it, and stays chosen for the page setup and the next printouts.
const QString kSwitchPrinter = QStringLiteral(
    "页面设置前，想先切换打印机：\n点 {打印…} 按钮 > 弹出窗口中选打印机 > 可点 {属性} 设纸张、方向 > 再点 {打印} 按钮 ...\n"
    "选过的打印机会一直用到退出软件，{页面设置…} 也是对它设置。\n\n ");
// The 63 here must match the length check in Print.
const QString kTitleTooLong = QStringLiteral("标题不可超出 63 个字　　　　　　　　\n\n\n ");
// The range here must match the ReadIntInRange bounds in Print.
const QString kRemarkInvalid = QStringLiteral("备注列宽无效 (0-25)，请重新输入　　　\n\n\n ");
const QString kNothingToPrint = QStringLiteral("没有可打印的名单。　　　　　　　　　\n\n\n ");
const QString kPageTooSmall = QStringLiteral(
    "纸张太小，按当前的页边距和字号排不下。\n\n可在 {页面设置} 中减小页边距，或减小字号。\n\n ");
const QString kTableTooWide = QStringLiteral(
    "表格比纸张宽，右边的部分会打印不全。\n\n可减小字号、备注列宽，或在 {页面设置} 中改为横向。\n\n仍然打印？");
// %1 receives plan.widestPhotoName.
const QString kNameTooWide = QStringLiteral("有的文件名比照片宽，打印出来会超出照片：\n%1\n\n可改用 {只照片}，或改用较大的照片尺寸。\n\n仍然打印？");
// %1 receives the failure text set in RunPrintJob.
const QString kPrintFailed = QStringLiteral("打印报错：\n%1\n\n\n ");

// Empty unless SetPrintDialogRunner installs one; while empty, Print shows the Qt print dialog.
PrinterDialogRunner& PrintRunner() {
    static PrinterDialogRunner runner;
    return runner;
}
// Same for PageSetup: while empty, the Qt page setup dialog is shown.
PrinterDialogRunner& SetupRunner() {
    static PrinterDialogRunner runner;
    return runner;
}

// loaded guards the one-time settings load in ShowPrintDialog; ResetPrintState clears all three
// fields.
struct PrintState {
    bool loaded = false;
    PrintSettings settings;
    std::unique_ptr<QPrinter> printer;  // the chosen printer, for the life of the process
};
PrintState& State() {
    static PrintState state;
    return state;
}

// Built on first use, so after ResetPrintState the next call makes a fresh printer with default
// choices.
QPrinter& Printer() {
    if (!State().printer) {
        State().printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        State().printer->setFullPage(true);  // the margins are ours
    }
    return *State().printer;
}

// Called after an accepted page setup and in Print before the printer dialog, so a cancelled
// printout still keeps the form's values.
void SaveSettings() { SavePrintSettings(App().paths.printFile, State().settings); }

// Column alignment in effect for text names: they line up only in a fixed-pitch face.
bool AlignmentInEffect(const ListSettings& s) {
    // With a single column, alignment counts only when that column's align is nonzero; photo mode
    // always turns it off.
    return s.alignColumns && (s.columnCount > 1 || s.columnAlign[0] != 0) && !s.photoMode;
}

// Reads the leading digits, with a minus allowed only as the first character, and ignores the
// rest: " 10pt" gives 10, "abc" or "-" gives 0, and a number too large for int fails toInt and
// gives 0.
int LeadingInt(const QString& text) {
    bool ok = false;
    const QString t = TrimText(text);
    qsizetype end = 0;
    while (end < t.size() && (t[end].isDigit() || (end == 0 && t[end] == u'-'))) ++end;
    const int v = t.left(end).toInt(&ok);
    return ok ? v : 0;
}

// The modal form. Its constructor fills the controls from the saved settings, and Print writes
// them back before printing.
class PrintDialog : public QDialog {
public:
    PrintDialog(QWidget* owner, const DrawState& draw) : QDialog(owner), draw_(draw) {
        setObjectName(QStringLiteral("printDialog"));
        setWindowTitle(QStringLiteral("Lotix抽奖 - 打印"));
        const PrintSettings& s = State().settings;
        photoMode_ = App().listSettings.photoMode != 0;
        const bool anyAbandoned = CountInList(draw.abandoned, QString()) > 0;
        // s refers to the same settings, so the radio choice below sees this reset, and the
        // disabled 弃奖名单 option can never start checked.
        if (!anyAbandoned) State().settings.printAbandoned = 0;

        auto* grid = new QGridLayout;
        winners_ = new QRadioButton(QStringLiteral("中奖名单"), this);
        winners_->setObjectName(QStringLiteral("winnersOption"));
        abandoned_ = new QRadioButton(QStringLiteral("弃奖名单"), this);
        abandoned_->setObjectName(QStringLiteral("abandonedOption"));
        winnersAward_ = AwardCombo(QStringLiteral("winnersAwardCombo"), draw.winners, FixedText(s.winnersAward));
        winnersAward_->setAccessibleName(QStringLiteral("中奖名单的奖项"));
        abandonedAward_ = AwardCombo(QStringLiteral("abandonedAwardCombo"), draw.abandoned, FixedText(s.abandonedAward));
        abandonedAward_->setAccessibleName(QStringLiteral("弃奖名单的奖项"));
        grid->addWidget(winners_, 0, 0);
        grid->addWidget(winnersAward_, 0, 1, 1, 2);
        grid->addWidget(abandoned_, 1, 0);
        grid->addWidget(abandonedAward_, 1, 1, 1, 2);
        (s.printAbandoned ? abandoned_ : winners_)->setChecked(true);
        abandoned_->setEnabled(anyAbandoned);

        title_ = MakeEdit(this, QStringLiteral("titleEdit"), FixedText(s.title));
        AddFormRow(grid, 2, QStringLiteral("标题："), title_, QString(), 2);
        withPrize_ = new QCheckBox(QStringLiteral("含奖品名"), this);
        withPrize_->setObjectName(QStringLiteral("withPrizeCheck"));
        withPrize_->setChecked(s.withPrize != 0);
        grid->addWidget(withPrize_, 3, 1);
        remark_ = MakeEdit(this, QStringLiteral("remarkWidthEdit"), QString::number(s.remarkWidth));
        AddFormRow(grid, 4, QStringLiteral("备注列宽："), remark_, QStringLiteral("(0-25) 个字"));
        textSize_ = MakeEdit(this, QStringLiteral("textSizeEdit"), QString::number(s.textSize));
        AddFormRow(grid, 5, QStringLiteral("字号："), textSize_);
        sizeHint_ = MakeLabel(this, QStringLiteral("(6-12)"), QStringLiteral("textSizeHint"));
        grid->addWidget(sizeHint_, 5, 2);

        // Gives the buttons ids 0, 1, 2 in list order; the ids are what Print saves and
        // RemarkApplies tests. Outside photo mode they stay disabled.
        auto radios = [this](QButtonGroup* group, std::initializer_list<std::pair<const char*, const char16_t*>> items, int checked,
                             QBoxLayout* into) {
            int i = 0;
            for (const auto& [name, text] : items) {
                auto* b = new QRadioButton(QString::fromUtf16(text), this);
                b->setObjectName(QString::fromLatin1(name));
                b->setEnabled(photoMode_);
                // Into the group first: checked alone, it would uncheck 中奖名单 and 弃奖名单, its siblings.
                group->addButton(b, i);
                b->setChecked(i++ == checked);
                into->addWidget(b);
            }
        };
        auto* photoBox = new QVBoxLayout;
        photoBox->addWidget(MakeLabel(this, QStringLiteral("照片抽奖：")));
        auto* styleRow = new QHBoxLayout;
        style_ = new QButtonGroup(this);
        // Id 1, names only, is the one style that prints the remark column (see RemarkApplies).
        radios(style_, {{"photoAndNameOption", u"照片+文件名"}, {"namesOnlyOption", u"只文件名"}, {"photosOnlyOption", u"只照片"}},
               std::clamp(s.photoStyle, 0, 2), styleRow);
        auto* sizeRow = new QHBoxLayout;
        size_ = new QButtonGroup(this);
        radios(size_, {{"photoSize10Option", u"1.0 英寸"}, {"photoSize15Option", u"1.5 英寸"}, {"photoSize20Option", u"2.0 英寸"}},
               std::clamp(s.photoSize, 0, 2), sizeRow);
        photoBox->addLayout(styleRow);
        photoBox->addLayout(sizeRow);

        auto* links = new QHBoxLayout;
        links->addWidget(MakeActionLink(this, QStringLiteral("batchHelpLink"), QStringLiteral("按批次打印"), [this] { Inform(this, kBatchHelp); }));
        links->addWidget(MakeActionLink(this, QStringLiteral("switchPrinterLink"), QStringLiteral("切换打印机"), [this] {
            ShowWideMessage(this, kSwitchPrinter, App().title, MB_ICONINFORMATION, 260);
        }));
        links->addStretch(1);

        auto* buttons = new QHBoxLayout;
        QPushButton* setup = MakeButton(this, QStringLiteral("pageSetupButton"), QStringLiteral("页面设置…"));
        buttons->addWidget(setup);
        buttons->addStretch(1);
        QPushButton* print = MakeButton(this, QStringLiteral("okButton"), QStringLiteral("打印…"));
        print->setDefault(true);
        QPushButton* cancel = MakeButton(this, QStringLiteral("cancelButton"), QStringLiteral("取消"));
        buttons->addWidget(print);
        buttons->addWidget(cancel);

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(grid);
        layout->addLayout(photoBox);
        layout->addLayout(links);
        layout->addLayout(buttons);

        // Only winners_ is watched: the two list options are exclusive siblings, so checking
        // either one toggles winners_.
        connect(winners_, &QRadioButton::toggled, this, &PrintDialog::SyncLists);
        connect(style_, &QButtonGroup::idToggled, this, &PrintDialog::SyncStyle);
        connect(setup, &QPushButton::clicked, this, &PrintDialog::PageSetup);
        connect(print, &QPushButton::clicked, this, &PrintDialog::Print);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        // The controls were set before the connections, so the enabled states are synced once by
        // hand.
        SyncLists();
        SyncStyle();
    }

private:
    // findText gives -1 for an award no longer in the list, and 0 would be 全部奖项 itself; both
    // select index 0.
    QComboBox* AwardCombo(const QString& name, const AwardList& list, const QString& saved) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(name);
        combo->addItem(kAllAwards);
        for (const AwardNode& node : list) combo->addItem(FixedText(node.awardName));
        const int found = saved.isEmpty() ? 0 : combo->findText(saved);
        combo->setCurrentIndex(found > 0 ? found : 0);
        return combo;
    }

    // The remark column applies to text lists, and to photo lists only in the names-only style.
    bool RemarkApplies() const { return !photoMode_ || style_->checkedId() == 1; }

    void SyncLists() {
        winnersAward_->setEnabled(winners_->isChecked());
        // The abandoned combo also stays off when there are no abandoned entries.
        abandonedAward_->setEnabled(abandoned_->isChecked() && abandoned_->isEnabled());
    }
    void SyncStyle() {
        remark_->setEnabled(RemarkApplies());
        // These ranges must match the upper bound `most` in Print.
        sizeHint_->setText(RemarkApplies() ? QStringLiteral("(6-12)") : QStringLiteral("(6-10)"));
    }

    // Margins are stored in hundredths of a millimetre: 2540 goes into the printer as 25.4 mm
    // before the dialog opens. Cancelling leaves the settings untouched.
    void PageSetup() {
        QPrinter& printer = Printer();
        PrintSettings& s = State().settings;
        printer.setPageMargins(QMarginsF(s.margins[0] / 100.0, s.margins[1] / 100.0, s.margins[2] / 100.0,
                                         s.margins[3] / 100.0),
                               QPageLayout::Millimeter);
        int result = 0;
        if (SetupRunner()) {
            result = SetupRunner()(this, printer);
        } else {
            QPageSetupDialog dialog(&printer, this);
            result = dialog.exec();
        }
        if (result != QDialog::Accepted) return;
        // Read back and rounded the same way: 19.05 mm becomes 1905.
        const QMarginsF m = printer.pageLayout().margins(QPageLayout::Millimeter);
        s.margins[0] = static_cast<int32_t>(std::lround(m.left() * 100));
        s.margins[1] = static_cast<int32_t>(std::lround(m.top() * 100));
        s.margins[2] = static_cast<int32_t>(std::lround(m.right() * 100));
        s.margins[3] = static_cast<int32_t>(std::lround(m.bottom() * 100));
        SaveSettings();
    }

    void Focus(QLineEdit* edit) {
        edit->setFocus();
        edit->selectAll();
    }

    // Stops at the first invalid field and focuses it. Otherwise it saves the form, builds the
    // request and returns if there is nothing to print, all before any printer dialog; later
    // problems close the form.
    void Print() {
        PrintSettings& s = State().settings;
        const QString title = TrimText(title_->text());
        // The limit counts UTF-16 code units of the trimmed title.
        if (title.size() > 63) {
            Warn(this, kTitleTooLong);
            Focus(title_);
            return;
        }
        // Keeps the saved width when the remark column does not apply, since the field is then
        // disabled and not read.
        qint64 remark = s.remarkWidth;
        if (RemarkApplies() && !ReadIntInRange(remark_->text(), 0, 25, &remark)) {
            Warn(this, kRemarkInvalid);
            Focus(remark_);
            return;
        }
        const int most = RemarkApplies() ? 12 : 10;
        // An out-of-range or unreadable size is clamped rather than rejected: "15" becomes 12 (or
        // 10 without the remark column), and "abc" becomes 6. It is written back so the field
        // shows the size used.
        const int textSize = std::clamp(LeadingInt(textSize_->text()), 6, most);
        textSize_->setText(QString::number(textSize));
        s.printAbandoned = abandoned_->isChecked() ? 1 : 0;
        SetFixedText(s.winnersAward, winnersAward_->currentIndex() > 0 ? winnersAward_->currentText() : QString());
        SetFixedText(s.abandonedAward, abandonedAward_->currentIndex() > 0 ? abandonedAward_->currentText() : QString());
        SetFixedText(s.title, title);
        s.withPrize = withPrize_->isChecked() ? 1 : 0;
        s.remarkWidth = static_cast<int32_t>(remark);
        s.textSize = textSize;
        // The photo options are disabled outside photo mode, so their saved values are kept as
        // they were.
        if (photoMode_) {
            s.photoStyle = style_->checkedId();
            s.photoSize = size_->checkedId();
        }
        SaveSettings();

        const Application& app = App();
        PrintRequest request;
        request.settings = s;
        const QString award = FixedText(s.printAbandoned ? s.abandonedAward : s.winnersAward);
        request.allAwards = award.isEmpty();
        request.photoMode = photoMode_;
        // Falls back to 0.75 when the list settings give no positive ratio.
        request.photoAspect = app.listSettings.lineWidthRatio > 0 ? app.listSettings.lineWidthRatio : 0.75;
        request.photoFolder = app.paths.photos;
        request.fixedPitch = AlignmentInEffect(app.listSettings);
        request.groups = PrintGroups(draw_, app.awards, award, s.printAbandoned != 0, photoMode_);
        // Unlike the checks after the printer dialog, this one leaves the form open.
        if (CountPrintEntries(request.groups) == 0) {
            Warn(this, kNothingToPrint);
            return;
        }

        QPrinter& printer = Printer();
        // The print dialog proposes the document's name as the file to print
        // to, cut at its last dot ("Lotix抽奖软件 8.2" became "Lotix抽奖软件
        // 8.pdf"): a name that ends in ".pdf" comes through whole. The job
        // itself is named after the program again when it starts.
        printer.setDocName(ProposedPrintFileName(title, s.printAbandoned != 0, QDate::currentDate()));
        printer.setCopyCount(1);
        int result = 0;
        if (PrintRunner()) {
            result = PrintRunner()(this, printer);
        } else {
            QPrintDialog dialog(&printer, this);
            // Sets the option list to PrintToFile alone.
            dialog.setOptions(QAbstractPrintDialog::PrintToFile);
            result = dialog.exec();
        }
        if (result != QDialog::Accepted) return;
        // Set again after the dialog so planning and painting use the whole sheet, with our own
        // margins.
        printer.setFullPage(true);

        request.printedAt = QDateTime::currentDateTime();
        request.recordFingerprint = RecordFingerprint();
        // Planned against the printer and paper just chosen, so a different printer can give
        // different warnings.
        const PrintPlan plan = PlanPrint(request, printer);
        if (plan.pageTooSmall) {
            Warn(this, kPageTooSmall);
            reject();
            return;
        }
        if (plan.tooWide && !AskYesNo(this, kTableTooWide, true, true)) {
            reject();
            return;
        }
        // MB_DEFBUTTON2 makes No the default; any answer but Yes closes the form without printing.
        if (!plan.widestPhotoName.isEmpty() &&
            ShowWideMessage(this, kNameTooWide.arg(plan.widestPhotoName), app.title,
                            MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, 260) != IDYES) {
            reject();
            return;
        }
        // Taken before accept() hides this form, so the progress window and error messages belong
        // to the owner window.
        QWidget* owner = parentWidget();
        accept();
        RunPrintJob(owner, printer, request, plan);
    }

    const DrawState& draw_;
    bool photoMode_ = false;
    QRadioButton* winners_;
    QRadioButton* abandoned_;
    QComboBox* winnersAward_;
    QComboBox* abandonedAward_;
    QLineEdit* title_;
    QCheckBox* withPrize_;
    QLineEdit* remark_;
    QLineEdit* textSize_;
    QLabel* sizeHint_;
    QButtonGroup* style_;
    QButtonGroup* size_;
};

// Dialog 426: shown while the pages go out; "取消" stops before the next page.
class PrintProgressDialog : public QDialog {
public:
    // Ticks every 250 ms, and the label shows "…" on every fourth tick, so it blinks about once a
    // second.
    explicit PrintProgressDialog(QWidget* owner) : QDialog(owner) {
        setObjectName(QStringLiteral("printProgressDialog"));
        setWindowTitle(QStringLiteral("打印..."));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(MakeLabel(this, QStringLiteral("Lotix抽奖 正在打印")));
        QLabel* dots = MakeLabel(this, QString(), QStringLiteral("printingDotsLabel"));
        dots->setAccessibleName(QStringLiteral("打印进度"));
        layout->addWidget(dots);
        QPushButton* cancel = MakeButton(this, QStringLiteral("cancelButton"), QStringLiteral("取消"));
        layout->addWidget(cancel, 0, Qt::AlignRight);
        auto* timer = new QTimer(this);
        timer->setInterval(250);
        connect(timer, &QTimer::timeout, this, [this, dots] {
            // Wraps to 1 after 99999 so a long job cannot overflow the counter.
            ticks_ = ticks_ >= 99999 ? 1 : ticks_ + 1;
            dots->setText(ticks_ % 4 == 0 ? QStringLiteral("…") : QString());
        });
        // Only sets a flag; RunPrintJob checks it between pages, so the page being painted still
        // finishes.
        connect(cancel, &QPushButton::clicked, this, [this, timer] {
            timer->stop();
            cancelled = true;
        });
        timer->start();
    }
    // Escape or the close button also just requests cancellation; the window stays until
    // RunPrintJob destroys it.
    void reject() override { cancelled = true; }
    bool cancelled = false;

private:
    int ticks_ = 0;
};

}  // namespace

// Installing an empty runner brings back the Qt dialogs.
void SetPrintDialogRunner(PrinterDialogRunner runner) { PrintRunner() = std::move(runner); }
void SetPageSetupRunner(PrinterDialogRunner runner) { SetupRunner() = std::move(runner); }

// A reference to the live settings: changes show in the next dialog, but reach the print file only
// when the dialog saves.
PrintSettings& CurrentPrintSettings() { return State().settings; }

// The next ShowPrintDialog reloads settings from the file, and the next Printer() call builds a
// new printer.
void ResetPrintState() {
    State().loaded = false;
    State().settings = PrintSettings{};
    State().printer.reset();
}

// Loads only once per process (or once after a reset), so edits saved by earlier dialogs are not
// read again.
void ShowPrintDialog(QWidget* owner, const DrawState& draw) {
    if (!State().loaded) {
        State().loaded = true;
        LoadPrintSettings(App().paths.printFile, &State().settings);
    }
    PrintDialog dialog(owner, draw);
    dialog.exec();
}

// Returns true only if every page was painted and the document closed. A cancel returns false with
// no message; other failures return false and are reported once at the end.
bool RunPrintJob(QWidget* owner, QPrinter& printer, const PrintRequest& request, const PrintPlan& plan) {
    // Lives for the job only: a deferred delete would wait for a loop that a
    // caller outside the event loop never returns to.
    auto progress = std::make_unique<PrintProgressDialog>(owner);
    progress->show();
    // A QPointer, because processEvents during the job could delete the main window.
    QPointer<QWidget> stage = qobject_cast<QWidget*>(App().mainWindow);
    if (stage) stage->setEnabled(false);
    // Replaces the file name proposed to the print dialog.
    printer.setDocName(App().title);
    QString failure;
    bool finished = false;
    QPainter painter;
    if (!painter.begin(&printer)) {
        failure = QStringLiteral("无法开始打印文档 (打印机不可用或输出文件无法写入)");
    } else {
        finished = true;
        // With zero pages the loop is skipped and the empty document still counts as finished.
        for (int page = 0; page < plan.pages; ++page) {
            QCoreApplication::processEvents();  // keeps "取消" answering between pages
            if (progress->cancelled) {
                printer.abort();
                finished = false;
                break;
            }
            // Every page but the first needs a new sheet; if that fails, the job is aborted before
            // painting it.
            if (page > 0 && !printer.newPage()) {
                failure = QStringLiteral("无法开始新的一页");
                printer.abort();
                finished = false;
                break;
            }
            PaintPrintPage(painter, request, plan, page);
        }
        // A failing end() is reported only if nothing went wrong before, so an earlier message or
        // a cancel is kept.
        if (!painter.end() && finished) {
            failure = QStringLiteral("无法结束打印文档");
            finished = false;
        }
    }
    // Runs on every path, so the main window never stays disabled after a failure.
    if (stage) stage->setEnabled(true);
    progress->hide();
    // Destroyed before any error message, so the message does not appear alongside a stale
    // progress window.
    progress.reset();
    if (!failure.isEmpty()) ShowWideMessage(owner, kPrintFailed.arg(failure), App().title, MB_ICONWARNING, 260);
    return finished;
}
