// Every dialog, walked as a screen reader meets it: each control that takes
// input must have a name it can speak, and each link must be a link that can
// be focused and pressed, without taking the dialog's first key.
#include <QtTest>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>

#include <functional>
#include <memory>

#include "engine/anti_mis_press_ui.h"
#include "engine/draw_dialogs_ui.h"
#include "features/lists/award_dialog_ui.h"
#include "features/lists/award_lists_ui.h"
#include "features/lists/list_dialogs_ui.h"
#include "features/lists/number_dialog_ui.h"
#include "features/lists/participant_dialog_ui.h"
#include "features/lists/photo_import_ui.h"
#include "features/lists/text_import_ui.h"
#include "features/stage/area_dialogs_ui.h"
#include "features/stage/fonts.h"
#include "features/stage/frame_dialog_ui.h"
#include "features/stage/rolling_dialog_ui.h"
#include "features/stage/shape_dialogs_ui.h"
#include "platform/hyperlink_ui.h"
#include "support/engine_fixture.h"
#include "support/message_responder.h"
#include "support/modal_script.h"
#include "support/temp_program.h"

using namespace drawfix;

namespace {

// Lists the roles that take input. Only these are counted and must have a spoken name; labels,
// static text and groups fall to default and are skipped.
bool Interactive(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::SpinBox:
        case QAccessible::EditableText:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::Tree:
        case QAccessible::Link:
        case QAccessible::Slider:
        case QAccessible::Dial:
            return true;
        default:
            return false;
    }
}

// What a screen reader says a control is called. A combo box's Name on Linux
// is its current text ("一个空格"): it is called by the label it is labelled by.
QString SpokenName(QAccessibleInterface* control) {
    // For every role but the combo box, the control's own Name wins if it has any text that is not
    // space.
    if (control->role() != QAccessible::ComboBox) {
        const QString name = control->text(QAccessible::Name).trimmed();
        if (!name.isEmpty()) return name;
    }
    // Otherwise the first related label with a non-empty name is used, and null label pointers are
    // passed over. A combo box always lands here.
    for (const auto& [label, relation] : control->relations(QAccessible::Label)) {
        const QString name = label ? label->text(QAccessible::Name).trimmed() : QString();
        if (!name.isEmpty()) return name;
    }
    // An empty result means the control has no name, and CheckDialog reports it.
    return {};
}

// Parts of a combo box, spin box or item view are told as that control.
bool InsideCompositeControl(const QWidget* widget, const QWidget* dialog) {
    // Walks the parents up to the dialog but not including it. Any combo box, spin box or item
    // view on the way makes this widget an inner part, such as a spin box's line edit or a view's
    // viewport, so it is not judged a second time.
    for (const QWidget* p = widget->parentWidget(); p && p != dialog; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// Walks the dialog's widgets; fails naming every control without a name and
// every link that a keyboard or screen reader cannot use, or that has the focus
// when the dialog opens.
void CheckDialog(QDialog* dialog, bool hasControls = true) {
    QStringList faults;
    int controls = 0;
    // findChildren searches recursively, so widgets nested in group boxes and layouts are visited
    // too.
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        // Separate windows, such as popups or nested dialogs, are skipped because they are not
        // part of this dialog's own controls.
        if (widget->isWindow() || InsideCompositeControl(widget, dialog)) continue;
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
        if (!control) continue;
        // The shown text is only used to make fault messages readable. It is the Name, or else the
        // Value, such as a line edit's contents.
        QString shown = control->text(QAccessible::Name);
        if (shown.isEmpty()) shown = control->text(QAccessible::Value);
        // Class name, object name and the first 20 characters of the shown text, with line breaks
        // turned to spaces so each fault stays on one line.
        const QString what = QStringLiteral("%1 %2 \"%3\"")
                                 .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                                      shown.left(20).replace(u'\n', u' '));
        // The link checks run before the role filter, so a link reported with some other role
        // still gets all three faults checked: wrong role, no focus and no press action.
        if (CHyperLink::Of(widget)) {
            const QAccessibleActionInterface* actions = control->actionInterface();
            if (control->role() != QAccessible::Link) faults << what + " is no link";
            if (!control->state().focusable) faults << what + " takes no focus";
            if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
                faults << what + " cannot be pressed";
        }
        // Anything that takes no input is neither counted nor required to have a name.
        if (!Interactive(control->role())) continue;
        ++controls;
        if (SpokenName(control).isEmpty()) faults << what + " has no name";
    }
    // Links are reached with Tab but never take the first key: Enter, or a
    // clicker's Space, is meant for the dialog.
    dialog->activateWindow();
    // Activation goes through the window system, so the check polls until the dialog really is
    // active before it reads the focus widget.
    QTRY_VERIFY(dialog->isActiveWindow());
    // Fails if the widget that received the focus on activation is one of the links.
    if (const CHyperLink* first = CHyperLink::Of(QApplication::focusWidget()))
        faults << QStringLiteral("the first focus is on the link \"%1\"").arg(first->shownText());
    // A dialog made only of text passes hasControls false; otherwise finding zero controls means
    // the walk saw nothing, and that counts as a failure.
    QVERIFY2(controls > 0 || !hasControls, qPrintable(dialog->objectName() + ": no controls found"));
    // All faults are gathered first and reported together, so one run names every problem in the
    // dialog.
    QVERIFY2(faults.isEmpty(), qPrintable(dialog->objectName() + ": " + faults.join(QStringLiteral("; "))));
}

