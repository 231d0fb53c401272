// Printing: the settings file, the checks of dialog 408, the page layouts,
// and real printouts to PDF read back with pdftotext (titles, page numbers,
// rows per page, the date line) for the table, the abandoned table and the
// photo grid. LOTIX_PRINT_DIR=<folder> keeps the PDFs and a PNG of each first
// page for looking at them.
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "features/results/print_dialog_ui.h"
#include "features/output/print_layout.h"
#include "features/output/print_settings.h"
#include "engine/record_log.h"
#include "media/fonts.h"
#include "platform/toolkit_language_ui.h"
#include "files/envelope.h"
#include "support/controls.h"
#include "support/message_responder.h"
#include "support/modal_script.h"
#include "support/temp_program.h"

namespace {

// Builds an Award from its name, quota and optional prize; an omitted prize goes to SetFixedText
// as an empty QString.
Award MakeAward(const QString& name, int quota, const QString& prize = {}) {
    Award a;
    SetFixedText(a.name, name);
    a.quota = quota;
    SetFixedText(a.prizeName, prize);
    return a;
}

// Winners of n entries per award, named "<prefix>0001"...
void AddWinners(Application& app, const QString& award, int n, const QString& prefix, bool abandoned = false) {
    // Numbering runs from 1 to n inclusive and is zero-padded to four digits, so prefix "张" with i
    // = 7 gives the name "张0007" and the photo file "张0007.jpg.lx"; the photo grid test saves its
    // pictures under exactly these file names.
    for (int i = 1; i <= n; ++i) {
        ParticipantEntry e = MakeEntry(QStringLiteral("%1%2").arg(prefix).arg(i, 4, 10, QChar(u'0')));
        SetFixedText(e.photoFile, QStringLiteral("%1%2.jpg.lx").arg(prefix).arg(i, 4, 10, QChar(u'0')));
        // The abandoned flag only picks which list of app.draw receives the entry; the award name
        // is passed the same way to both.
        AddWinner(abandoned ? app.draw.abandoned : app.draw.winners, award, e);
    }
}

// The static QTemporaryDir is created on the first call and shared by every test in the run. When
// LOTIX_PRINT_DIR is set, the folder is created if needed and the files are written there instead,
// so they stay after the run.
QString Output(const QString& name) {
    static QTemporaryDir dir;
    const QString keep = qEnvironmentVariable("LOTIX_PRINT_DIR");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        return keep + u'/' + name;
    }
    return dir.filePath(name);
}

// The pages of a PDF as text (one string per page).
QStringList PdfPages(const QString& pdf) {
    // pdftotext with "-" writes to standard output, and it ends each page with a form feed. A run
    // that exceeds 60 s or exits non-zero yields an empty list, so callers see zero pages rather
    // than an error here.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    // The form feed after the last page leaves a blank last piece after the split; dropping it
    // keeps the list at one string per real page.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// Runs only when LOTIX_PRINT_DIR is set. -f 1 -l 1 renders just the first page at 60 dpi, and the
// output root is the PDF path without its four-character ".pdf", to which pdftoppm adds its own
// page suffix and ".png".
void SnapshotFirstPage(const QString& pdf) {
    if (qEnvironmentVariableIsEmpty("LOTIX_PRINT_DIR")) return;
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                   QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                   QStringLiteral("1"), pdf, pdf.chopped(4)});
}

// Prints through dialog 408: fill adjusts the controls, the print dialog
// answers with a PDF file.
void PrintToPdf(const QString& pdf, const std::function<void(QDialog*)>& fill = {}) {
    // Replaces the system print dialog with a runner that accepts at once and forces PDF output to
    // the given file, on A4 portrait, so no real dialog is shown.
    SetPrintDialogRunner([pdf](QWidget*, QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        return int(QDialog::Accepted);
    });
    // The script must be registered before ShowPrintDialog, because dialog 408 is modal and the
    // call does not return until it closes.
    ModalScript script;
    script.on("printDialog", [fill](QDialog* d) {
        // fill changes the controls before OK is pressed, so its values are the ones the dialog
        // checks and prints.
        if (fill) fill(d);
        ControlNamed<QPushButton>(d, "okButton")->click();
    });
    ShowPrintDialog(nullptr, App().draw);
    // finished() confirms the scripted handler actually ran; the PDF check then confirms the job
    // wrote output.
    QVERIFY(script.finished());
    QVERIFY(QFile::exists(pdf));
}

