/*
 * Tests the award settings dialog and its sub-dialogs by driving real widgets. Each test builds a
 * program state in a TempProgram and answers message boxes in advance through MessageResponder. A
 * ModalScript is given, in order, the actions to take as each named dialog opens. The test then
 * calls ShowAwardSettingsDialog or AddPrizePicture and checks the awards, draw state, files on
 * disk and messages shown afterwards. Global hooks for the picture chooser, preview clock, encoder
 * format and save steps are replaced inside single tests, and cleanup resets the first three.
 */
#include <unistd.h>

#include <cerrno>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "engine/event_session.h"
#include "model/core_file.h"
#include "files/envelope.h"
#include "features/awards/award_dialog_ui.h"
#include "features/awards/prize_pictures.h"
#include "media/picture.h"
#include "support/modal_script.h"
#include "platform/error_codes.h"
#include "media/fonts.h"
#include "features/awards/award_rules.h"
#include "support/controls.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

namespace {

// Finds the button by object name in the dialog and clicks it, so the dialog's own handlers run
// exactly as for a user click.
void Press(QDialog* d, const QString& name) { ControlNamed<QPushButton>(d, name)->click(); }
void Set(QDialog* d, const QString& name, const QString& text) { ControlNamed<QLineEdit>(d, name)->setText(text); }

// Returns a script step that fills all four fields of an add or modify dialog and presses OK.
// Because prize defaults to empty, the prize name field is always overwritten, even when the
// caller gives no prize.
std::function<void(QDialog*)> Fill(const QString& name, const QString& quota, const QString& perDraw,
                                   const QString& prize = {}) {
    return [=](QDialog* d) {
        Set(d, "awardNameEdit", name);
        Set(d, "awardQuotaEdit", quota);
        Set(d, "perDrawEdit", perDraw);
        Set(d, "prizeNameEdit", prize);
        Press(d, "okButton");
    };
}

// Builds an award in memory with only name, quota and per-draw count set; the name goes through
// SetFixedText because Award stores it as fixed text, not as a QString.
Award MakeAward(const QString& name, int quota, int perDraw = 1) {
    Award a;
    SetFixedText(a.name, name);
    a.quota = quota;
    a.perDraw = perDraw;
    return a;
}

// Flattens the award names into a list so a whole ordering can be checked with one QCOMPARE.
QStringList Names(const std::vector<Award>& awards) {
    QStringList out;
    for (const Award& a : awards) out << FixedText(a.name);
    return out;
}

// Clears the selection first, so the rows end up as the only ones selected, then adds each row as
// a whole-row selection through the selection model.
void SelectRows(QDialog* d, std::initializer_list<int> rows) {
    auto* table = ControlNamed<QTableWidget>(d, "awardTable");
    table->clearSelection();
    for (int r : rows)
        table->selectionModel()->select(table->model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Sorts the row numbers because selectedRows() follows the order in which the selection ranges
// were made, not the table order, and the checks compare against ascending lists.
QList<int> SelectedRows(QDialog* d) {
    QList<int> rows;
    for (const QModelIndex& i : ControlNamed<QTableWidget>(d, "awardTable")->selectionModel()->selectedRows()) rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// qobject_cast yields null if the dialog is not an AwardSettingsDialog, so callers only use it on
// the settings dialog.
AwardSettingsDialog* Dialog(QDialog* d) { return qobject_cast<AwardSettingsDialog*>(d); }

}  // namespace

class TestAwardDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterEmbeddedFont(); }
    // Resets the picture chooser, preview clock and encoder format after every test, so a fake set
    // by one test never reaches the next.
    void cleanup() {
        SetPrizePictureChooser({});
        SetPreviewClock({});
        SetPictureEncoderFormat({});
    }

    // Adds three awards through the add dialog, saves, and then reloads from disk to prove the
    // awards were written and not only held in memory.
    void addThreeAndSave() {
        TempProgram program;
        MessageResponder messages;
        ModalScript script;
        script.on("awardSettingsDialog", [](QDialog* d) {
            // With no awards yet, OK starts disabled; the mid-event add button stays hidden
            // because no event has started.
            QVERIFY(!ControlNamed<QPushButton>(d, "okButton")->isEnabled());
            QVERIFY(ControlNamed<QPushButton>(d, "addAwardMidEventButton")->isHidden());
            Press(d, "addAwardButton");
        });
        // The name has a leading space and a trailing ideographic space; the saved name in the
        // check below has neither, so both kinds of space are trimmed.
        script.on("addAwardDialog", Fill(" 三等奖　", "10", "5"));
        script.on("awardSettingsDialog", [](QDialog* d) { Press(d, "addAwardButton"); });
        script.on("addAwardDialog", Fill("二等奖", "3", "3", "  平板 "));
        script.on("awardSettingsDialog", [](QDialog* d) { Press(d, "addAwardButton"); });
        script.on("addAwardDialog", Fill("一等奖", "1", "1"));
        script.on("awardSettingsDialog", [](QDialog* d) {
            auto* table = ControlNamed<QTableWidget>(d, "awardTable");
            QCOMPARE(table->rowCount(), 3);
            // Column 0 holds the 1-based row number, so the third row shows "3", and the newly
            // added award is the selected row.
            QCOMPARE(table->item(2, 0)->text(), QString("3"));
            QCOMPARE(SelectedRows(d), QList<int>{2});
            Press(d, "okButton");
        });
        ShowAwardSettingsDialog(nullptr);
        QVERIFY(script.finished());
        Application& app = program.app();
        QCOMPARE(Names(app.awards), (QStringList{"三等奖", "二等奖", "一等奖"}));
        QCOMPARE(FixedText(app.awards[1].prizeName), QString("平板"));
        // Clearing the in-memory list before LoadCoreData means the names and perDraw of 5 can
        // only come back from the saved file.
        app.awards.clear();
        QVERIFY(LoadCoreData());
        QCOMPARE(Names(app.awards), (QStringList{"三等奖", "二等奖", "一等奖"}));
        QCOMPARE(app.awards[0].perDraw, 5);
    }

    // The stop sound of the last stop fades out as the dialog opens, as it
    // does for every command that leaves the result on screen.
    void openingFadesTheStopSound() {
        // Counts stopMomentOver emissions. The count is 1 inside the dialog and still 1 after
        // Cancel, so the fade happens once, on opening, and closing adds none.
        TempProgram program;
        int stopMomentsOver = 0;
        connect(&Session(), &EventSession::stopMomentOver, this, [&stopMomentsOver] { ++stopMomentsOver; });
        ModalScript script;
        script.on("awardSettingsDialog", [&stopMomentsOver](QDialog* d) {
            QCOMPARE(stopMomentsOver, 1);
            Press(d, "cancelButton");
        });
        ShowAwardSettingsDialog(nullptr);
        QVERIFY(script.finished());
        QCOMPARE(stopMomentsOver, 1);
    }

    // Checks two refusals in one add dialog, in order. Columns 3 with 2 per draw fails first and
    // focuses the columns field. After columns is set to 0 the name clash with the existing award
    // fails, focusing and selecting the name.
    void refusalKeepsTheDialogAndFocusesTheField() {
        TempProgram program;
        program.app().awards.push_back(MakeAward("一等奖", 1));
        MessageResponder messages;
        // Answers are queued in the order the refusals are expected, so the layout message must
        // come before the duplicate-name message.
        messages.answer(IDOK, "要求： 列数 ≤ 每次抽取数");
        messages.answer(IDOK, "此奖项已存在");
        ModalScript script;
        script.on("awardSettingsDialog", [](QDialog* d) { Press(d, "addAwardButton"); });
        script.on("addAwardDialog", [](QDialog* d) {
            Set(d, "awardNameEdit", "一等奖");
            Set(d, "awardQuotaEdit", "5");
            Set(d, "perDrawEdit", "2");
            Set(d, "columnsEdit", "3");
            Press(d, "okButton");  // the layout test comes before the name clash
            QCOMPARE(d->focusWidget(), ControlNamed<QLineEdit>(d, "columnsEdit"));
            Set(d, "columnsEdit", "0");
            Press(d, "okButton");
            auto* name = ControlNamed<QLineEdit>(d, "awardNameEdit");
            QCOMPARE(d->focusWidget(), name);
            QCOMPARE(name->selectedText(), QString("一等奖"));
            QCOMPARE(ControlNamed<QLineEdit>(d, "awardQuotaEdit")->text(), QString("5"));  // nothing typed is lost
            Press(d, "cancelButton");
        });
        script.click("awardSettingsDialog", "cancelButton");  // nothing changed: closes without asking
        ShowAwardSettingsDialog(nullptr);
        QVERIFY(script.finished());
        // Exactly two messages: the two refusals, and no confirmation when the settings dialog is
        // cancelled.
        QCOMPARE(messages.count(), 2);
    }

    // Works on four awards A to D, each with quota 4 and 2 per draw; B has a white-list entry so
    // the test can check that a modify keeps it.
    void modifyMoveDeleteAndCancel() {
        TempProgram program;
        Application& app = program.app();
        for (const char* n : {"A", "B", "C", "D"}) app.awards.push_back(MakeAward(n, 4, 2));
        app.awards[1].whiteList.push_back(MakeEntry("x"));
        MessageResponder messages;
        // One Yes confirms the delete. The first cancel prompt is answered No, so the dialog stays
        // open; the second is answered Yes, so it closes without saving.
        messages.answer(IDYES, "删除选中的 1 个奖项");
        messages.answer(IDNO, "不保存");
        messages.answer(IDYES, "不保存");
        ModalScript script;
        script.on("awardSettingsDialog", [](QDialog* d) {
            SelectRows(d, {1});
            Press(d, "modifyAwardButton");
        });
        script.on("modifyAwardDialog", [](QDialog* d) {
            QCOMPARE(ControlNamed<QLineEdit>(d, "awardNameEdit")->text(), QString("B"));
            Set(d, "awardNameEdit", "b");  // its own name in another case
            Set(d, "awardQuotaEdit", "8");
            Press(d, "okButton");
        });
        script.on("awardSettingsDialog", [](QDialog* d) {
            const auto& awards = Dialog(d)->awards();
            QCOMPARE(FixedText(awards[1].name), QString("b"));
            QCOMPARE(awards[1].quota, 8);
            QCOMPARE(int(awards[1].whiteList.size()), 1);  // per-award lists survive a modify
            SelectRows(d, {3});
            // Row 3 is the last of four, so moving it down leaves the order A, b, C, D untouched.
            Press(d, "moveAwardDownButton");  // last row: nothing moves
            QCOMPARE(Names(Dialog(d)->awards()), (QStringList{"A", "b", "C", "D"}));
            SelectRows(d, {1, 2});
            // Moving rows 1 and 2 up together swaps A below both, giving b, C, A, D, and the
            // selection follows the moved rows to 0 and 1.
            Press(d, "moveAwardUpButton");
            QCOMPARE(Names(Dialog(d)->awards()), (QStringList{"b", "C", "A", "D"}));
            QCOMPARE(SelectedRows(d), (QList<int>{0, 1}));
            SelectRows(d, {2});
            // Row 2 now holds A, so removing it leaves b, C, D, and the number column is rebuilt
            // so the last row reads "3".
            Press(d, "removeAwardButton");
            QCOMPARE(Names(Dialog(d)->awards()), (QStringList{"b", "C", "D"}));
            QCOMPARE(ControlNamed<QTableWidget>(d, "awardTable")->item(2, 0)->text(), QString("3"));
            Press(d, "cancelButton");
            QVERIFY(d->isVisible());
            Press(d, "cancelButton");
        });
        ShowAwardSettingsDialog(nullptr);
        QVERIFY(script.finished());
        // The dialog edited its own copy: after cancel, the application's awards keep their first
        // names and order, including the upper-case B.
        QCOMPARE(Names(app.awards), (QStringList{"A", "B", "C", "D"}));  // cancelled
    }

    // Sends one press and four moves of 12 pixels each, 48 pixels in all, enough to cross into the
    // next row. One hint message is shown and the order stays A, B, so a plain drag never
    // reorders.
    void draggingARowOnlyHints() {
        TempProgram program;
        program.app().awards = {MakeAward("A", 1), MakeAward("B", 1)};
        MessageResponder messages;
        messages.answer(IDOK, "按住 Ctrl 键");
        AwardSettingsDialog dialog(nullptr);
        dialog.show();
        QWidget* viewport = ControlNamed<QTableWidget>(&dialog, "awardTable")->viewport();
        const QPoint at(20, 5);
        // Events go to the table's viewport, not the table, because the item view handles mouse
        // input on its viewport.
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &press);
        for (int step = 1; step <= 4; ++step) {
            const QPoint to = at + QPoint(0, 12 * step);
            QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(viewport, &move);
        }
        QCOMPARE(messages.count(), 1);  // once per press
        QCOMPARE(Names(dialog.awards()), (QStringList{"A", "B"}));
    }

