// The export dialogs driven as an operator would: dialog 424 and its folder
// flow, the photo copy (227) with the list of unreadable photos (425), the
// participant list's 导出 (387, 350, 429), and the buttons that open them.
// With LOTIX_SNAPSHOT_DIR set the dialogs are written there as PNGs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

#include "features/output/export_texts.h"
#include "features/participants/list_export_ui.h"
#include "features/participants/participant_dialog_ui.h"
#include "features/results/results_export_ui.h"
#include "features/results/winners_dialog_ui.h"
#include "media/fonts.h"
#include "platform/hyperlink_ui.h"
#include "platform/open_external_ui.h"
#include "platform/save_dialog_ui.h"
#include "support/export_fixture.h"
#include "support/message_responder.h"
#include "support/modal_script.h"
#include "support/temp_program.h"

using namespace exportfix;
namespace et = export_texts;

namespace {

// These helpers find each control by its object name through ControlNamed, so the scripts below
// depend on the dialogs' objectName values, not on captions or layout.
void Press(QDialog* d, const QString& name) { ControlNamed<QPushButton>(d, name)->click(); }
// Follow calls Activate on the hyperlink bound to the label, which runs the link's action without
// a synthetic mouse click.
void Follow(QDialog* d, const QString& name) { CHyperLink::Of(ControlNamed<QLabel>(d, name))->Activate(); }
bool Checked(QDialog* d, const QString& name) { return ControlNamed<QAbstractButton>(d, name)->isChecked(); }
bool Enabled(QDialog* d, const QString& name) { return ControlNamed<QWidget>(d, name)->isEnabled(); }

// Snapshot waits until the dialog is exposed and flushes pending events so the layout has settled.
// It then holds each visible label and button to its minimum size hint, and saves a PNG only when
// LOTIX_SNAPSHOT_DIR is non-empty. A failed QVERIFY here returns from this helper, not from the
// calling test, but QtTest still records the failure.
void Snapshot(QWidget* dialog, const QString& name) {
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCoreApplication::processEvents();
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        // Only labels and buttons carry text that can be cut off, and hidden widgets are skipped
        // because their geometry is not meaningful.
        if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)))
            continue;
        const QSize need = w->minimumSizeHint();
        QVERIFY2(w->width() >= need.width() && w->height() >= need.height(),
                 qPrintable(w->objectName() + " is clipped"));
    }
    // The folder is created on demand, and mkpath also succeeds when it already exists.
    if (const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        QVERIFY(dialog->grab().save(dir + "/" + name + ".png"));
    }
}

// Install copies the fixture's list settings and awards into the application and gives it its own
// draw state through CopyDrawState. Setting eventStarted to 1 puts the program in a started event,
// as after a real draw.
void Install(Application& app, const Lists& lists) {
    app.listSettings = lists.settings;
    app.awards = lists.awards;
    app.draw = CopyDrawState(lists.state);
    app.eventStarted = 1;
}

// Each photo file gets its own stored name as its content, so a copy can later be identified by
// its bytes; the photo test reads 李四.png back as "李四.png.lx".
void PutPhotos(const QStringList& names) {
    QDir().mkpath(App().paths.photos);
    for (const QString& name : names) {
        QFile f(App().paths.photos + u'/' + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(name.toUtf8());
    }
}

// Only regular files are listed, sorted by name, so expected lists can be written in alphabetical
// order whatever the directory order is.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Records the URLs the links open instead of opening them.
struct OpenedUrls {
    // The URLs are kept in the order the links asked to open them.
    QList<QUrl> urls;
    // The member initializer installs the recording opener at construction and keeps the opener
    // that was set before. Returning true reports each open as successful.
    UrlOpener previous = SetUrlOpener([this](const QUrl& url) {
        urls << url;
        return true;
    });
    // Putting the previous opener back on destruction keeps later code from recording into a
    // destroyed object.
    ~OpenedUrls() { SetUrlOpener(previous); }
};

}  // namespace