// Walks globalMatch to count non-overlapping matches; "张0001 李0002" against [张李]\d{4} gives 2.
int CountMatches(const QString& text, const QRegularExpression& re) {
    int n = 0;
    for (auto it = re.globalMatch(text); it.hasNext(); it.next()) ++n;
    return n;
}

}  // namespace

class TestPrint : public QObject {
    Q_OBJECT
private slots:
    // Runs once for the whole class, so the font and the toolkit language stay installed for every
    // test.
    void initTestCase() {
        RegisterEmbeddedFont();
        QVERIFY(InstallToolkitLanguage());  // the print dialog in Chinese, as start-up makes it
    }
    // Print state is reset before each test so settings changed by the previous one do not leak
    // into it.
    void init() { ResetPrintState(); }
    // Every hook and runner is cleared after each test, including a failed one, so a later test
    // never reaches a stale lambda.
    void cleanup() {
        ResetRecordSession();
        SetRecordSeedSource(nullptr);
        SetPrintDialogRunner({});
        SetPageSetupRunner({});
        SetSaveStepHook({});
    }

    void settingsFileRoundTripAndDamage();
    void settingsSaveSwapsInACompleteFile();
    void layoutArithmetic();
    void dialogChecksTitleRemarkAndSize_data();
    void dialogChecksTitleRemarkAndSize();
    void nothingToPrintKeepsTheDialog();
    void photoControlsFollowPhotoMode();
    void printsWinnersTableToPdf();
    void printsAbandonedTableToPdf();
    void printsPhotoGridToPdf();
    void pageTooSmallPrintsNothing();
    void cancelInProgressDialogAbortsTheJob();
    void proposedFileName_data();
    void proposedFileName();
    void printToFileProposesTitleAndDate();
    void switchPrinterHelpNamesButtonsThatExist();
};

void TestPrint::settingsFileRoundTripAndDamage() {
    TempProgram program;
    const QString path = program.app().paths.printFile;
    PrintSettings loaded;
    // With no file yet, the load reports false and leaves the defaults in place, which is why the
    // default title can be compared.
    QVERIFY(!LoadPrintSettings(path, &loaded));  // missing: defaults
    QCOMPARE(FixedText(loaded.title), QStringLiteral("打印标题"));
    PrintSettings s;
    s.printAbandoned = 1;
    SetFixedText(s.winnersAward, QStringLiteral("一等奖"));
    SetFixedText(s.title, QStringLiteral("年会中奖名单"));
    s.remarkWidth = 0;
    s.textSize = 12;
    s.photoSize = 2;
    s.margins[2] = 1555;
    // SavePrintSettings returns 0 on success.
    QCOMPARE(SavePrintSettings(path, s), 0);
    QCOMPARE(QFileInfo(path).size(), qint64(376));
    QVERIFY(LoadPrintSettings(path, &loaded));
    // Comparing the whole object byte for byte means every field must come back unchanged, not
    // only the ones set above.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&loaded), sizeof loaded),
             QByteArray(reinterpret_cast<const char*>(&s), sizeof s));

    // Out-of-range values behind a good digest are clamped.
    s.remarkWidth = 40;
    // Both values are out of range but saved with a valid digest, so the load succeeds and returns
    // them clamped: 40 becomes 25 and 3 becomes 6.
    s.textSize = 3;
    QCOMPARE(SavePrintSettings(path, s), 0);
    QVERIFY(LoadPrintSettings(path, &loaded));
    QCOMPARE(loaded.remarkWidth, 25);
    QCOMPARE(loaded.textSize, 6);

    // One flipped byte or a short file: defaults, silently.
    for (const int cut : {0, 1}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        if (cut) bytes.chop(1);
        else bytes[200] = char(bytes[200] ^ 1);
        // Truncating before the write matters for the shortened case: without it the old last byte
        // would remain and the file would not be short.
        f.resize(0);
        f.write(bytes);
        f.close();
        PrintSettings fresh;
        QVERIFY(!LoadPrintSettings(path, &fresh));
        // A fresh object keeps its default text size of 10 after the failed load.
        QCOMPARE(fresh.textSize, 10);
        // The good file is rewritten at the end of each pass, so the second pass damages a
        // complete file again.
        QCOMPARE(SavePrintSettings(path, s), 0);
    }
}

