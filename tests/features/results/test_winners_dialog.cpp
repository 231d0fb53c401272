// Dialog 168 and the lists it opens, driven as an operator would: Ctrl+Z on
// the stage, rows chosen, buttons pressed, questions answered. With
// LOTIX_SNAPSHOT_DIR set the dialogs are written there as PNGs.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTableView>
#include <QtTest>

#include "engine/winners_texts.h"
#include "features/results/winners_dialog_ui.h"
#include "media/fonts.h"
#include "model/commands.h"
#include "shell/dispatch_ui.h"
#include "shell/stage_window_ui.h"
#include "support/engine_fixture.h"
#include "support/message_responder.h"
#include "support/modal_script.h"
#include "support/temp_program.h"

using namespace drawfix;
namespace wt = winners_texts;

namespace {

// The two award names are used both to fill the fixture and to check the expected table columns.
const QString kFirst = QStringLiteral("一等奖");
const QString kSecond = QStringLiteral("二等奖");

// sendEvent delivers the press and the release synchronously, so the stage's key handling has run
// before SendKey returns.
void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

// findChild looks the button up by object name, and a missing name gives a null pointer.
QPushButton* Button(QWidget* d, const QString& name) { return d->findChild<QPushButton*>(name); }
void Press(QWidget* d, const QString& name) { Button(d, name)->click(); }
QTableView* List(QWidget* d, const QString& name) { return d->findChild<QTableView*>(name); }
// qobject_cast gives null when the dialog is not a WinnersDialog.
WinnersDialog* Winners(QDialog* d) { return qobject_cast<WinnersDialog*>(d); }

// Cell returns the display text of one cell of the view's model.
QString Cell(QTableView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}

// Column reads one column over all rows, from top to bottom.
QStringList Column(QTableView* view, int column) {
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r) out << Cell(view, r, column);
    return out;
}

// The selection is cleared first, then each listed row is added whole through the selection model,
// so rows that are not next to each other, such as {0, 3}, can be selected together.
void SelectRows(QTableView* view, const QList<int>& rows) {
    view->clearSelection();
    for (int r : rows)
        view->selectionModel()->select(view->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Every shown label and button is at least as large as its text needs.
void CheckNothingClipped(QWidget* dialog) {
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (!(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))) continue;
        // Word-wrapped labels and labels showing a pixmap are skipped; only single-line text is
        // held to its minimum size hint.
        if (auto* label = qobject_cast<QLabel*>(w); label && (label->wordWrap() || !label->pixmap().isNull())) continue;
        const QSize need = w->minimumSizeHint();
        // The failure names the widget, its text, its size and the size it needs, so a clipped
        // caption can be found from the log alone.
        QVERIFY2(w->width() >= need.width() && w->height() >= need.height(),
                 qPrintable(QString("%1 '%2' is %3x%4, needs %5x%6")
                                .arg(w->objectName(), w->property("text").toString())
                                .arg(w->width()).arg(w->height()).arg(need.width()).arg(need.height())));
    }
}

void Snapshot(QWidget* dialog, const QString& name) {
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCoreApplication::processEvents();
    CheckNothingClipped(dialog);
    // The dialog is grabbed even when no folder is set, so a dialog that renders to a null pixmap
    // fails either way.
    const QPixmap shot = dialog->grab();
    QVERIFY(!shot.isNull());
    if (const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        QVERIFY(shot.save(dir + "/" + name + ".png"));
    }
}

