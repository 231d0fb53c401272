/*
 * Exercises the participant list dialog inside a temporary program, scripting each nested dialog
 * and message box in the order they open. The tests cover paste import with column alignment, mode
 * and reimport guards, sorting, clearing with per-award lists, adding people after the event has
 * started, a failed save, and the report on uneven entry lengths. Most tests check both the
 * application state in memory and what reaches the core data file. The script chains .on and
 * .click steps that are matched to dialogs by object name.
 */
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

#include "model/core_file.h"
#include "files/envelope.h"
#include "support/modal_script.h"
#include "features/participants/participant_dialog_ui.h"
#include "media/fonts.h"
#include "features/participants/text_import_ui.h"
#include "model/list_sizing.h"
#include "support/controls.h"
#include "support/message_responder.h"
#include "support/temp_program.h"

namespace {
QStringList Texts(const EntryList& entries) {
    QStringList out;
    for (const ParticipantEntry& e : entries) out << EntryText(e);
    return out;
}

void Press(QDialog* d, const QString& name) { ControlNamed<QPushButton>(d, name)->click(); }

// Finds the menu and the action by object name and fires the action as a menu click would.
void Trigger(QDialog* d, const char* menu, const char* action) {
    d->findChild<QMenu*>(menu)->findChild<QAction*>(action)->trigger();
}

// Returns null when d is not a ParticipantDialog.
ParticipantDialog* Dialog(QDialog* d) { return qobject_cast<ParticipantDialog*>(d); }

// Builds a step for a text import dialog that pastes the given text and moves on to the column
// alignment step.
std::function<void(QDialog*)> PasteAndNext(const QString& text) {
    return [text](QDialog* d) {
        ControlNamed<QPlainTextEdit>(d, "pasteBox")->setPlainText(text);
        Press(d, "nextButton");
    };
}

// Replaces the participants in memory only; nothing is written to disk.
void Fill(Application& app, const QStringList& texts) {
    app.participants.clear();
    for (const QString& t : texts) app.participants.push_back(MakeEntry(t));
}

// Reads the core data file back into a cleared application.
QStringList SavedParticipants(Application& app) {
    app.participants.clear();
    LoadCoreData();
    return Texts(app.participants);
}
}  // namespace

class TestParticipantDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterEmbeddedFont(); }

    void importAndSave() {
        TempProgram program;
        MessageResponder messages;
        messages.answer(IDOK, "共导入 2 条名单，每条 2 列");
        ModalScript script;
        // Reimport opens the paste dialog. After alignment the table shows two rows, but nothing
        // is stored until OK.
        script.on("participantDialog", [](QDialog* d) { Press(d, "reimportButton"); })
            .on("textImportDialog", PasteAndNext("销售部\t张三\n研发中心\t李四"))
            .click("columnAlignDialog", "okButton")
            .on("participantDialog", [](QDialog* d) {
                const QTableView* view = ControlNamed<QTableView>(d, "participantTable");
                QCOMPARE(view->model()->rowCount(), 2);
                // Padded columns line up only when a wide character is exactly two cells.
                const QFontMetrics cells(view->font());
                QCOMPARE(cells.horizontalAdvance(u"部"_qs), 2 * cells.horizontalAdvance(u" "_qs));
                QVERIFY(ControlNamed<QPushButton>(d, "okButton")->isEnabled());
                QVERIFY(program_empty());
                Press(d, "okButton");
            });
        ShowParticipantListDialog(nullptr);
        QVERIFY(script.finished());
        // Columns are padded to their widest cell plus one space. 研发中心 is 8 cells, so 销售部, at 6
        // cells, gets three spaces before 张三.
        QCOMPARE(Texts(program.app().participants), (QStringList{"销售部   张三", "研发中心 李四"}));
        // The same texts come back from the file, which shows OK saved them.
        QCOMPARE(SavedParticipants(program.app()), (QStringList{"销售部   张三", "研发中心 李四"}));
        QCOMPARE(program.app().listSettings.columnCount, 2);
    }

    void modeSwitchNeedsAnEmptyList() {
        TempProgram program;
        Fill(program.app(), {"a"});
        MessageResponder messages;
        // This answer is for the refusal when photo mode is clicked with a list present.
        messages.answer(IDOK, "请先清空名单");
        ModalScript script;
        script.on("participantDialog", [](QDialog* d) {
            auto* photo = ControlNamed<QRadioButton>(d, "photoModeOption");
            photo->click();  // refused with a list: the text mode stays
            QVERIFY(!photo->isChecked());
            QVERIFY(ControlNamed<QRadioButton>(d, "textModeOption")->isChecked());
            QVERIFY(ControlNamed<QPushButton>(d, "addMidEventButton")->isHidden());  // no event: no mid-event add
            ControlNamed<QRadioButton>(d, "textModeOption")->click();  // the mode it is in: no change, nothing to refuse
            QVERIFY(ControlNamed<QRadioButton>(d, "textModeOption")->isChecked());
            Press(d, "reimportButton");  // reimport with a list: only a message
        });
        // A second copy of the same answer is queued for the reimport refusal.
        messages.answer(IDOK, "请先清空名单");
        script.click("participantDialog", "cancelButton");
        ShowParticipantListDialog(nullptr);
        QVERIFY(script.finished());
    }

    void sortAscendingKeepsEqualsInOrder() {
        TempProgram program;
        Fill(program.app(), {"b", "A", "a"});
        MessageResponder messages;
        // Yes confirms the ascending sort. The two "不保存" answers go to the two rejects in order,
        // first No and then Yes.
        messages.answer(IDYES, "正序");
        messages.answer(IDNO, "不保存");
        messages.answer(IDYES, "不保存");
        ModalScript script;
        script.on("participantDialog", [](QDialog* d) {
            Trigger(d, "sortMenu", "ascendingAction");
            // The sort is stable, so A stays ahead of a as it was in the input.
            QCOMPARE(Texts(Dialog(d)->entries()), (QStringList{"A", "a", "b"}));
            d->reject();  // asks; No keeps it open
            QVERIFY(d->isVisible());
            d->reject();  // Yes drops the change
        });
        ShowParticipantListDialog(nullptr);
        // The dropped change never reached the application.
        QCOMPARE(Texts(program.app().participants), (QStringList{"b", "A", "a"}));
    }

    void clearTakesTwoPassesWithPerAwardLists() {
        TempProgram program;
        Application& app = program.app();
        Fill(app, {"a", "b"});
        Award award;
        SetFixedText(award.name, "一等奖");
        award.quota = 1;
        award.whiteList.push_back(MakeEntry("a"));
        award.whiteOnly = 1;
        app.awards.push_back(award);
        MessageResponder messages;
        // Answers in order: Yes to clearing the per-award white lists, OK to the notice, then Yes
        // to clearing all 2 entries on the second press.
        messages.answer(IDYES, "白名单");
        messages.answer(IDOK, "已清空所有奖项");
        messages.answer(IDYES, "确定清空全部 2 条名单");
        ModalScript script;
        script.on("participantDialog", [&app](QDialog* d) {
            Press(d, "clearListButton");
            QVERIFY(app.awards[0].whiteList.empty());
            // The first pass also turns off white-only for the award.
            QCOMPARE(app.awards[0].whiteOnly, 0);
            QCOMPARE(int(Dialog(d)->entries().size()), 2);  // the list is untouched by the first pass
            Press(d, "clearListButton");
            QVERIFY(Dialog(d)->entries().empty());
            // An empty list cannot be confirmed with OK.
            QVERIFY(!ControlNamed<QPushButton>(d, "okButton")->isEnabled());
            Press(d, "cancelButton");  // nothing unsaved: closes without asking
        });
        ShowParticipantListDialog(nullptr);
        // After Cancel both the application and the saved file are empty, so the clear took effect
        // even though the dialog was cancelled.
        QVERIFY(app.participants.empty());
        QVERIFY(SavedParticipants(app).isEmpty());
        QVERIFY(app.awards[0].whiteList.empty());
    }

    void midEventAddReachesThePool() {
        TempProgram program;
        Application& app = program.app();
        Fill(app, {"张三", "李四"});
        app.listSettings.columnCount = 1;
        app.listSettings.columnMaxWidths[0] = 4;
        Award award;
        SetFixedText(award.name, "一等奖");
        award.quota = 2;
        app.awards.push_back(award);
        // The event is under way with award 0 current and the pool equal to the list.
        app.eventStarted = 1;
        app.draw.currentAward = 0;
        app.draw.pool = app.participants;
        MessageResponder messages;
        messages.answer(IDOK, "已追加 2 条名单");
        messages.answer(IDYES, "保存追加的名单");
        ModalScript script;
        script.on("participantDialog", [](QDialog* d) {
            // During the event clearing is disabled and the mid-event add is offered.
            QVERIFY(!ControlNamed<QPushButton>(d, "clearListButton")->isEnabled());
            QVERIFY(!ControlNamed<QPushButton>(d, "addMidEventButton")->isHidden());
            Press(d, "midEventOtherChangesButton");
        });
        script.on("participantMidEventChangesDialog", [](QDialog* d) { Press(d, "closeButton"); });
        script.on("participantDialog", [](QDialog* d) { Press(d, "addMidEventButton"); });
        // 李四 is already listed and goes to the dropped dialog, so only 王五 and 赵六 are added. The
        // table then selects those two rows.
        script.on("midEventTextImportDialog", PasteAndNext("王五\n李四\n赵六"))
            .click("midEventColumnAlignDialog", "okButton")
            .on("droppedDuplicatesDialog", [](QDialog* d) { Press(d, "closeButton"); })
            .on("participantDialog", [](QDialog* d) {
                auto* view = ControlNamed<QTableView>(d, "participantTable");
                QCOMPARE(view->selectionModel()->selectedRows().size(), 2);
                Press(d, "okButton");
            });
        ShowParticipantListDialog(nullptr);
        QVERIFY(script.finished());
        QCOMPARE(Texts(app.participants), (QStringList{"张三", "李四", "王五", "赵六"}));
        QCOMPARE(Texts(app.draw.pool), (QStringList{"张三", "李四", "王五", "赵六"}));
        // One list change is counted, and the candidates grow to all four.
        QCOMPARE(app.draw.listChanges, 1u);
        QCOMPARE(int(app.draw.candidates.size()), 4);
        // The same save put them in the pool on disk: a crash right after it
        // cannot leave them listed but out of the draw.
        CoreData disk;
        int err = 0;
        // The file is parsed into a separate CoreData, so the state in memory cannot hide what was
        // actually written.
        QCOMPARE(ReadEnvelopeFile(app.paths.coreFile, EnvelopeVariant::A, CoreFileMaxBytes(),
                                  [&](PayloadReader& in) { return ReadCorePayload(in, disk); }, &err, nullptr),
                 EnvelopeRead::Loaded);
        QCOMPARE(Texts(disk.participants), (QStringList{"张三", "李四", "王五", "赵六"}));
        QCOMPARE(Texts(disk.draw.pool), (QStringList{"张三", "李四", "王五", "赵六"}));
    }

    void failedMidEventSaveUndoesTheCount() {
        TempProgram program;
        Application& app = program.app();
        Fill(app, {"张三"});
        app.listSettings.columnCount = 1;
        Award award;
        SetFixedText(award.name, "一等奖");
        award.quota = 1;
        app.awards.push_back(award);
        app.eventStarted = 1;
        app.draw.currentAward = 0;
        app.draw.pool = app.participants;
        // Every save fails at its Write step with error 5; other steps go through.
        SetSaveStepHook([](SaveStep step) {
            return step == SaveStep::Write ? SaveStepOutcome{SaveStepOutcome::Fail, 5} : SaveStepOutcome{};
        });
        // Messages not answered here, such as the write error, are left to AnswerDefault. Only the
        // save prompt is answered Yes.
        MessageResponder messages(MessageResponder::AnswerDefault);
        messages.answer(IDYES, "保存追加的名单");
        ModalScript script;
        script.on("participantDialog", [](QDialog* d) { Press(d, "addMidEventButton"); })
            .on("midEventTextImportDialog", PasteAndNext("李四"))
            .click("midEventColumnAlignDialog", "okButton")
            .on("participantDialog", [&app](QDialog* d) {
                Press(d, "okButton");
                // The failed save keeps the dialog open and undoes the change count and the pool
                // addition.
                QVERIFY(d->isVisible());
                QCOMPARE(app.draw.listChanges, 0u);
                QCOMPARE(int(app.draw.pool.size()), 1);
                // The hook is cleared before closing so nothing else fails. It is cleared again
                // after the dialog in case this step never ran.
                SetSaveStepHook({});
                d->done(QDialog::Rejected);
            });
        ShowParticipantListDialog(nullptr);
        SetSaveStepHook({});
        QVERIFY(script.finished());
        QCOMPARE(Texts(app.participants), QStringList{"张三"});
        // The write error was shown to the user.
        QVERIFY(messages.texts().join("|").contains("无法写入文件"));
    }

    // The sizing can be chosen before the event only: during it the texts
    // are what the draw knows the participants by.
    void unevenEntriesAreShownOnOpening_data() {
        QTest::addColumn<bool>("event");
        QTest::newRow("before the event") << false;
        QTest::newRow("during the event") << true;
    }
    void unevenEntriesAreShownOnOpening() {
        QFETCH(bool, event);
        TempProgram program;
        Application& app = program.app();
        app.eventStarted = event;
        app.listSettings.columnCount = 1;
        for (int i = 0; i < 9; ++i) {
            ParticipantEntry e = MakeEntry(QString("x%1").arg(i));
            e.columnWidths[0] = 2;
            app.participants.push_back(e);
        }
        ParticipantEntry wide = MakeEntry("国际业务发展部张三");
        wide.columnWidths[0] = 18;
        app.participants.push_back(wide);
        MessageResponder messages;
        ModalScript script;
        script.on("overlongEntriesDialog", [event](QDialog* d) {
            QCOMPARE(d->findChild<QPlainTextEdit*>("linesText")->toPlainText(), QString("国际业务发展部张三"));
            // The choice to size by the others is offered only before the event.
            QCOMPARE(d->findChild<QCheckBox*>("sizeByOthersCheck")->isEnabled(), !event);
            Press(d, "closeButton");
        });
        script.click("participantDialog", "cancelButton");
        ShowParticipantListDialog(nullptr);
        QVERIFY(script.finished());
    }

    // After an import with one long entry, the uneven-length dialog says how
    // big the names come out either way. Sizing by the others pads the list
    // again, and Save keeps the choice with it.
    void longEntrySizedByTheOthers() {
        TempProgram program;
        MessageResponder messages;
        // Yes takes the first line as a header, so 5 entries of 2 columns are imported.
        messages.answer(IDYES, "像是表头").answer(IDOK, "共导入 5 条名单，每条 2 列");
        const QString longDepartment = "集团战略发展与投资管理委员会北京上海广州深圳成都武汉西安南京杭州重庆天津办事处";
        int widestPx = 0, othersPx = 0;
        ModalScript script;
        script.on("participantDialog", [](QDialog* d) { Press(d, "reimportButton"); })
            .on("textImportDialog", PasteAndNext("部门\t姓名\n销售部\t张三\n研发中心\t李四\n" + longDepartment +
                                          "\t赵六\n市场部\t王五\n财务部\t欧阳小明"))
            .click("columnAlignDialog", "okButton")
            .on("overlongEntriesDialog", [&](QDialog* d) {
                const QString sizes = d->findChild<QLabel*>("nameSizesLabel")->text();
                QVERIFY2(sizes.contains("每次抽取 1 个时"), qPrintable(sizes));
                const auto widest = QRegularExpression("按最长的计算字号：每条名单约 (\\d+) 像素高").match(sizes);
                const auto others = QRegularExpression("按其余的计算字号：名单约 (\\d+) 像素高，较长的单独缩小到约 (\\d+) 像素").match(sizes);
                QVERIFY2(widest.hasMatch() && others.hasMatch(), qPrintable(sizes));
                widestPx = widest.captured(1).toInt();
                othersPx = others.captured(1).toInt();
                // The long entry is shrunk on its own to below the others' size.
                QVERIFY(others.captured(2).toInt() < othersPx);
                auto* choice = d->findChild<QCheckBox*>("sizeByOthersCheck");
                QVERIFY(choice->isEnabled());
                QVERIFY(!choice->isChecked());
                // Ticking the choice repads the list, which the next step checks.
                choice->setChecked(true);
                Press(d, "closeButton");
            })
            .on("participantDialog", [&](QDialog* d) {
                QVERIFY(SizesNamesByOthers(Dialog(d)->settings()));
                QCOMPARE(Texts(Dialog(d)->entries()).mid(0, 3),
                         (QStringList{"销售部   张三    ", "研发中心 李四    ", longDepartment + " 赵六    "}));
                QVERIFY(ControlNamed<QPushButton>(d, "okButton")->isEnabled());
                Press(d, "okButton");
            });
        ShowParticipantListDialog(nullptr);
        QVERIFY(script.finished());
        // Sizing by the others makes the names taller than sizing by the longest.
        QVERIFY2(othersPx > widestPx, qPrintable(QStringLiteral("%1 vs %2").arg(othersPx).arg(widestPx)));
        Application& app = program.app();
        // The settings are reset before reloading, so the check reads the choice from the saved
        // file.
        app.listSettings = ListSettings{};
        QCOMPARE(SavedParticipants(app).first(), QString("销售部   张三    "));
        QVERIFY(SizesNamesByOthers(app.listSettings));
    }

private:
    // Looks at the global application, not the dialog's working copy.
    static bool program_empty() { return App().participants.empty(); }  // nothing saved before Save
};

QTEST_MAIN(TestParticipantDialog)
#include "test_participant_dialog.moc"