void TestPrint::settingsSaveSwapsInACompleteFile() {
    TempProgram program;
    const QString path = program.app().paths.printFile;
    PrintSettings old;
    SetFixedText(old.title, QStringLiteral("旧"));
    QCOMPARE(SavePrintSettings(path, old), 0);
    // A crash before the swap leaves the old file whole.
    SetSaveStepHook([](SaveStep step) {
        // The hook lets every step through except Rename, where it simulates a crash.
        return step == SaveStep::Rename ? SaveStepOutcome{SaveStepOutcome::Crash, 0} : SaveStepOutcome{};
    });
    PrintSettings changed;
    SetFixedText(changed.title, QStringLiteral("新"));
    // The save must report failure, and the file that still loads holds the old title.
    QVERIFY(SavePrintSettings(path, changed) != 0);
    SetSaveStepHook({});
    PrintSettings loaded;
    QVERIFY(LoadPrintSettings(path, &loaded));
    QCOMPARE(FixedText(loaded.title), QStringLiteral("旧"));
}

void TestPrint::layoutArithmetic() {
    TempProgram program;
    // HighResolution with full page on A4 makes the margins come only from the settings, so the
    // numbers below are in this printer's device pixels.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Output(QStringLiteral("layout.pdf")));
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    PrintRequest r;
    // One group with 700 identical names is enough to span many pages.
    r.groups = {{QStringLiteral("一等奖"), QStringLiteral("电脑"), QStringList(700, QStringLiteral("张三")), {}}};
    PrintPlan plan = PlanPrint(r, printer);
    const int usableH = plan.bottom - plan.top;
    // Rows per page is the usable height, less three row heights and four cy, divided by the row
    // height and truncated.
    QCOMPARE(plan.rowsPerPage, (usableH - 3 * plan.h - 4 * plan.cy) / plan.h);
    // Pages is a ceiling division: with 60 rows per page, (700 + 59) / 60 = 12.
    QCOMPARE(plan.pages, (700 + plan.rowsPerPage - 1) / plan.rowsPerPage);
    // The default left margin is 10 mm turned into pixels with integer truncation; at 1200 dpi
    // that is 10 * 1200 * 100 / 2540 = 472.
    QCOMPARE(plan.left, 10 * printer.logicalDpiX() * 100 / 2540);
    QVERIFY(plan.columnWidths[4] > 0);
    int total = 0;
    for (int w : plan.columnWidths) total += w;
    // The column widths fill the space between the margins less 8 pixels exactly.
    QCOMPARE(total, plan.right - plan.left - 8);  // the spare width went to the names
    QVERIFY(!plan.tooWide);

    // With the remark width at 0 and the prize switched off, columns 1 and 4 get no width at all.
    r.settings.remarkWidth = 0;
    r.settings.withPrize = 0;
    plan = PlanPrint(r, printer);
    QCOMPARE(plan.columnWidths[1], 0);
    QCOMPARE(plan.columnWidths[4], 0);

    // One 120-character name is more than the columns can hold, so the plan is flagged too wide.
    r.groups[0].names[3] = QString(120, u'长');
    QVERIFY(PlanPrint(r, printer).tooWide);

    // Margins are stored in hundredths of a millimetre; 14 cm top and bottom leave 1.7 cm, too
    // little for the layout.
    r.settings.margins[1] = r.settings.margins[3] = 14000;  // 14 cm top and bottom of 29.7
    QVERIFY(PlanPrint(r, printer).pageTooSmall);

    // Margins go back to 10 mm so that only photo mode changes. The aspect is width over height:
    // at 1200 dpi, photoW = 1680 and photoH = qRound(1680 / 0.75) = 2240.
    r.settings.margins[1] = r.settings.margins[3] = 1000;
    r.photoMode = true;
    r.photoAspect = 0.75;
    r.settings.photoSize = 1;  // "1.5 英寸" prints 1.4 inches wide
    plan = PlanPrint(r, printer);
    QCOMPARE(plan.kind, PrintKind::Photos);
    QCOMPARE(plan.photoW, qRound(1.4 * printer.logicalDpiX()));
    QCOMPARE(plan.photoH, qRound(plan.photoW / 0.75));
    QVERIFY(plan.photoColumns >= 1 && plan.photoColumns <= 32);
    // One grid row per photoColumns names, rounded up; with 4 columns that is 175 rows.
    QCOMPARE(int(plan.photoRows.size()), (700 + plan.photoColumns - 1) / plan.photoColumns);
}