class TestExportDialogs : public QObject {
    Q_OBJECT
  private slots:
    // The embedded font is registered once, before any test slot runs, so the dialogs are measured
    // and grabbed with it available.
    void initTestCase() { RegisterEmbeddedFont(); }
    // The export choices outlive a dialog opening, so each test starts from default-constructed
    // choices; otherwise a format remembered by one test would carry into the next.
    void init() { CurrentExportChoices() = ExportChoices{}; }

    // Each row pairs the radio to select (true means xlsx) with the suffix every written file must
    // carry.
    void exportWritesTheChosenFormatIntoANewFolder_data() {
        QTest::addColumn<bool>("xlsx");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("xlsx") << true << ".xlsx";
        QTest::newRow("txt") << false << ".txt";
    }
    void exportWritesTheChosenFormatIntoANewFolder() {
        QFETCH(bool, xlsx);
        QFETCH(QString, suffix);
        TempProgram program;
        const Lists lists = Make(Kind::Plain);
        Install(program.app(), lists);
        QTemporaryDir place;
        // The save dialog is answered in advance with a path that does not exist yet; the export
        // must create it as a new folder.
        SetNextSavePath(place.path() + "/年会结果");
        MessageResponder messages;
        // Two messages are expected in turn: the confirmation that names what will be exported,
        // then the success notice.
        messages.answer(IDOK, "即将导出 5 条名单：中奖名单、奖池剩余名单").answer(IDOK, "导出成功");
        ModalScript script;
        // On opening, the winners box is ticked and disabled, so winners cannot be left out. The
        // abandoned and pool boxes start ticked and editable, with xlsx preselected.
        script.on("resultsExportDialog", [&](QDialog* d) {
            Snapshot(d, "resultsExportDialog");
            QVERIFY(Checked(d, "winnersCheck") && !Enabled(d, "winnersCheck"));
            QVERIFY(Checked(d, "abandonedCheck") && Enabled(d, "abandonedCheck"));
            QVERIFY(Checked(d, "poolCheck") && Checked(d, "xlsxOption") && !Checked(d, "txtOption"));
            // Unticking the abandoned box is why no abandoned-list file appears among the expected
            // files below.
            ControlNamed<QCheckBox>(d, "abandonedCheck")->setChecked(false);
            ControlNamed<QRadioButton>(d, xlsx ? "xlsxOption" : "txtOption")->setChecked(true);
            Press(d, "okButton");
        });
        // ShowExportDialog returns once the modal dialog has closed, so the checks after it see
        // the finished export.
        ShowExportDialog(nullptr, program.app().draw);
        QVERIFY(script.finished());
        const QString folder = place.path() + "/年会结果";
        // One file per award, one for all awards and one for the remaining pool, each given the
        // chosen suffix and compared in name order.
        QStringList expected{"一等奖", "二等奖", "全部奖项", "奖池剩余名单"};
        for (QString& name : expected) name += suffix;
        QCOMPARE(FilesIn(folder), expected);
        // The success notice names the created folder in native separator form.
        QVERIFY(messages.last().text.contains(QDir::toNativeSeparators(folder)));
        // The choices are remembered for the next opening.
        QCOMPARE(CurrentExportChoices().includeAbandoned, false);
        QCOMPARE(CurrentExportChoices().asXlsx, xlsx);
    }

    // Nothing chosen holds anything: a notice, and the dialog stays for another choice.
    void nothingToExportKeepsTheDialogOpen() {
        TempProgram program;
        // Presetting txt shows that the dialog opens with the remembered format instead of the
        // xlsx default.
        CurrentExportChoices().asXlsx = false;
        // A default DrawState holds no winners, abandoned entries or pool, so both optional boxes
        // open disabled and unticked.
        DrawState empty;
        MessageResponder messages;
        messages.answer(IDOK, "没有可导出的名单");
        ModalScript script;
        script.on("resultsExportDialog", [&](QDialog* d) {
            QVERIFY(!Enabled(d, "abandonedCheck") && !Checked(d, "abandonedCheck"));
            QVERIFY(!Enabled(d, "poolCheck") && !Checked(d, "poolCheck"));
            QVERIFY(Checked(d, "txtOption"));
            // With nothing to export, OK raises exactly one notice and leaves the dialog open, so
            // the script has to cancel it itself.
            Press(d, "okButton");
            QVERIFY(d->isVisible());
            QCOMPARE(messages.count(), 1);
            Press(d, "cancelButton");
        });
        ShowExportDialog(nullptr, empty);
        QVERIFY(script.finished());
        QVERIFY(CurrentExportChoices().includeAbandoned);  // a disabled box changes no preference
    }