    // A fake clock replaces real time so each click happens at a chosen millisecond. The picture
    // file is rewritten with a new width before clicks, and the caption's width shows whether the
    // preview was reloaded.
    void clicksReloadThePreviewAtMostEvery250ms() {
        TempProgram program;
        Application& app = program.app();
        QCOMPARE(MakeFolderChain(app.paths.prizePictures), 0);
        const QString file = app.paths.prizePictures + "/杯.png";
        // Each call overwrites the same file with a red image 10 pixels high; only the width
        // changes, so it marks which version the caption shows.
        auto replacePicture = [&file](int width) {
            QImage image(width, 10, QImage::Format_RGB32);
            image.fill(Qt::red);
            return image.save(file, "PNG");
        };
        QVERIFY(replacePicture(100));
        app.awards = {MakeAward("A", 1), MakeAward("B", 1)};
        for (Award& a : app.awards) SetFixedText(a.prizePicture, "杯.png");
        qint64 now = 1000;
        SetPreviewClock([&now] { return now; });
        AwardSettingsDialog dialog(nullptr);
        dialog.show();
        QWidget* viewport = ControlNamed<QTableWidget>(&dialog, "awardTable")->viewport();
        auto* caption = dialog.findChild<QLabel*>("prizePictureCaption");
        // The caption holds a line with the picture size as width×10, so matching that line tells
        // which file version was read.
        auto shows = [caption](int width) { return caption->text().contains(QStringLiteral("\n%1×10").arg(width)); };
        auto click = [&](qint64 at, Qt::MouseButton button) {
            now = at;
            const QPointF pos(5, 5);
            QMouseEvent release(QEvent::MouseButtonRelease, pos, viewport->mapToGlobal(pos), button, Qt::NoButton, {});
            QApplication::sendEvent(viewport, &release);
        };
        QVERIFY(shows(100));
        QVERIFY(replacePicture(200));
        // The last load was at 1000, so a click at 1100 is only 100 ms later and the old width 100
        // stays.
        click(1100, Qt::LeftButton);
        QVERIFY(shows(100));  // 100 ms after the last load
        // At 1250 exactly 250 ms have passed since the load at 1000, so the preview reloads and
        // shows 200.
        click(1250, Qt::LeftButton);
        QVERIFY(shows(200));
        QVERIFY(replacePicture(300));
        // Right clicks follow the same rule: 1400 is 150 ms after 1250, no reload; 1500 is 250 ms
        // after, so 300 appears.
        click(1400, Qt::RightButton);
        QVERIFY(shows(200));
        click(1500, Qt::RightButton);
        QVERIFY(shows(300));
        QVERIFY(replacePicture(400));
        // A middle click at 2000 is 500 ms after the last load yet shows the old 300, so this
        // button does not reload at all.
        click(2000, Qt::MiddleButton);
        QVERIFY(shows(300));
        now = 2010;
        SelectRows(&dialog, {1});  // a new selection always loads
        QVERIFY(shows(400));
    }