void TestPrint::dialogChecksTitleRemarkAndSize_data() {
    QTest::addColumn<bool>("photos");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("size");
    // An empty refusal means the values must pass; storedSize is the text size expected after
    // clamping.
    QTest::addColumn<QString>("refusal");  // empty: accepted
    QTest::addColumn<int>("storedSize");
    // The title limit is 63 characters. The remark width must be 0 to 25 written without a leading
    // zero. The text size is clamped to 6..12, or to at most 10 in photo mode, where the remark
    // field is not checked at all.
    QTest::newRow("title of 64 refused") << false << QString(64, u'题') << "16" << "10" << "标题不可超出 63 个字" << 10;
    QTest::newRow("title of 63 accepted") << false << QString(63, u'题') << "16" << "10" << "" << 10;
    QTest::newRow("remark 26 refused") << false << "t" << "26" << "10" << "备注列宽无效" << 10;
    QTest::newRow("remark with a leading zero refused") << false << "t" << "05" << "10" << "备注列宽无效" << 10;
    QTest::newRow("size 4 becomes 6") << false << "t" << "0" << "4" << "" << 6;
    QTest::newRow("size 14 becomes 12") << false << "t" << "0" << "14" << "" << 12;
    QTest::newRow("size 14 with photos becomes 10, remark not checked") << true << "t" << "x" << "14" << "" << 10;
}

void TestPrint::dialogChecksTitleRemarkAndSize() {
    QFETCH(bool, photos);
    QFETCH(QString, title);
    QFETCH(QString, remark);
    QFETCH(QString, size);
    QFETCH(QString, refusal);
    QFETCH(int, storedSize);
    TempProgram program;
    Application& app = program.app();
    app.listSettings.photoMode = photos;
    AddWinners(app, QStringLiteral("一等奖"), 1, QStringLiteral("a"));
    bool printed = false;
    // The runner only records that it was reached and then cancels, so no output is written;
    // reaching it means the dialog accepted its values.
    SetPrintDialogRunner([&](QWidget*, QPrinter&) {
        printed = true;
        return int(QDialog::Rejected);
    });
    MessageResponder messages;
    // Only a refusal case expects a message, and it is answered with OK.
    if (!refusal.isEmpty()) messages.answer(IDOK, refusal);
    ModalScript script;
    script.on("printDialog", [&](QDialog* d) {
        ControlNamed<QLineEdit>(d, "titleEdit")->setText(title);
        ControlNamed<QLineEdit>(d, "remarkWidthEdit")->setText(remark);
        ControlNamed<QLineEdit>(d, "textSizeEdit")->setText(size);
        ControlNamed<QPushButton>(d, "okButton")->click();
        // After a refusal the dialog stays open and focus goes to the offending field: the title
        // edit for a title message, otherwise the remark edit.
        if (!refusal.isEmpty()) {
            const QString focused = refusal.contains(QStringLiteral("标题")) ? "titleEdit" : "remarkWidthEdit";
            QCOMPARE(d->focusWidget(), ControlNamed<QLineEdit>(d, focused));
        } else {
            // On acceptance the size field already shows the clamped value when click() returns.
            QCOMPARE(ControlNamed<QLineEdit>(d, "textSizeEdit")->text(), QString::number(storedSize));
        }
        d->reject();
    });
    ShowPrintDialog(nullptr, app.draw);
    QVERIFY(script.finished());
    // The print runner is reached exactly when the values were accepted.
    QCOMPARE(printed, refusal.isEmpty());
    // The settings are saved even though the system print dialog was then cancelled.
    if (refusal.isEmpty()) {
        PrintSettings saved;
        QVERIFY(LoadPrintSettings(app.paths.printFile, &saved));
        QCOMPARE(saved.textSize, storedSize);
        QCOMPARE(FixedText(saved.title), title);
    }
}

void TestPrint::nothingToPrintKeepsTheDialog() {
    TempProgram program;
    AddWinners(program.app(), QStringLiteral("一等奖"), 2, QStringLiteral("a"));
    MessageResponder messages;
    messages.answer(IDOK, QStringLiteral("没有可打印的名单"));
    ModalScript script;
    script.on("printDialog", [](QDialog* d) {
        auto* abandoned = ControlNamed<QRadioButton>(d, "abandonedOption");
        // Only winners were added, so there is nothing abandoned to choose.
        QVERIFY(!abandoned->isEnabled());  // nothing abandoned
        // A stale award name in the file would choose an award without winners.
        ControlNamed<QComboBox>(d, "winnersAwardCombo")->addItem(QStringLiteral("空奖项"));
        // Index 2 is the item just added only while the combo holds two entries before it.
        ControlNamed<QComboBox>(d, "winnersAwardCombo")->setCurrentIndex(2);
        ControlNamed<QPushButton>(d, "okButton")->click();
        // OK with an award that has no winners gives the message and leaves the dialog open.
        QVERIFY(d->isVisible());
        d->reject();
    });
    ShowPrintDialog(nullptr, program.app().draw);
    QVERIFY(script.finished());
}