// For the dialogs that only exist inside their own exec().
void CheckModal(const QString& name, const std::function<void()>& open) {
    // The script's handler runs while open() is still blocked inside the dialog's exec(). It walks
    // the dialog and then rejects it so that exec() returns.
    ModalScript script;
    script.on(name, [](QDialog* d) {
        CheckDialog(d);
        d->reject();
    });
    open();
    // finished() is false when no dialog with that object name appeared while open() ran.
    QVERIFY2(script.finished(), qPrintable(name + " never opened"));
}

template <class Dialog, class... Args>
void CheckShown(Args&&... args) {
    // Builds the dialog on the stack with the forwarded arguments, shows it without exec(), walks
    // it, and destroys it on return.
    Dialog dialog(std::forward<Args>(args)...);
    dialog.show();
    CheckDialog(&dialog);
}

using Opener = std::function<void()>;

// The working copies the list dialogs edit.
ListSettings settings;
// walkedAsAScreenReader resets both of these from App() before each opener runs, so edits one row
// makes never reach the next row or the app.
EntryList entries;

// Each name serves both as a data-row tag and as the key walkedAsAScreenReader matches to pick the
// opener, so the list is rebuilt for each of those two uses.
QList<std::pair<const char*, Opener>> Openers() {
    // Captured by value in the outer lambdas; the inner lambdas take it by reference, which holds
    // because they run before the outer lambda returns.
    const QStringList lines{QStringLiteral("张三"), QStringLiteral("李四")};
    return {
        {"award settings 130", [] { CheckShown<AwardSettingsDialog>(nullptr); }},
        {"add award 134", [] { CheckShown<AwardEditDialog>(nullptr, AwardEditDialog::Add, App().awards, -1); }},
        {"modify award 133", [] { CheckShown<AwardEditDialog>(nullptr, AwardEditDialog::Modify, App().awards, 0); }},
        {"add award midway 391",
         [] { CheckShown<AwardEditDialog>(nullptr, AwardEditDialog::MidEvent, App().awards, -1); }},
        {"columns and size 393", [] { CheckShown<AwardLayoutDialog>(nullptr, App().awards[0]); }},
        {"award lists 427", [] { CheckShown<AwardListsDialog>(nullptr, App().awards, 0); }},
        {"list picker 260", [] { CheckShown<BjhPickerDialog>(nullptr, App().participants); }},
        {"winning order 220",
         [] {
             // The dialog is given a one-entry list that lives only while the check runs.
             const EntryList white{MakeEntry(QStringLiteral("张三"))};
             CheckShown<WinOrderDialog>(nullptr, white, 0);
         }},
        {"chance factor 279", [] { CheckShown<ChanceFactorDialog>(nullptr, 2); }},
        {"list tutorial 251", [] { CheckModal("dialog251", [] { ShowBjhTutorial(nullptr); }); }},
        {"quick pick 379", [] { CheckModal("dialog379", [] { ShowQuickPickHelp(nullptr); }); }},
        {"participants 290", [] { CheckShown<ParticipantDialog>(nullptr); }},
        {"text import 136", [] { CheckShown<TextImportDialog>(nullptr, settings, entries, false); }},
        {"text import midway 399", [] { CheckShown<TextImportDialog>(nullptr, settings, entries, true); }},
        {"column alignment 203", [] { CheckShown<AlignDialog>(nullptr, settings, false); }},
        {"column alignment midway 401", [] { CheckShown<AlignDialog>(nullptr, settings, true); }},
        {"one column 319",
         [] {
             // With the check box named "2282" ticked, EditRow opens dialog319 modally over the
             // shown AlignDialog.
             AlignDialog align(nullptr, settings, false);
             align.findChild<QCheckBox*>(QStringLiteral("2282"))->setChecked(true);
             align.show();
             CheckModal(QStringLiteral("dialog319"), [&] { align.EditRow(); });
         }},
        {"numbers 137", [] { CheckShown<NumberDialog>(nullptr, settings, entries, false); }},
        {"numbers midway 398", [] { CheckShown<NumberDialog>(nullptr, settings, entries, true); }},
        {"photo import 184", [] { CheckShown<PhotoImportDialog>(nullptr, settings, entries, false); }},
        {"photo import midway 388", [] { CheckShown<PhotoImportDialog>(nullptr, settings, entries, true); }},
        {"photo import progress 275",
         [] {
             // The progress dialog is given a worker that has not been started.
             ImportWorker<PhotoImportResult> worker;
             CheckShown<PhotoProgressDialog>(nullptr, worker, 12);
         }},
        {"unlucky numbers 256",
         [] {
             // The filter dialog is only reached through a shown NumberDialog's Filter call.
             NumberDialog numbers(nullptr, settings, entries, false);
             numbers.show();
             CheckModal(QStringLiteral("dialog256"), [&] { numbers.Filter(); });
         }},
        {"dropped duplicates 157", [lines] { CheckModal("dialog157", [&] { ShowDroppedDuplicates(nullptr, lines); }); }},
        {"dropped numbers 469",
         [lines] { CheckModal("dialog469", [&] { ShowDroppedDuplicates(nullptr, lines, 469); }); }},
        {"overlong entries 397",
         [lines] { CheckModal("dialog397", [&] { ShowOverlongEntries(nullptr, lines, "舞台上的名单", false, true); }); }},
        {"rejected lines 431", [lines] { CheckModal("dialog431", [&] { ShowRejectedLines(nullptr, lines, 2); }); }},
        {"explanation 428", [] { CheckModal("dialog428", [] { ShowExplanation(nullptr, 428, "说明", "正文"); }); }},
        {"titles 265", [] { CheckModal("dialog265", [] { RunTitlesDialog(nullptr, kMainScreen, {}); }); }},
        {"rolling area 268", [] { CheckModal("dialog268", [] { RunRollingAreaDialog(nullptr, {}); }); }},
        {"other areas 338", [] { CheckModal("dialog338", [] { RunOtherAreasDialog(nullptr, {}); }); }},
        {"frame 438",
         [] { CheckModal("dialog438", [] { RunFrameDialog(nullptr, App().mainScreen.base, QSize(1366, 768), {}); }); }},
        {"rolling alignment 412",
         [] {
             // The dialog gets this value by reference; what it writes back is not looked at.
             TextAlign align{};
             CheckModal("dialog412", [&] { AlignmentDialog(nullptr, kAlignRollingDialog, align); });
         }},
        {"rounded border 476",
         [] {
             RoundedBorder border{1, 5, 0, 5, 1, 20};
             CheckModal("dialog476", [&] { RoundedBorderDialog(nullptr, kBorderPhotoDialog, border, 1, 20); });
         }},
        {"import progress 470",
         [] { CheckShown<ImportProgressDialog>(nullptr, 470, [] { return false; }, [] { return 40; }, [] {}); }},
        {"anti-mis-press 418", [] { CheckShown<AntiMisPressDialog>(nullptr); }},
        {"quota 446", [] { CheckModal("dialog446", [] { AskQuotaDialog(nullptr); }); }},
        {"unlock first 441",
         [] { CheckShown<CountdownPrompt>(nullptr, 441, "防误按", "请先解锁：", "按 Ctrl+G", true, 60000); }},
        {"roll too short 440",
         [] { CheckShown<CountdownPrompt>(nullptr, 440, "防误按", "防误按：", "每次至少滚动 5 秒", true, 60000); }},
        {"all drawn 447",  // only text: it closes itself or on Esc
         [] {
             // The prompt is walked with hasControls false, since it has no input of any kind.
             CountdownPrompt prompt(nullptr, 447, "提 示", "播放中奖名单：", "请按相应快捷键", false, 60000);
             prompt.show();
             CheckDialog(&prompt, false);
         }},
    };
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<StageRecorder> stage_;

private slots:
    // The embedded font is registered once for the whole run rather than for each row.
    void initTestCase() { RegisterEmbeddedFont(); }
    // Each row starts from a fresh program folder and stage recorder with the same Fill call, so
    // no dialog sees what another row changed.
    void init() {
        program_ = std::make_unique<TempProgram>();
        stage_ = std::make_unique<StageRecorder>();
        Fill(12, {{QStringLiteral("一等奖"), 2, 1}, {QStringLiteral("二等奖"), 3, 3}});
    }
    void cleanup() {
        // The stage recorder is released before the program folder, the reverse of the order they
        // were made in.
        stage_.reset();
        program_.reset();
    }

    // Some controls show only during an event, so each dialog is opened in both states.
    void walkedAsAScreenReader_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("event");
        // Every opener gives two rows, one plain and one tagged ", event", and both carry the same
        // dialog name.
        for (const auto& [name, open] : Openers()) {
            QTest::addRow("%s", name) << QString::fromUtf8(name) << false;
            QTest::addRow("%s, event", name) << QString::fromUtf8(name) << true;
        }
    }
    void walkedAsAScreenReader() {
        QFETCH(QString, dialog);
        QFETCH(bool, event);
        // Any message box a dialog raises is answered in the responder's AnswerDefault mode, so
        // nothing blocks the walk.
        MessageResponder messages(MessageResponder::AnswerDefault);
        if (event) {
            // The event is started before anything is opened, so controls that show only during an
            // event are present.
            StartEvent();
            QVERIFY(App().eventStarted);
        }
        // The working copies are taken after StartEvent, so they carry the state of the event.
        settings = App().listSettings;
        entries = App().participants;
        // Only the opener whose name matches this row's dialog column runs.
        for (const auto& [name, open] : Openers())
            if (dialog == QString::fromUtf8(name)) open();
    }
};

// Needs a full widget application, since the dialogs are really shown and activated.
QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