// An event with both awards drawn in part: the first complete (2 of 2),
// the second at 2 of 4.
void DrawSome(Application& app) {
    // Twelve participants and two awards; per the comment above, the first award ends complete at
    // 2 of 2 and the second at 2 of 4.
    Fill(12, {{kFirst, 2, 2}, {kSecond, 4, 2}});
    SetFixedText(app.awards[0].prizeName, QStringLiteral("笔记本电脑"));
    SetFixedText(app.awards[1].prizeName, QStringLiteral("蓝牙耳机"));
    // While drawing, every message gets its default answer. This responder goes out of scope when
    // DrawSome returns, so each test's own responder takes over.
    MessageResponder quiet(MessageResponder::AnswerDefault);
    // Start, draw the first award, move on, then draw part of the second. This leaves currentAward
    // at 1 and 12 − 4 = 8 entries in the pool, which the pool button shows as PoolButton(8).
    StartEvent();
    RollAndStop();
    RollOrNext();
    RollAndStop();
}

}  // namespace

class TestWinnersDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterEmbeddedFont(); }
    // The save hook is cleared after each test, so a test that fails early cannot leave writes
    // failing for the next one.
    void cleanup() { SetSaveStepHook(nullptr); }

    // Ctrl+Z on the stage: withdraw a winner of the earlier, complete award
    // and save; the next press draws that one place, the one after goes
    // back to the later award.
    void withdrawnPlaceIsDrawnByTheNextPress() {
        TempProgram program;
        Application& app = program.app();
        StageWindow stage;
        stage.resize(1024, 600);
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        // Before anything is drawn, the winners command is disabled on the stage.
        QVERIFY(!StageCommandEnabled(kCmdWinnersManagement));
        DrawSome(app);
        QVERIFY(StageCommandEnabled(kCmdWinnersManagement) && StageCommandEnabled(kCmdWinnersManagementMidway));
        QCOMPARE(app.draw.currentAward, 1);
        // taken is the second winner of the first award; table row 1 holds it and is the row
        // withdrawn below.
        const QString taken = WinnersOf(app.draw, kFirst).at(1);

        MessageResponder messages;
        // The expected sequence is: confirm the withdrawal, acknowledge it, then agree to save.
        messages.answer(IDYES, "撤消选中的 1 个中奖者");
        messages.answer(IDOK, "已撤消 1 个中奖者");
        messages.answer(IDYES, wt::kSaveWithdrawn.trimmed());
        ModalScript script;
        script.on("winnersDialog", [&](QDialog* d) {
            QTableView* list = List(d, "winnersTable");
            QCOMPARE(Column(list, 0), (QStringList{kFirst, kFirst, kSecond, kSecond}));
            QCOMPARE(Column(list, 1).first(), QStringLiteral("笔记本电脑"));
            // Column 2 holds the place number with a trailing space. After row 1 is withdrawn, the
            // first award is left with a single "1 ".
            QCOMPARE(Column(list, 2), (QStringList{"1 ", "2 ", "1 ", "2 "}));
            QCOMPARE(Cell(list, 1, 3), taken);
            QCOMPARE(Button(d, "remainingPoolButton")->text(), wt::PoolButton(8));
            QVERIFY(!Button(d, "okButton")->isEnabled());
            SelectRows(list, {1});
            Press(d, "withdrawButton");
            QCOMPARE(Column(list, 2), (QStringList{"1 ", "1 ", "2 "}));
            // The pool button now shows 9, because the working copy returned the withdrawn winner
            // to the pool (8 + 1).
            QCOMPARE(Button(d, "remainingPoolButton")->text(), wt::PoolButton(9));
            QCOMPARE(int(app.draw.pool.size()), 8);  // only the copy changed so far
            QVERIFY(Button(d, "okButton")->isEnabled());
            Press(d, "okButton");
        });
        // Ctrl+Z on the stage opens the winners dialog modally; the script above drives it.
        SendKey(&stage, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(script.finished());
        // After saving, the current award goes back to 0 because the first award has a free place
        // again, and the file on disk agrees and records the withdrawn entry.
        QCOMPARE(app.draw.currentAward, 0);
        QCOMPARE(ReadDisk().draw.currentAward, 0);
        QCOMPARE(Texts(ReadDisk().draw.withdrawn[0].entries), QStringList{taken});
        QVERIFY(Texts(app.draw.pool).contains(taken));

        // The first Space starts rolling with a batch of 1, since only one place is free.
        SendKey(&stage, Qt::Key_Space);
        QVERIFY(app.rolling);
        QCOMPARE(app.draw.batchCount, 1);
        SendKey(&stage, Qt::Key_Space);
        QCOMPARE(WinnersOf(app.draw, kFirst).size(), 2);
        QCOMPARE(WinnersOf(app.draw, kSecond).size(), 2);
        // With both awards back at two winners, the next press returns to the second award.
        SendKey(&stage, Qt::Key_Space);
        QCOMPARE(app.draw.currentAward, 1);
        stage.CloseNow();
    }

    // With the stage on the second screen the dialog opens in the middle of
    // the primary screen's work area, where the operator is.
    void secondScreenStageOpensOnThePrimary() {
        TempProgram program;
        Application& app = program.app();
        StageWindow stage;
        // x = 3000 places the stage far to the right of the primary screen.
        stage.setGeometry(3000, 200, 1024, 600);
        stage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        DrawSome(app);
        app.projection.mode = 2;
        MessageResponder messages;
        ModalScript script;
        QRect frame;
        script.on("winnersDialog", [&](QDialog* d) {
            // The frame is recorded before rejecting; nothing was changed, so closing asks
            // nothing.
            frame = d->frameGeometry();
            d->reject();
        });
        SendKey(&stage, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(script.finished());
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        // Centred; a dialog larger than the work area keeps its left and top edge on it.
        const QPoint expected(std::max(work.center().x() - frame.width() / 2, 0),
                              std::max(work.center().y() - frame.height() / 2, 0));
        // A tolerance of two pixels allows for rounding when the centre is computed.
        QVERIFY2((frame.topLeft() - expected).manhattanLength() <= 2,
                 qPrintable(QString("at %1,%2").arg(frame.x()).arg(frame.y())));
        stage.CloseNow();
    }

    // A failed write keeps the dialog and every change in its copy; saving
    // again once the disk is back applies them.
    void failedSaveKeepsTheDialogAndItsCopy() {
        TempProgram program;
        Application& app = program.app();
        DrawSome(app);
        const QStringList poolBefore = Texts(app.draw.pool);
        // Only the Write step fails, with code 5; every other step gets a default outcome.
        SetSaveStepHook([](SaveStep step) {
            return step == SaveStep::Write ? SaveStepOutcome{SaveStepOutcome::Fail, 5} : SaveStepOutcome{};
        });
        MessageResponder messages;
        // The expected sequence is: confirm the abandonment, acknowledge it, agree to save, see
        // the write failure, then agree to save again.
        messages.answer(IDYES, "弃奖？").answer(IDOK, "已弃奖 2 个中奖者");
        messages.answer(IDYES, wt::kSaveAbandoned.trimmed()).answer(IDOK, "无法写入文件");
        messages.answer(IDYES, wt::kSaveAbandoned.trimmed());
        ModalScript script;
        script.on("winnersDialog", [&](QDialog* d) {
            // Rows 0 and 3 are one winner from each award.
            SelectRows(List(d, "winnersTable"), {0, 3});
            Press(d, "abandonButton");
            QCOMPARE(Button(d, "abandonedWinnersButton")->text(), wt::AbandonedButton(2));
            // The pool button stays at 8, because abandoned winners do not return to the pool.
            QCOMPARE(Button(d, "remainingPoolButton")->text(), wt::PoolButton(8));
            Press(d, "okButton");
            QVERIFY(d->isVisible());
            // After the failed write, the working copy still holds both abandonments while the
            // application state has none and currentAward is still 1.
            QCOMPARE(CountInList(Winners(d)->working().abandoned, QString()), 2);
            QVERIFY(Button(d, "okButton")->isEnabled());
            QCOMPARE(CountInList(app.draw.abandoned, QString()), 0);
            QCOMPARE(app.draw.currentAward, 1);
            // Removing the hook lets the second OK write normally.
            SetSaveStepHook(nullptr);
            Press(d, "okButton");
        });
        ShowWinnersDialog(nullptr);
        QVERIFY(script.finished());
        QCOMPARE(CountInList(app.draw.abandoned, QString()), 2);
        QCOMPARE(CountInList(ReadDisk().draw.abandoned, QString()), 2);
        QCOMPARE(Texts(app.draw.pool), poolBefore);  // abandoned winners stay out of the pool
        QCOMPARE(app.draw.currentAward, 0);           // the first award has a free place again
    }

    // Cancel asks only when something changed; No stays, Yes drops the copy.
    // Pressing a take-back button with nothing selected only informs.
    void cancelAsksWhenSomethingChanged() {
        TempProgram program;
        Application& app = program.app();
        DrawSome(app);
        const QStringList winners = AllWinners(app.draw);
        {
            MessageResponder messages;  // strict: no message at all
            ModalScript script;
            script.click("winnersDialog", "cancelButton");
            ShowWinnersDialog(nullptr);
            QVERIFY(script.finished());
        }
        MessageResponder messages;
        // Withdrawing with no selection only informs, leaving 4 rows and OK disabled; the next two
        // answers cover the real withdrawal of row 2.
        messages.answer(IDOK, "请先在列表中选中要撤消的中奖者");
        messages.answer(IDYES, "撤消选中的 1 个").answer(IDOK, "已撤消");
        // The first close question is answered No, so the dialog stays; the reject below asks
        // again and is answered Yes.
        messages.answer(IDNO, "不保存，直接关闭").answer(IDYES, "不保存，直接关闭");
        ModalScript script;
        script.on("winnersDialog", [&](QDialog* d) {
            QTableView* list = List(d, "winnersTable");
            list->clearSelection();
            Press(d, "withdrawButton");
            QCOMPARE(list->model()->rowCount(), 4);
            QVERIFY(!Button(d, "okButton")->isEnabled());
            SelectRows(list, {2});
            Press(d, "withdrawButton");
            Press(d, "cancelButton");
            QVERIFY(d->isVisible());
            // The close question is a Yes/No warning.
            QCOMPARE(messages.last().flags, MB_YESNO | MB_ICONWARNING);
            d->reject();  // Esc or the close box: the same question
        });
        ShowWinnersDialog(nullptr);
        QVERIFY(script.finished());
        // Closing without saving leaves the winners exactly as drawn.
        QCOMPARE(AllWinners(app.draw), winners);
    }

    // The combo box shows all awards or one; the two list dialogs show the
    // working copy, rows alternating white and light grey; menu 400 explains.
    void filterListsAndMenu() {
        TempProgram program;
        Application& app = program.app();
        DrawSome(app);
        MessageResponder messages;
        // The expected sequence is: confirm and acknowledge the abandonment, the two help-menu
        // messages, then the close question answered Yes.
        messages.answer(IDYES, "弃奖？").answer(IDOK, "已弃奖");
        messages.answer(IDOK, "一键打印： 主窗口上按 Ctrl+P");
        messages.answer(IDOK, "1. 现场上台领奖");
        messages.answer(IDYES, "不保存");
        // abandoned is the first winner of the second award, the row that is selected after
        // filtering.
        const QString abandoned = WinnersOf(app.draw, kSecond).at(0);
        ModalScript script;
        script.on("winnersDialog", [&](QDialog* d) {
            auto* combo = d->findChild<QComboBox*>("awardFilterCombo");
            // There are three items: all awards first, then one per award, so index 2 is the
            // second award.
            QCOMPARE(combo->count(), 3);
            QCOMPARE(combo->itemText(0), wt::kAllAwards);
            combo->setCurrentIndex(2);
            QTableView* list = List(d, "winnersTable");
            QCOMPARE(Column(list, 0), (QStringList{kSecond, kSecond}));
            // After the filter changes, exactly one row, the first, is selected.
            QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
            QCOMPARE(list->selectionModel()->selectedRows().front().row(), 0);
            Press(d, "abandonButton");
            QCOMPARE(Column(list, 2), QStringList{"1 "});
            QVERIFY(Button(d, "exportResultsButton")->isEnabled() && Button(d, "printResultsButton")->isEnabled());
            int printed = -1;
            // The handler records how many abandoned entries the state given to printing holds,
            // and the handler is reset with {} right after.
            SetWinnersPrintHandler([&](QWidget*, const DrawState& state) { printed = CountInList(state.abandoned, {}); });
            Press(d, "printResultsButton");  // prints the working copy, with the abandonment just made
            SetWinnersPrintHandler({});
            QCOMPARE(printed, 1);
            auto* menu = d->findChild<QMenu*>("winnersHowToMenu");
            menu->findChild<QAction*>("oneKeyPrintAction")->trigger();
            menu->findChild<QAction*>("claimingAction")->trigger();
            // The second help message is shown at width 260.
            QCOMPARE(messages.last().width, 260);
            Press(d, "remainingPoolButton");
        });
        script.on("remainingPoolDialog", [&](QDialog* d) {
            QTableView* list = List(d, "entryTable");
            // Column 0 is a 1-based row number, and column 1 lists the pool in order; an
            // abandonment does not change the pool, so it equals the application's.
            QCOMPARE(list->model()->rowCount(), int(app.draw.pool.size()));
            QCOMPARE(Cell(list, 0, 0), QString("1"));
            QCOMPARE(Column(list, 1), Texts(app.draw.pool));
            // Even rows are white and odd rows are RGB 245, 245, 245.
            QCOMPARE(list->model()->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white));
            QCOMPARE(list->model()->index(1, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(245, 245, 245));
            Press(d, "cancelButton");
        });
        script.on("winnersDialog", [](QDialog* d) { Press(d, "abandonedWinnersButton"); });
        script.on("abandonedWinnersDialog", [&](QDialog* d) {
            QTableView* list = List(d, "entryTable");
            QCOMPARE(Column(list, 0), QStringList{kSecond});
            QCOMPARE(Column(list, 1), QStringList{abandoned});
            Press(d, "cancelButton");
        });
        script.click("winnersDialog", "cancelButton");
        ShowWinnersDialog(nullptr);
        QVERIFY(script.finished());
        // Cancelling and answering Yes to 不保存 discards the abandonment, so the application has
        // none.
        QCOMPARE(CountInList(app.draw.abandoned, QString()), 0);
    }

    // In photo mode the rows name the stored photos and the selected one is
    // shown beside the list.
    void photoModePreview() {
        TempProgram program;
        Application& app = program.app();
        DrawSome(app);
        // Photo mode is switched on after drawing, and the photo names are written straight into
        // the drawn winners' entries.
        app.listSettings.photoMode = 1;
        QDir().mkpath(app.paths.photos);
        for (std::size_t i = 0; i < app.participants.size(); ++i) {
            const QString file = EntryText(app.participants[i]) + ".jpg.lx";
            QImage photo(120, 160, QImage::Format_RGB32);
            // The hue steps by 30 degrees per participant modulo 360, so entry 13 gets 390 % 360 =
            // 30. Nearby entries differ in colour, so a change of selection changes the preview
            // image.
            photo.fill(QColor::fromHsv(int(i * 30) % 360, 120, 220));
            QPainter p(&photo);
            p.setBrush(QColor(250, 230, 200));
            p.drawEllipse(30, 30, 60, 70);
            p.end();
            // Photos are stored with the .lx ending, and the table shows the name without it.
            QVERIFY(photo.save(app.paths.photos + "/" + file, "JPG"));
            for (AwardNode& node : app.draw.winners)
                for (ParticipantEntry& e : node.entries)
                    if (SameEntry(e, app.participants[i])) SetFixedText(e.photoFile, file);
        }
        MessageResponder messages;
        // The dialog is shown non-modally, so the test can inspect it directly without a
        // ModalScript.
        WinnersDialog dialog(nullptr);
        dialog.show();
        QTableView* list = List(&dialog, "winnersTable");
        const QString first = EntryText(app.draw.winners[0].entries[0]);
        QCOMPARE(Cell(list, 0, 3), first + ".jpg");
        auto* preview = dialog.findChild<QLabel*>("preview");
        QVERIFY(preview->isVisible());
        QVERIFY(!preview->pixmap().isNull());
        const QImage shown = preview->pixmap().toImage();
        SelectRows(list, {3});
        QVERIFY(preview->pixmap().toImage() != shown);  // the selection reloads it
        Snapshot(&dialog, "dialog168-photos");
    }

    // The three dialogs as an operator sees them.
    void snapshots() {
        TempProgram program;
        Application& app = program.app();
        // Sixty participants over four awards, which gives a list long enough to fill the
        // snapshots.
        Fill(60, {{QStringLiteral("特等奖"), 1, 1}, {kFirst, 3, 3}, {kSecond, 10, 5}, {QStringLiteral("三等奖"), 20, 10}});
        const char* prizes[] = {"笔记本电脑", "平板电脑", "蓝牙耳机", "保温杯"};
        for (int i = 0; i < 4; ++i) SetFixedText(app.awards[std::size_t(i)].prizeName, QString::fromUtf8(prizes[i]));
        // Every third participant, starting at 0, belongs to 研发中心, and the others to 销售部.
        for (int i = 0; i < 60; ++i)
            app.participants[std::size_t(i)] =
                MakeEntry(QStringLiteral("%1 %2").arg(i % 3 ? "销售部" : "研发中心").arg(Name(i)));
        MessageResponder messages(MessageResponder::AnswerDefault);
        StartEvent();
        // Twelve rounds: after each draw, when the current award has reached its quota, the draw
        // moves on to the next award.
        for (int press = 0; press < 12; ++press) {
            RollAndStop();
            if (CountInList(app.draw.winners, FixedText(app.awards[std::size_t(app.draw.currentAward)].name)) >=
                app.awards[std::size_t(app.draw.currentAward)].quota)
                RollOrNext();
        }
        // abandoned is a separate copy, so the take-backs below change it and leave app.draw as
        // drawn.
        DrawState abandoned = app.draw;
        const QString first = WinnersOf(app.draw, kFirst).at(0);
        TakeBackWinner(abandoned, app.participants, app.awards, TakeBackKind::Abandon, kFirst, first, false);
        TakeBackWinner(abandoned, app.participants, app.awards, TakeBackKind::Abandon, QStringLiteral("特等奖"),
                       WinnersOf(app.draw, QStringLiteral("特等奖")).at(0), false);

        WinnersDialog dialog(nullptr);
        dialog.show();
        Snapshot(&dialog, "winnersDialog");
        ModalScript script;
        script.on("remainingPoolDialog", [](QDialog* d) {
            Snapshot(d, "remainingPoolDialog");
            d->reject();
        });
        // The pool and abandoned dialogs open modally over the winners dialog, and each script
        // takes its snapshot and rejects.
        ShowRemainingPoolDialog(&dialog, app.draw);
        script.on("abandonedWinnersDialog", [](QDialog* d) {
            Snapshot(d, "abandonedWinnersDialog");
            d->reject();
        });
        ShowAbandonedDialog(&dialog, abandoned);
        QVERIFY(script.finished());
    }
};

// QTEST_MAIN creates the application object and runs each private slot in turn.
QTEST_MAIN(TestWinnersDialog)
#include "test_winners_dialog.moc"