void TestPrint::photoControlsFollowPhotoMode() {
    // Each pass builds its own program. ResetPrintState is called at the end of the pass because
    // init() runs only once per test function, so the second pass would otherwise start with the
    // first pass's state.
    for (const bool photos : {false, true}) {
        TempProgram program;
        program.app().listSettings.photoMode = photos;
        AddWinners(program.app(), QStringLiteral("一等奖"), 1, QStringLiteral("a"));
        ModalScript script;
        script.on("printDialog", [photos](QDialog* d) {
            // The six photo options are enabled exactly in photo mode, and the remark field only
            // outside it. The size hint shows the same ranges the dialog clamps to.
            for (const char* name : {"photoAndNameOption", "namesOnlyOption", "photosOnlyOption", "photoSize10Option", "photoSize15Option", "photoSize20Option"})
                QCOMPARE(ControlNamed<QRadioButton>(d, name)->isEnabled(), photos);
            QCOMPARE(ControlNamed<QLineEdit>(d, "remarkWidthEdit")->isEnabled(), !photos);
            QCOMPARE(ControlNamed<QLabel>(d, "textSizeHint")->text(), photos ? QStringLiteral("(6-10)") : QStringLiteral("(6-12)"));
            if (photos) {
                // Choosing names only in photo mode turns the remark field back on and widens the
                // size range to 6-12.
                ControlNamed<QRadioButton>(d, "namesOnlyOption")->click();
                QVERIFY(ControlNamed<QLineEdit>(d, "remarkWidthEdit")->isEnabled());
                QCOMPARE(ControlNamed<QLabel>(d, "textSizeHint")->text(), QStringLiteral("(6-12)"));
            }
            d->reject();
        });
        ShowPrintDialog(nullptr, program.app().draw);
        QVERIFY(script.finished());
        ResetPrintState();
    }
}

void TestPrint::printsWinnersTableToPdf() {
    TempProgram program;
    Application& app = program.app();
    app.awards = {MakeAward(QStringLiteral("一等奖"), 80, QStringLiteral("笔记本电脑")), MakeAward(QStringLiteral("二等奖"), 5)};
    AddWinners(app, QStringLiteral("一等奖"), 70, QStringLiteral("张"));
    // The 70 and 5 winners give 75 names, which must span several pages.
    AddWinners(app, QStringLiteral("二等奖"), 5, QStringLiteral("李"));
    // The running event keeps a draw record: every page carries its fingerprint.
    app.eventStarted = 1;
    // Every seed byte is 7, so the record and its fingerprint come out the same on every run.
    SetRecordSeedSource([] {
        RecordSeed seed;
        seed.fill(7);
        return seed;
    });
    RecordEventStart();
    const QString fingerprint = RecordFingerprint();
    // 32 hex digits plus 7 separators make 39 characters.
    QCOMPARE(fingerprint.size(), 39);  // 8 groups of 4 hex digits
    const QString pdf = Output(QStringLiteral("winners.pdf"));
    // The time is taken before printing so the date on the pages can be compared with it.
    const QDateTime before = QDateTime::currentDateTime();
    PrintToPdf(pdf, [](QDialog* d) { ControlNamed<QLineEdit>(d, "titleEdit")->setText(QStringLiteral("年会中奖名单")); });
    SnapshotFirstPage(pdf);
    const QStringList pages = PdfPages(pdf);
    const QRegularExpression name(QStringLiteral("[张李]\\d{4}"));
    // The rows on page 1 set the page size. The bounds keep at least two pages (fewer than 75) and
    // a plausible row height.
    const int perPage = CountMatches(pages.value(0), name);
    QVERIFY2(perPage > 20 && perPage < 75, qPrintable(QString::number(perPage)));
    const int count = int(pages.size());
    // With 40 names per page this is (75 + 39) / 40 = 2 pages, the second holding 35 names.
    QCOMPARE(count, (75 + perPage - 1) / perPage);
    int total = 0;
    for (int p = 0; p < count; ++p) {
        const int rows = CountMatches(pages[p], name);
        QCOMPARE(rows, p + 1 < count ? perPage : 75 - perPage * (count - 1));  // full pages, then the rest
        total += rows;
    }
    QCOMPARE(total, 75);
    for (int p = 0; p < count; ++p) {
        QVERIFY(pages[p].contains(QStringLiteral("年会中奖名单")));
        // Every page repeats the title, the page label, "page/total", the award and name count,
        // the date, the fingerprint and all five column captions.
        QVERIFY(pages[p].contains(QStringLiteral("页号:")));
        QVERIFY(pages[p].contains(QStringLiteral("%1/%2").arg(p + 1).arg(count)));
        QVERIFY(pages[p].contains(QStringLiteral("[2个奖项，共75名]")));
        QVERIFY(pages[p].contains(before.toString(QStringLiteral("yyyy-MM-dd"))));
        QVERIFY(pages[p].contains(QStringLiteral("抽奖记录指纹 ") + fingerprint));
        for (const char16_t* caption : {u"奖项", u"奖品", u"序号", u"中奖名单", u"备注"})
            QVERIFY(pages[p].contains(QString::fromUtf16(caption)));
    }
    // The first award's rows are printed first, so its prize appears on page 1 and the second
    // award's last winner on the final page.
    QVERIFY(pages[0].contains(QStringLiteral("笔记本电脑")));
    QVERIFY(pages.back().contains(QStringLiteral("李0005")));
}