    void anExistingFolderIsRefused() {
        TempProgram program;
        Install(program.app(), Make(Kind::Plain));
        QTemporaryDir place;
        // A directory already sits at the chosen path; the export must not reuse it.
        QVERIFY(QDir(place.path()).mkdir("结果"));
        SetNextSavePath(place.path() + "/结果");
        MessageResponder messages;
        messages.answer(IDOK, "即将导出");
        // The error text puts the parent folder and the new name on separate lines, adds the
        // system reason in brackets and suggests another location.
        messages.answer(IDOK, "- - -  导出抽奖结果  - - -\n\n创建文件夹失败：\n" +
                                  QDir::toNativeSeparators(place.path()) +
                                  "\n结果\n(File exists)\n\n1. 尝试导出到其它位置，例如电脑桌面");
        ModalScript script;
        script.click("resultsExportDialog", "okButton");
        ShowExportDialog(nullptr, program.app().draw);
        QVERIFY(script.finished());
        // The failure message is expected at width 260, and nothing may have been written into the
        // existing folder.
        QCOMPARE(messages.last().width, 260);
        QVERIFY(FilesIn(place.path() + "/结果").isEmpty());
    }

    // The answer to the overwrite question decides whether a plain file with the folder's name
    // gives way.
    void aFileOfTheFolderNameGoesOnlyAfterYes_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("no: the dialog stays") << IDNO;
        QTest::newRow("yes: replaced by the folder") << IDYES;
    }
    void aFileOfTheFolderNameGoesOnlyAfterYes() {
        QFETCH(int, answer);
        TempProgram program;
        Install(program.app(), Make(Kind::Plain));
        QTemporaryDir place;
        const QString path = place.path() + "/结果";
        // An empty regular file occupies the path the folder should take.
        QFile squat(path);
        QVERIFY(squat.open(QIODevice::WriteOnly));
        squat.close();
        SetNextSavePath(path);
        MessageResponder messages;
        // After the confirmation, a question mentioning 结果 gets this row's answer; only Yes leads
        // on to the success notice.
        messages.answer(IDOK, "即将导出").answer(answer, "结果");
        if (answer == IDYES) messages.answer(IDOK, "导出成功");
        ModalScript script;
        script.on("resultsExportDialog", [&](QDialog* d) {
            Press(d, "okButton");
            // After No the dialog stays open for another choice, so the script closes it with
            // cancel.
            if (answer == IDNO) {
                QVERIFY(d->isVisible());
                Press(d, "cancelButton");
            }
        });
        ShowExportDialog(nullptr, program.app().draw);
        QVERIFY(script.finished());
        // After Yes the file has been replaced by a directory; after No the plain file is still
        // there.
        QCOMPARE(QFileInfo(path).isDir(), answer == IDYES);
        // The second request is the overwrite question, and it must be a Yes/No warning.
        QCOMPARE(messages.requests().at(1).flags, MB_YESNO | MB_ICONWARNING);
    }

    // Photo mode: the files, then dialog 227 copies the photos; a missing one
    // becomes a 0-byte file and the one row of dialog 425.
    void photoExportListsTheMissingPhoto() {
        TempProgram program;
        Install(program.app(), Make(Kind::Photos));
        PutPhotos({"张三.jpg.lx", "李四.png.lx"});  // 王五 is missing
        QTemporaryDir place;
        SetNextSavePath(place.path() + "/照片结果");
        // Links in the unreadable-photos dialog go to the recorder, so no file manager is started.
        OpenedUrls opened;
        MessageResponder messages;
        // The confirmation comes first, then the notice that some photos could not be read.
        messages.answer(IDOK, "即将导出").answer(IDOK, "有些照片无法读取");
        ModalScript script;
        script.on("resultsExportDialog", [&](QDialog* d) {
            // Leaving out the abandoned and pool lists leaves only the award files, matching the
            // three xlsx files checked at the end.
            ControlNamed<QCheckBox>(d, "abandonedCheck")->setChecked(false);
            ControlNamed<QCheckBox>(d, "poolCheck")->setChecked(false);
            Press(d, "okButton");
        });
        script.on("resultsUnreadablePhotosDialog", [&](QDialog* d) {
            Snapshot(d, "resultsUnreadablePhotosDialog");
            QCOMPARE(ControlNamed<QLabel>(d, "unreadableCountLabel")->text(), QStringLiteral("共 1 条"));
            auto* list = ControlNamed<QTableView>(d, "unreadablePhotosTable");
            // The three columns are award, target file name with the .lx ending removed, and
            // reason.
            QCOMPARE(list->model()->columnCount(), 3);
            QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("二等奖"));
            QCOMPARE(list->model()->index(0, 1).data().toString(), QStringLiteral("王五.jpg"));
            QCOMPARE(list->model()->index(0, 2).data().toString(), QStringLiteral("文件不存在"));
            // The answer each link's message needs is queued just before that link is followed.
            // With no row selected, the link only asks for a selection and opens nothing.
            messages.answer(IDOK, "请先");
            Follow(d, "openTargetFolderLink");  // nothing selected
            list->selectRow(0);
            messages.answer(IDOK, "照片位置");
            Follow(d, "openTargetFolderLink");  // the empty copy exists: its folder opens
            messages.answer(IDOK, "照片已不存在");
            Follow(d, "openSourceFolderLink");  // the source is gone: the photo folder opens
            Press(d, "cancelButton");
        });
        ShowExportDialog(nullptr, program.app().draw);
        QVERIFY(script.finished());
        const QString folder = place.path() + "/照片结果";
        // Beside the list files, each award gets a subfolder with its photos, and the stored .lx
        // ending is dropped from each copied name.
        QCOMPARE(FilesIn(folder), (QStringList{"一等奖.xlsx", "二等奖.xlsx", "全部奖项.xlsx"}));
        QCOMPARE(FilesIn(folder + "/一等奖"), (QStringList{"张三.jpg", "李四.png"}));
        // The content is copied byte for byte: PutPhotos wrote the stored name as the content.
        QCOMPARE(ReadFile(folder + "/一等奖/李四.png"), QByteArray("李四.png.lx"));
        QCOMPARE(QFileInfo(folder + "/二等奖/王五.jpg").size(), 0);
        // Exactly two URLs were opened: the folder holding the empty copy, then the photo source
        // folder; the first follow opened none.
        QCOMPARE(opened.urls, (QList<QUrl>{QUrl::fromLocalFile(folder + "/二等奖"),
                                           QUrl::fromLocalFile(App().paths.photos)}));
    }

    // The winners dialog exports its working copy: an abandonment not saved yet is in it.
    void winnersDialogExportsItsWorkingCopy() {
        TempProgram program;
        Lists lists = Make(Kind::Plain);
        // With no abandoned entries to begin with, the abandoned box can only become enabled
        // through the abandonment made in the dialog.
        lists.state.abandoned.clear();
        Install(program.app(), lists);
        // In this mode every message gets the default answer Yes, so the messages need not be
        // listed one by one.
        MessageResponder messages(MessageResponder::AnswerDefault);
        messages.setDefaultAnswer(IDYES);
        ModalScript script;
        script.on("winnersDialog", [&](QDialog* d) {
            auto* list = ControlNamed<QTableView>(d, "winnersTable");
            list->selectRow(0);
            Press(d, "abandonButton");  // abandon, not saved
            Press(d, "exportResultsButton");
        });
        script.on("resultsExportDialog", [&](QDialog* d) {
            // The export dialog is handed the winners dialog's working copy, so the unsaved
            // abandonment enables and ticks the abandoned box.
            QVERIFY(Enabled(d, "abandonedCheck") && Checked(d, "abandonedCheck"));
            Press(d, "cancelButton");
        });
        // Once the export dialog is closed, the winners dialog is cancelled, which discards the
        // working copy.
        script.click("winnersDialog", "cancelButton");
        ShowWinnersDialog(nullptr);
        QVERIFY(script.finished());
        // The application's draw state still has no abandoned winners, because the change was
        // never saved.
        QVERIFY(program.app().draw.abandoned.empty());
    }

    // --- the participant list ---

    void participantListExportsAfterAskingToOverwrite_data() {
        // The columns are the format radio, whether the target file exists beforehand, and the
        // answer to the overwrite question; 0 marks the row where no question is asked.
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("answer");
        QTest::newRow("txt, new") << QString("txtOption") << false << 0;
        QTest::newRow("xlsx, exists, no") << QString("xlsxOption") << true << IDNO;
        QTest::newRow("txt, exists, yes") << QString("txtOption") << true << IDYES;
    }
    void participantListExportsAfterAskingToOverwrite() {
        QFETCH(QString, format);
        QFETCH(bool, exists);
        QFETCH(int, answer);
        TempProgram program;
        const Lists lists = Make(Kind::Plain);
        QTemporaryDir place;
        // The file name follows the format, so a file written beforehand is exactly the one the
        // export would overwrite.
        const QString name = format == "xlsxOption" ? "名单.xlsx" : "名单.txt";
        const QString path = place.path() + u'/' + name;
        if (exists) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        SetNextSavePath(path);
        MessageResponder messages;
        if (exists)
            messages.answer(answer, "该文件已存在：\n" + QDir::toNativeSeparators(place.path()) +
                                        "\n" + name +
                                        "\n\n是否覆盖 ？\n\n警告!!   "
                                        "腾讯电脑管家可能会乱拦截，覆盖文件可能导致软件退出");
        // This condition holds both for the new-file row (0) and for Yes, the two cases that
        // write.
        if (answer != IDNO) messages.answer(IDOK, "导出成功");
        ModalScript script;
        script.on("listExportDialog", [&](QDialog* d) {
            Snapshot(d, "listExportDialog");
            // xlsx is the preselected format before the row's radio is chosen.
            QVERIFY(Checked(d, "xlsxOption"));
            ControlNamed<QRadioButton>(d, format)->setChecked(true);
            Press(d, "okButton");
        });
        ExportParticipants(nullptr, lists.settings, lists.state.pool);
        QVERIFY(script.finished());
        // The only xlsx row answers No, so the else branch sees only txt output, where the first
        // four bytes are those named in the comment.
        if (answer == IDNO)
            QCOMPARE(ReadFile(path), QByteArray("old"));
        else
            QCOMPARE(ReadFile(path).left(4), QByteArray("\xff\xfe\xc2\x53", 4));  // BOM, 参
        // When the file existed, the first message is the overwrite question, a Yes/No warning.
        if (exists) QCOMPARE(messages.requests().front().flags, MB_YESNO | MB_ICONWARNING);
    }

    void participantDialogExportButtonOpensTheFormatChoice() {
        TempProgram program;
        // A non-empty participant list is what enables the export button checked below.
        program.app().participants = Make(Kind::Plain).state.pool;
        MessageResponder messages;
        ModalScript script;
        script.on("participantDialog", [&](QDialog* d) {
            QVERIFY(Enabled(d, "exportListButton"));
            Press(d, "exportListButton");
        });
        // The clicks follow the order in which the dialogs open: the format choice inside the
        // participant dialog, then the participant dialog itself.
        script.click("listExportDialog", "cancelButton");
        script.click("participantDialog", "cancelButton");
        ShowParticipantListDialog(nullptr);
        QVERIFY(script.finished());
    }

    // Photo participants: a folder with both name files and "照片"; the
    // missing photo is a 0-byte file and the one row of dialog 429.
    void photoListCopiesAndListsTheMissingPhoto() {
        TempProgram program;
        ListSettings settings;
        // With photoMode 1 the list export writes a folder holding the text file, the xlsx file
        // and a 照片 subfolder.
        settings.photoMode = 1;
        // Three entries, of which PutPhotos stores only 甲 and 丙, so 乙 is the missing one.
        const EntryList entries{Photo("甲.jpg.lx"), Photo("乙.jpg.lx"), Photo("丙.png.lx")};
        PutPhotos({"甲.jpg.lx", "丙.png.lx"});
        QTemporaryDir place;
        SetNextSavePath(place.path() + "/名单");
        MessageResponder messages;
        messages.answer(IDOK, "新文件夹").answer(IDOK, "有些照片无法读取");
        ModalScript script;
        script.on("listUnreadablePhotosDialog", [&](QDialog* d) {
            Snapshot(d, "listUnreadablePhotosDialog");
            QCOMPARE(ControlNamed<QLabel>(d, "unreadableCountLabel")->text(), QStringLiteral("共 1 条"));
            auto* list = ControlNamed<QTableView>(d, "unreadablePhotosTable");
            // Two columns: the entry, which includes its file name and its row (第 2 行 for 乙, the
            // second entry), and the reason.
            QCOMPARE(list->model()->columnCount(), 2);
            QVERIFY(
                list->model()->index(0, 0).data().toString().contains(QStringLiteral("乙.jpg")));
            QVERIFY(
                list->model()->index(0, 0).data().toString().contains(QStringLiteral("第 2 行")));
            QCOMPARE(list->model()->index(0, 1).data().toString(), QStringLiteral("文件不存在"));
            Press(d, "cancelButton");
        });
        ExportParticipants(nullptr, settings, entries);
        QVERIFY(script.finished());
        const QString folder = place.path() + "/名单";
        QCOMPARE(FilesIn(folder), (QStringList{et::kListTextFile, et::kListXlsxFile}));
        // Every entry gets a file in 照片, sorted by name, even the missing one, which is written
        // empty.
        QCOMPARE(FilesIn(folder + "/照片"), (QStringList{"丙.png", "乙.jpg", "甲.jpg"}));
        QCOMPARE(QFileInfo(folder + "/照片/乙.jpg").size(), 0);
    }

    // "取消" while the first photo is still being read: that photo completes,
    // no later one is copied and no summary follows.
    void cancellingThePhotoCopyStopsAfterTheCurrentPhoto() {
        TempProgram program;
        ListSettings settings;
        settings.photoMode = 1;
        const EntryList entries{Photo("甲.jpg.lx"), Photo("乙.jpg.lx"), Photo("丙.jpg.lx")};
        // 乙 and 丙 are ordinary files; 甲 is made a FIFO below so that reading it blocks.
        PutPhotos({"乙.jpg.lx", "丙.jpg.lx"});
        const QString slow = App().paths.photos + "/甲.jpg.lx";
        QVERIFY(::mkfifo(QFile::encodeName(slow).constData(), 0600) == 0);  // blocks until written
        QTemporaryDir place;
        SetNextSavePath(place.path() + "/名单");
        MessageResponder messages;
        messages.answer(IDOK, "新文件夹");
        ModalScript script;
        script.on("listPhotoCopyDialog", [&](QDialog* d) {
            Snapshot(d, "listPhotoCopyDialog");
            // QTRY_COMPARE polls until the label shows the first of three photos, which means the
            // worker is stuck reading 甲.
            QTRY_COMPARE(ControlNamed<QLabel>(d, "progressLabel")->text(), QStringLiteral("1 / 3"));
            Press(d, "cancelButton");
            QVERIFY(d->isVisible());  // until the worker has stopped
            // Opening the FIFO for writing releases the blocked reader, and writing four bytes
            // then closing gives it end of file, so 甲 is completed with "jpeg".
            const int fd = ::open(QFile::encodeName(slow).constData(), O_WRONLY);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, "jpeg", 4), ssize_t(4));
            ::close(fd);
        });
        ExportParticipants(nullptr, settings, entries);
        QVERIFY(script.finished());
        const QString folder = place.path() + "/名单";
        QCOMPARE(FilesIn(folder), (QStringList{et::kListTextFile, et::kListXlsxFile}));
        // Only 甲 was copied: cancelling stopped the worker before 乙 and 丙.
        QCOMPARE(FilesIn(folder + "/照片"), QStringList{"甲.jpg"});
        QCOMPARE(ReadFile(folder + "/照片/甲.jpg"), QByteArray("jpeg"));
        // The single message is the folder confirmation, and no unreadable-photos summary follows.
        QCOMPARE(messages.count(), 1);
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot in turn.
QTEST_MAIN(TestExportDialogs)
#include "test_export_dialogs.moc"