    // Puts a link named like the new picture, pointing at itself, into the prize folder. Checking
    // for a same-named file then fails with ELOOP, so AddPrizePicture returns an empty name and
    // reports the error. The link itself is left as it was.
    void targetThatCannotBeTestedIsReported() {
        TempProgram program;
        const QString folder = program.app().paths.prizePictures;
        QCOMPARE(MakeFolderChain(folder), 0);
        // A link to itself: neither present nor missing.
        QCOMPARE(::symlink("环.png", QFile::encodeName(folder + "/环.png").constData()), 0);
        QTemporaryDir outside;
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(outside.filePath("环.png"), "PNG"));
        MessageResponder messages;
        messages.answer(IDOK, "无法检查同名文件");
        QCOMPARE(AddPrizePicture(nullptr, outside.filePath("环.png")), QString());
        const QString text = messages.last().text;
        // The message must carry the system text for the ELOOP code after mapping through
        // WinCodeFromErrno, not a generic access message.
        QVERIFY2(text.contains(SystemErrorText(WinCodeFromErrno(ELOOP))), qPrintable(text));
        QVERIFY(text.contains("环.png"));
        QVERIFY(QFileInfo(folder + "/环.png").isSymLink());
    }

    // A failed write says what failed; access denied only when it was.
    void failedWriteSaysWhatFailed_data() {
        // Each row supplies an encoder format (empty keeps the default), whether a folder sits at
        // the target path, and a fragment the error message must contain.
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("folderInTheWay");
        QTest::addColumn<QString>("says");
        QTest::newRow("encoder") << QByteArray("no-such-format") << false
                                 << "图片无法存为 NO-SUCH-FORMAT 格式";
        QTest::newRow("folder of that name") << QByteArray() << true << SystemErrorText(WinCodeFromErrno(EISDIR));
    }
    // Both rows end in a failed write after the user agrees to replace. The message uses the error
    // icon, names the file, and never claims access was denied. In the encoder row the old file
    // content is unchanged and no stray files are left.
    void failedWriteSaysWhatFailed() {
        QFETCH(QByteArray, format);
        QFETCH(bool, folderInTheWay);
        QFETCH(QString, says);
        TempProgram program;
        const QString folder = program.app().paths.prizePictures;
        const QString target = folder + "/奖杯.png";
        QCOMPARE(MakeFolderChain(folder), 0);
        // A folder with a file inside it at the target name, so the write cannot replace it.
        if (folderInTheWay) {
            QVERIFY(QDir().mkpath(target));
            QFile inside(target + "/x");
            QVERIFY(inside.open(QIODevice::WriteOnly));
        } else {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old picture");
        }
        QTemporaryDir outside;
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(outside.filePath("奖杯.png"), "PNG"));
        // A format name no writer knows makes the encoding step fail before the target is touched.
        SetPictureEncoderFormat(format);
        MessageResponder messages;
        messages.answer(IDYES, "替换它吗");
        messages.answer(IDOK, says);
        QCOMPARE(AddPrizePicture(nullptr, outside.filePath("奖杯.png")), QString());
        const MessageRequest shown = messages.last();
        // 0xF0 keeps only the icon bits of the message flags, so other style bits do not affect
        // the comparison.
        QCOMPARE(shown.flags & 0xF0u, MB_ICONERROR);
        QVERIFY2(shown.text.contains("奖杯.png"), qPrintable(shown.text));
        QVERIFY2(!shown.text.contains("拒绝访问") && !shown.text.contains("管理员"), qPrintable(shown.text));
        if (!folderInTheWay) {
            QVERIFY2(shown.text.contains("Unsupported image format"), qPrintable(shown.text));  // the writer's own words
            QFile old(target);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("old picture"));
        }
        QVERIFY(QFileInfo(target).isDir() == folderInTheWay);
        // Hidden files are listed too, so a leftover temporary file from the write would make this
        // fail.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), folderInTheWay ? QStringList() : QStringList{"奖杯.png"});
    }

    // With 256 awards the add button shows one message instead of opening the add dialog; the
    // script has no add dialog step, so opening one would not match the script.
    void awardLimit() {
        TempProgram program;
        for (int i = 0; i < 256; ++i) program.app().awards.push_back(MakeAward(QString::number(i), 1));
        MessageResponder messages;
        messages.answer(IDOK, "最多 256 个奖项");
        ModalScript script;
        script.on("awardSettingsDialog", [](QDialog* d) {
            Press(d, "addAwardButton");
            Press(d, "cancelButton");
        });
        ShowAwardSettingsDialog(nullptr);
        QVERIFY(script.finished());
    }

    // Award B is current with one batch already drawn. Two mid-event adds go in before B, at
    // 1-based positions 2 and 3. After saving, the current index 1 points at the first added
    // award, and the batch count is reset to 0.
    void midEventAddsBeforeAHalfDrawnAward() {
        TempProgram program;
        Application& app = program.app();
        app.awards = {MakeAward("A", 1), MakeAward("B", 4), MakeAward("C", 2)};
        app.participants = {MakeEntry("p1"), MakeEntry("p2"), MakeEntry("p3"), MakeEntry("p4")};
        // With an event started the normal add button is disabled and only the mid-event add is
        // offered.
        app.eventStarted = 1;
        app.draw.currentAward = 1;
        app.draw.batchCount = 1;
        AddWinner(app.draw.winners, "A", app.participants[0]);
        AddWinner(app.draw.winners, "B", app.participants[1]);
        app.draw.pool = {app.participants[2], app.participants[3]};
        MessageResponder messages;
        messages.answer(IDOK, "已加为第 2 个奖项");
        messages.answer(IDOK, "已加为第 3 个奖项");
        messages.answer(IDYES, "确定保存");
        ModalScript script;
        script.on("awardSettingsDialog", [](QDialog* d) {
            QVERIFY(!ControlNamed<QPushButton>(d, "addAwardButton")->isEnabled());
            Press(d, "addAwardMidEventButton");
        });
        script.on("midEventAwardDialog", Fill("加1", "1", "1"));
        script.on("awardSettingsDialog", [](QDialog* d) { Press(d, "addAwardMidEventButton"); });
        script.on("midEventAwardDialog", Fill("加2", "1", "1"));
        script.on("awardSettingsDialog", [](QDialog* d) {
            QCOMPARE(Names(Dialog(d)->awards()), (QStringList{"A", "加1", "加2", "B", "C"}));
            Press(d, "okButton");
        });
        ShowAwardSettingsDialog(nullptr);
        QVERIFY(script.finished());
        QCOMPARE(Names(app.awards), (QStringList{"A", "加1", "加2", "B", "C"}));
        QCOMPARE(app.draw.currentAward, 1);
        QCOMPARE(app.draw.batchCount, 0);
        // createdFlag marks awards added during the event; B, now at index 3, keeps 0.
        QCOMPARE(app.awards[1].createdFlag, 1);
        QCOMPARE(app.awards[3].createdFlag, 0);
        // Two candidates remain, as many as the two entries left in the pool before the change.
        QCOMPARE(int(app.draw.candidates.size()), 2);
    }

    // The save hook fails the rename step, so the first OK must leave awards, current award and
    // batch count exactly as before. The second OK, with the hook cleared, saves the added award
    // and resets the batch count to 0.
    void failedSaveRestoresTheDrawState() {
        TempProgram program;
        Application& app = program.app();
        app.awards = {MakeAward("A", 1), MakeAward("B", 4)};
        app.participants = {MakeEntry("p1"), MakeEntry("p2"), MakeEntry("p3")};
        app.eventStarted = 1;
        app.draw.currentAward = 1;
        app.draw.batchCount = 2;
        AddWinner(app.draw.winners, "A", app.participants[0]);
        app.draw.pool = {app.participants[1], app.participants[2]};
        SetSaveStepHook([](SaveStep step) {
            // Only the rename step fails; every other step gets a default outcome from the hook.
            return step == SaveStep::Rename ? SaveStepOutcome{SaveStepOutcome::Fail, 32} : SaveStepOutcome{};
        });
        MessageResponder messages;
        messages.answer(IDOK, "已加为第 2 个奖项");
        messages.answer(IDYES, "确定保存");
        messages.answer(IDOK, "被别的程序占用");
        messages.answer(IDYES, "确定保存");
        ModalScript script;
        script.on("awardSettingsDialog", [](QDialog* d) { Press(d, "addAwardMidEventButton"); });
        script.on("midEventAwardDialog", Fill("加1", "1", "1"));
        script.on("awardSettingsDialog", [&app](QDialog* d) {
            Press(d, "okButton");
            QVERIFY(d->isVisible());  // the failed save keeps the dialog
            QCOMPARE(app.draw.currentAward, 1);
            QCOMPARE(app.draw.batchCount, 2);
            QCOMPARE(Names(app.awards), (QStringList{"A", "B"}));
            // Cleared inside the dialog so the second OK can save.
            SetSaveStepHook({});
            Press(d, "okButton");
        });
        ShowAwardSettingsDialog(nullptr);
        // Cleared again here because a failed check inside the lambda returns early and would
        // otherwise leave the failing hook for later tests.
        SetSaveStepHook({});
        QVERIFY(script.finished());
        QCOMPARE(Names(app.awards), (QStringList{"A", "加1", "B"}));
        QCOMPARE(app.draw.currentAward, 1);
        QCOMPARE(app.draw.batchCount, 0);
    }

    // During an event, columns and font size are changed through their own dialog. Columns 3 is
    // refused against 2 per draw and focus returns to the field; 2 columns and size 16 are
    // accepted and saved.
    void layoutChangeDuringAnEvent() {
        TempProgram program;
        Application& app = program.app();
        app.awards = {MakeAward("A", 4, 2)};
        app.eventStarted = 1;
        app.draw.currentAward = 0;
        MessageResponder messages;
        messages.answer(IDOK, "要求： 列数 ≤ 每次抽取数 (2)");
        messages.answer(IDOK, "已修改");
        messages.answer(IDYES, "确定保存");
        ModalScript script;
        script.on("awardSettingsDialog", [](QDialog* d) { Press(d, "midEventOtherChangesButton"); });
        script.on("awardMidEventChangesDialog", [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("奖项 - 中途其它修改"));
            Press(d, "closeButton");
        });
        script.on("awardSettingsDialog", [](QDialog* d) { Press(d, "columnsAndFontSizeButton"); });
        script.on("awardLayoutDialog", [](QDialog* d) {
            Set(d, "columnsEdit", "3");
            Press(d, "okButton");
            QCOMPARE(d->focusWidget(), ControlNamed<QLineEdit>(d, "columnsEdit"));
            Set(d, "columnsEdit", "2");
            Set(d, "fontSizeEdit", "16");
            Press(d, "okButton");
        });
        script.click("awardSettingsDialog", "okButton");
        ShowAwardSettingsDialog(nullptr);
        QVERIFY(script.finished());
        QCOMPARE(app.awards[0].columns, 2);
        QCOMPARE(app.awards[0].fontSize, 16);
    }

    // The five choices are fed to the add-picture button in order. A .webp file and a file from
    // the program's own folder are refused. Transparent data under a .jpg name is added. An opaque
    // .png is added. The same name again, answered No to replace, keeps the existing file.
    void prizePictures() {
        TempProgram program;
        QTemporaryDir outside;
        QImage clear(900, 450, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        QVERIFY(clear.save(outside.filePath("logo.png"), "PNG"));
        // A transparent PNG copied under a .jpg name, so the file name and the data disagree.
        QVERIFY(QFile::copy(outside.filePath("logo.png"), outside.filePath("透明.jpg")));
        QFile webp(outside.filePath("a.webp"));
        QVERIFY(webp.open(QIODevice::WriteOnly));
        // Only four bytes of a RIFF header; the refusal comes before any image data is needed.
        webp.write("RIFF");
        webp.close();
        QImage opaque(300, 200, QImage::Format_RGB32);
        opaque.fill(Qt::darkGreen);
        QVERIFY(opaque.save(program.folder() + "/inside.png", "PNG"));
        QVERIFY(opaque.save(outside.filePath("奖杯.png"), "PNG"));
        QStringList choices{outside.filePath("a.webp"), program.folder() + "/inside.png", outside.filePath("透明.jpg"),
                            outside.filePath("奖杯.png"), outside.filePath("透明.jpg")};
        // Each press takes the next path from the list, so the order of presses must match the
        // order of choices.
        SetPrizePictureChooser([&choices](QWidget*) { return choices.takeFirst(); });

        MessageResponder messages;
        messages.answer(IDOK, "请先用看图软件");
        messages.answer(IDOK, "不可从软件自己的文件夹中添加图片");
        messages.answer(IDNO, "替换它吗");
        ModalScript script;
        script.on("awardSettingsDialog", [](QDialog* d) { Press(d, "addAwardButton"); });
        script.on("addAwardDialog", [](QDialog* d) {
            Press(d, "addPrizePictureButton");  // .webp refused
            Press(d, "addPrizePictureButton");  // from the program's own folder: refused
            Press(d, "addPrizePictureButton");
            QCOMPARE(ControlNamed<QComboBox>(d, "prizePictureCombo")->currentText(), QString("透明.jpg"));
            Press(d, "addPrizePictureButton");  // opaque: JPEG data under its .png name
            QCOMPARE(ControlNamed<QComboBox>(d, "prizePictureCombo")->count(), 2);
            Press(d, "addPrizePictureButton");  // the same name again: No keeps the file
            QCOMPARE(ControlNamed<QComboBox>(d, "prizePictureCombo")->currentText(), QString("奖杯.png"));
            Press(d, "cancelButton");
        });
        script.click("awardSettingsDialog", "cancelButton");
        ShowAwardSettingsDialog(nullptr);
        QVERIFY(script.finished());

        QFile saved(program.app().paths.prizePictures + "/透明.jpg");
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The transparent picture is stored as PNG data despite its .jpg name, since JPEG has no
        // alpha.
        QVERIFY(saved.read(4) == QByteArray("\x89PNG"));  // transparent data stays PNG under the .jpg name
        saved.close();
        const QImage back(saved.fileName());
        // The 900×450 source comes back as 700×350, the same 2:1 shape.
        QCOMPARE(back.size(), QSize(700, 350));
        QFile cup(program.app().paths.prizePictures + "/奖杯.png");
        QVERIFY(cup.open(QIODevice::ReadOnly));
        // The opaque picture is stored as JPEG data, beginning with FF D8, under its .png name.
        QVERIFY(cup.read(2) == QByteArray("\xFF\xD8"));
        // Only the two accepted pictures are in the prize folder, listed in sorted name order.
        QCOMPARE(PrizePictureFiles(nullptr), (QStringList{"奖杯.png", "透明.jpg"}));
    }
};

// QTEST_MAIN creates the QApplication that the dialogs and widgets need and runs each private slot
// as a test.
QTEST_MAIN(TestAwardDialog)
#include "test_award_dialog.moc"