void TestPrint::printsAbandonedTableToPdf() {
    TempProgram program;
    Application& app = program.app();
    // The 王 winners stay in the winners list and the 赵 entries go to the abandoned list, so the
    // printout must hold only the latter.
    app.awards = {MakeAward(QStringLiteral("一等奖"), 5), MakeAward(QStringLiteral("二等奖"), 5)};
    AddWinners(app, QStringLiteral("一等奖"), 3, QStringLiteral("王"));
    AddWinners(app, QStringLiteral("二等奖"), 2, QStringLiteral("赵"), true);
    const QString pdf = Output(QStringLiteral("abandoned.pdf"));
    PrintToPdf(pdf, [](QDialog* d) {
        // The option is enabled here because the abandoned list is not empty.
        ControlNamed<QRadioButton>(d, "abandonedOption")->click();
        ControlNamed<QLineEdit>(d, "remarkWidthEdit")->setText(QStringLiteral("0"));
    });
    SnapshotFirstPage(pdf);
    const QStringList pages = PdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains(QStringLiteral("弃奖奖项")));
    QVERIFY(pages[0].contains(QStringLiteral("1/1")));
    QVERIFY(!pages[0].contains(QStringLiteral("备注")));  // width 0: no column
    QVERIFY(!pages[0].contains(QStringLiteral("个奖项，")));  // one award: no count text
    QVERIFY(!pages[0].contains(QStringLiteral("抽奖记录指纹")));  // no record, no fingerprint
    // Exactly the two abandoned names are printed, each followed on its line by 弃.
    QCOMPARE(CountMatches(pages[0], QRegularExpression(QStringLiteral("赵\\d{4}"))), 2);
    QCOMPARE(CountMatches(pages[0], QRegularExpression(QStringLiteral("王\\d{4}"))), 0);
    QCOMPARE(CountMatches(pages[0], QRegularExpression(QStringLiteral("赵\\d{4}\\s+弃"))), 2);
}

void TestPrint::printsPhotoGridToPdf() {
    TempProgram program;
    Application& app = program.app();
    app.listSettings.photoMode = 1;
    app.listSettings.lineWidthRatio = 0.75;
    // Only 照0001 to 照0003 get picture files; the other winners have no picture on disk.
    QDir().mkpath(app.paths.photos);
    for (int i = 1; i <= 3; ++i) {
        QImage photo(300, 400, QImage::Format_RGB32);
        photo.fill(QColor::fromHsv(i * 100, 120, 220));
        QVERIFY(photo.save(app.paths.photos + QStringLiteral("/照%1.jpg.lx").arg(i, 4, 10, QChar(u'0')), "JPG"));
    }
    app.awards = {MakeAward(QStringLiteral("一等奖"), 40, QStringLiteral("手机")), MakeAward(QStringLiteral("二等奖"), 3)};
    AddWinners(app, QStringLiteral("一等奖"), 30, QStringLiteral("照"));
    AddWinners(app, QStringLiteral("二等奖"), 3, QStringLiteral("相"));
    const QString pdf = Output(QStringLiteral("photos.pdf"));
    PrintToPdf(pdf);
    SnapshotFirstPage(pdf);
    const QStringList pages = PdfPages(pdf);
    QVERIFY(pages.size() >= 2);
    // Each group header gives the award, its number of winners and the prize. The second award has
    // no prize, so its header ends at the comma.
    QVERIFY(pages[0].contains(QStringLiteral("一等奖： 30名，手机")));
    QVERIFY(pages[0].contains(QStringLiteral("照0001.jpg")));
    QVERIFY(pages.back().contains(QStringLiteral("二等奖： 3名，")));
    // The last page is labelled "n/n", where n is the page count.
    QVERIFY(pages.back().contains(QStringLiteral("%1/%1").arg(pages.size())));
    int names = 0;
    for (const QString& page : pages) names += CountMatches(page, QRegularExpression(QStringLiteral("[照相]\\d{4}\\.jpg")));
    // Every winner's file name is printed once across all pages, whether or not its picture
    // exists: 30 + 3 = 33.
    QCOMPARE(names, 33);
}

void TestPrint::pageTooSmallPrintsNothing() {
    TempProgram program;
    AddWinners(program.app(), QStringLiteral("一等奖"), 3, QStringLiteral("a"));
    // 14 cm top and bottom leave too little of the page. The values are written to the settings
    // file so the dialog starts from them.
    CurrentPrintSettings().margins[1] = 14000;
    CurrentPrintSettings().margins[3] = 14000;
    const QString pdf = Output(QStringLiteral("small.pdf"));
    // An earlier run may have left this file in LOTIX_PRINT_DIR, so it is removed to keep the
    // final check meaningful.
    QFile::remove(pdf);
    MessageResponder messages;
    messages.answer(IDOK, QStringLiteral("纸张太小"));
    PrintSettings saved = CurrentPrintSettings();
    QCOMPARE(SavePrintSettings(program.app().paths.printFile, saved), 0);
    // The runner accepts and names the file, so the only thing that can stop the output is the
    // page check and its message.
    SetPrintDialogRunner([pdf](QWidget*, QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    ModalScript script;
    script.click("printDialog", "okButton");
    ShowPrintDialog(nullptr, program.app().draw);
    QVERIFY(script.finished());
    // No file at all means the job stopped before any page was started.
    QVERIFY(!QFile::exists(pdf));
}

void TestPrint::cancelInProgressDialogAbortsTheJob() {
    TempProgram program;
    // 2000 names give more than five pages, so the job is still running when the timer fires.
    AddWinners(program.app(), QStringLiteral("一等奖"), 2000, QStringLiteral("a"));
    QWidget stage;
    // The stage stands in as the main window, so the test can see whether it is disabled during
    // the job.
    program.app().mainWindow = &stage;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Output(QStringLiteral("cancelled.pdf")));
    printer.setFullPage(true);
    PrintRequest request;
    request.groups = PrintGroups(program.app().draw, {}, QString(), false, false);
    const PrintPlan plan = PlanPrint(request, printer);
    QVERIFY(plan.pages > 5);
    bool stageDisabled = false;
    // The zero-delay timer fires once the job's progress dialog processes events. It records
    // whether the stage is disabled at that moment and clicks Cancel on the visible progress
    // dialog.
    QTimer::singleShot(0, [&] {
        stageDisabled = !stage.isEnabled();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("printProgressDialog") && w->isVisible())
                ControlNamed<QPushButton>(w, "cancelButton")->click();
    });
    MessageResponder messages;  // a cancelled job says nothing
    // A cancelled job returns false.
    QVERIFY(!RunPrintJob(nullptr, printer, request, plan));
    // The stage was disabled while the job ran and is enabled again after it.
    QVERIFY(stageDisabled);
    QVERIFY(stage.isEnabled());
    QVERIFY(PdfPages(printer.outputFileName()).size() < plan.pages);  // aborted, not finished
    // The pointer is cleared before the local stage is destroyed, so the application never holds a
    // dangling main window.
    program.app().mainWindow = nullptr;
}

void TestPrint::proposedFileName_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("abandoned");
    QTest::addColumn<QString>("name");
    // All rows use the same fixed day. The title is trimmed and its dots are kept, and an empty or
    // blank title falls back to a list name that depends on abandoned. Each of / : " ? becomes "_"
    // while the inner space stays.
    QTest::newRow("title") << "中奖名单" << false << "中奖名单 2026-12-14.pdf";
    QTest::newRow("spaces around") << "  年会抽奖 " << false << "年会抽奖 2026-12-14.pdf";
    QTest::newRow("a version with its dot") << "Lotix抽奖软件 8.2" << false << "Lotix抽奖软件 8.2 2026-12-14.pdf";
    QTest::newRow("no title, winners") << "" << false << "中奖名单 2026-12-14.pdf";
    QTest::newRow("no title, abandoned") << " " << true << "弃奖名单 2026-12-14.pdf";
    QTest::newRow("characters no file name holds") << "销售/研发: \"一等奖\"?" << false
                                                   << "销售_研发_ _一等奖__ 2026-12-14.pdf";
}

void TestPrint::proposedFileName() {
    QFETCH(QString, title);
    QFETCH(bool, abandoned);
    QFETCH(QString, name);
    QCOMPARE(ProposedPrintFileName(title, abandoned, QDate(2026, 12, 14)), name);
}

// The system's print dialog, printing to a file, proposes the title and the
// day as the file's name (it fills the field under an X server).
void TestPrint::printToFileProposesTitleAndDate() {
    TempProgram program;
    AddWinners(program.app(), QStringLiteral("一等奖"), 2, QStringLiteral("a"));
    // The expected name is built from today's date, the same day the dialog uses.
    const QString expected = QStringLiteral("中奖名单 %1.pdf").arg(QDate::currentDate().toString("yyyy-MM-dd"));
    QString proposed, docName;
    ModalScript script;
    script.on("printDialog", [](QDialog* d) {
        ControlNamed<QLineEdit>(d, "titleEdit")->setText(QStringLiteral("中奖名单"));
        ControlNamed<QPushButton>(d, "okButton")->click();
        d->reject();
    });
    // The scripted OK opens the system dialog next; the test reads the document name from its
    // printer, and the file field only where a child named "filename" exists.
    script.onNext<QPrintDialog>([&](QPrintDialog* dialog) {
        docName = dialog->printer()->docName();
        if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) proposed = file->text();
        dialog->reject();
    });
    ShowPrintDialog(nullptr, program.app().draw);
    QVERIFY(script.finished());
    // The document name is always checked; the file field is compared only on xcb, because
    // elsewhere proposed stays empty.
    QCOMPARE(docName, expected);
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
        QCOMPARE(QFileInfo(proposed).fileName(), expected);
}

// "切换打印机" walks the operator through buttons the dialogs on screen have:
// ours, and the system's print dialog.
void TestPrint::switchPrinterHelpNamesButtonsThatExist() {
    TempProgram program;
    AddWinners(program.app(), QStringLiteral("一等奖"), 2, QStringLiteral("a"));
    QStringList buttons;
    // Mnemonic marks are stripped before a name is stored, so "打印(&P)" becomes "打印" and "&OK"
    // becomes "OK", matching how the help text names the buttons.
    auto collect = [&buttons](QWidget* w) {
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            buttons << b->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)|&"))).trimmed();
    };
    MessageResponder messages;
    messages.answer(IDOK, QStringLiteral("切换打印机"));
    ModalScript script;
    script.on("printDialog", [&](QDialog* d) {
        collect(d);
        // Clicking the link produces the help message, which the responder answers with OK.
        QTest::mouseClick(ControlNamed<QLabel>(d, "switchPrinterLink"), Qt::LeftButton);
        // Pressing OK moves on to the system print dialog, so its buttons are collected too.
        ControlNamed<QPushButton>(d, "okButton")->click();  // on to the print dialog
        d->reject();
    });
    script.onNext<QPrintDialog>([&](QPrintDialog* dialog) {
        collect(dialog);
        dialog->reject();
    });
    ShowPrintDialog(nullptr, program.app().draw);
    QVERIFY(script.finished());
    // Exactly one message appears: the help itself.
    QCOMPARE(messages.count(), 1);
    const QString help = messages.last().text;
    int named = 0;
    // Each button the help names is written in braces, and named counts the entries; the loop body
    // calls next(), so the increment only counts.
    for (auto it = QRegularExpression(QStringLiteral("\\{([^}]*)\\}")).globalMatch(help); it.hasNext(); ++named) {
        const QString name = it.next().captured(1).trimmed();
        QVERIFY2(buttons.contains(name), qPrintable(name + QStringLiteral(" is not among ") + buttons.join(u',')));
    }
    // At least three button names must appear, each one found among the buttons of the two
    // dialogs.
    QVERIFY(named >= 3);
}

QTEST_MAIN(TestPrint)
#include "test_print.moc"
