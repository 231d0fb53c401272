// Every dialog, walked as a screen reader meets it: each control that takes
// input must have a name it can speak, and each link must be a link that can
// be focused and pressed, without taking the dialog's first key. Each check
// box and radio button, checked through its toggle action as a screen reader
// does, must change what the dialog shows and saves just as a click does.
#include <QtTest>

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>

#include "features/stage/anti_mis_press_ui.h"
#include "features/stage/draw_dialogs_ui.h"
#include "features/awards/award_dialog_ui.h"
#include "features/awards/award_lists_ui.h"
#include "features/kit/list_dialogs_ui.h"
#include "features/participants/list_export_ui.h"
#include "features/participants/number_dialog_ui.h"
#include "features/participants/participant_dialog_ui.h"
#include "features/participants/photo_import_ui.h"
#include "features/results/results_export_ui.h"
#include "features/participants/text_import_ui.h"
#include "features/results/print_dialog_ui.h"
#include "features/sound/sound_dialog_ui.h"
#include "features/stage/area_dialogs_ui.h"
#include "features/stage/font_dialog_ui.h"
#include "media/fonts.h"
#include "features/stage/frame_dialog_ui.h"
#include "features/stage/picture_dialogs_ui.h"
#include "features/stage/playback_dialogs_ui.h"
#include "features/stage/rolling_dialog_ui.h"
#include "features/stage/shape_dialogs_ui.h"
#include "model/record_settings.h"
#include "platform/hyperlink_ui.h"
#include "platform/save_dialog_ui.h"
#include "shell/window_dialogs_ui.h"
#include "support/engine_fixture.h"
#include "support/export_fixture.h"
#include "support/message_responder.h"
#include "support/modal_script.h"
#include "support/temp_program.h"

using namespace drawfix;

namespace {

// Roles that take input and so must carry a spoken name. Labels, groups and static text fall to
// default and are neither counted nor required to have a name.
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
    // Any other role is named by its own Name first. Only when that is blank, or for a combo box,
    // does the first label relation with non-blank text give the name.
    if (control->role() != QAccessible::ComboBox) {
        const QString name = control->text(QAccessible::Name).trimmed();
        if (!name.isEmpty()) return name;
    }
    // A relation can carry a null interface, which counts as no name.
    for (const auto& [label, relation] : control->relations(QAccessible::Label)) {
        const QString name = label ? label->text(QAccessible::Name).trimmed() : QString();
        if (!name.isEmpty()) return name;
    }
    return {};
}

// Parts of a combo box, spin box or item view are told as that control.
bool InsideCompositeControl(const QWidget* widget, const QWidget* dialog) {
    // Climbs from the widget's parent up to, but not including, the dialog. Only a composite
    // ancestor inside the dialog hides the widget.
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
    // `findChildren` is recursive, so nested layouts and group boxes are walked too. Child windows
    // and the parts of composite controls are skipped.
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (widget->isWindow() || InsideCompositeControl(widget, dialog)) continue;
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
        if (!control) continue;
        // Builds a readable tag for fault messages: class, object name and up to 20 characters of
        // the Name, or of the Value when the Name is empty. Newlines are turned into spaces so
        // each fault stays on one line.
        QString shown = control->text(QAccessible::Name);
        if (shown.isEmpty()) shown = control->text(QAccessible::Value);
        const QString what = QStringLiteral("%1 %2 \"%3\"")
                                 .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                                      shown.left(20).replace(u'\n', u' '));
        // Link checks run before the `Interactive` filter. A hyperlink that reports a non-link
        // role is still reported, even though it would then not count as a control.
        if (CHyperLink::Of(widget)) {
            const QAccessibleActionInterface* actions = control->actionInterface();
            if (control->role() != QAccessible::Link) faults << what + " is no link";
            if (!control->state().focusable) faults << what + " takes no focus";
            if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
                faults << what + " cannot be pressed";
        }
        if (!Interactive(control->role())) continue;
        ++controls;
        // A control counts toward `controls` even when it has no name. The "no controls found"
        // check only catches a dialog where the walk found nothing interactive.
        if (SpokenName(control).isEmpty()) faults << what + " has no name";
    }
    // Links are reached with Tab but never take the first key: Enter, or a
    // clicker's Space, is meant for the dialog.
    dialog->activateWindow();
    // QTRY because activation is asynchronous. The focus widget read next is only meaningful once
    // the dialog is the active window.
    QTRY_VERIFY(dialog->isActiveWindow());
    if (const CHyperLink* first = CHyperLink::Of(QApplication::focusWidget()))
        faults << QStringLiteral("the first focus is on the link \"%1\"").arg(first->shownText());
    // `hasControls` false is for prompts that show only text, where zero controls is correct.
    QVERIFY2(controls > 0 || !hasControls, qPrintable(dialog->objectName() + ": no controls found"));
    QVERIFY2(faults.isEmpty(), qPrintable(dialog->objectName() + ": " + faults.join(QStringLiteral("; "))));
}

// For the dialogs that only exist inside their own exec().
void CheckModal(const QString& name, const std::function<void()>& open) {
    // The handler checks the dialog and then rejects it, which ends the exec that `open()`
    // started.
    ModalScript script;
    script.on(name, [](QDialog* d) {
        CheckDialog(d);
        d->reject();
    });
    open();
    // Without this, a dialog that never opened would pass, since `CheckDialog` would never have
    // run.
    QVERIFY2(script.finished(), qPrintable(name + " never opened"));
}

template <class Dialog, class... Args>
void CheckShown(Args&&... args) {
    // Built and shown without exec, so the check runs in line and the dialog is destroyed when the
    // function returns.
    Dialog dialog(std::forward<Args>(args)...);
    dialog.show();
    CheckDialog(&dialog);
}

using Opener = std::function<void()>;

// The working copies the list dialogs edit.
ListSettings settings;
EntryList entries;

// Rebuilt on each call. The data function uses only the names, while the test calls it again to
// find the opener whose name matches its row.
QList<std::pair<const char*, Opener>> Openers() {
    const QStringList lines{QStringLiteral("张三"), QStringLiteral("李四")};
    // `lines` is captured by value in the lambdas that use it, so it outlives this function when
    // they run later.
    return {
        {"award settings", [] { CheckShown<AwardSettingsDialog>(nullptr); }},
        {"add award", [] { CheckShown<AwardEditDialog>(nullptr, AwardEditDialog::Add, App().awards, -1); }},
        {"modify award", [] { CheckShown<AwardEditDialog>(nullptr, AwardEditDialog::Modify, App().awards, 0); }},
        {"add award midway",
         [] { CheckShown<AwardEditDialog>(nullptr, AwardEditDialog::MidEvent, App().awards, -1); }},
        {"columns and size", [] { CheckShown<AwardLayoutDialog>(nullptr, App().awards[0]); }},
        {"award lists", [] { CheckShown<AwardListsDialog>(nullptr, App().awards, 0); }},
        {"list picker", [] { CheckShown<AwardListPickerDialog>(nullptr, App().participants); }},
        {"winning order",
         [] {
             const EntryList white{MakeEntry(QStringLiteral("张三"))};
             CheckShown<WinOrderDialog>(nullptr, white, 0);
         }},
        {"chance factor", [] { CheckShown<ChanceFactorDialog>(nullptr, 2); }},
        {"list tutorial", [] { CheckModal("awardListsTutorialDialog", [] { ShowAwardListsTutorial(nullptr); }); }},
        {"quick pick", [] { CheckModal("quickPickHelpDialog", [] { ShowQuickPickHelp(nullptr); }); }},
        {"participants", [] { CheckShown<ParticipantDialog>(nullptr); }},
        {"text import", [] { CheckShown<TextImportDialog>(nullptr, settings, entries, false); }},
        {"text import midway", [] { CheckShown<TextImportDialog>(nullptr, settings, entries, true); }},
        {"column alignment", [] { CheckShown<AlignDialog>(nullptr, settings, false); }},
        {"column alignment midway", [] { CheckShown<AlignDialog>(nullptr, settings, true); }},
        {"one column",
         [] {
             // The column-mode dialog opens through `EditRow` on an `AlignDialog` that has
             // `alignColumnsCheck` set. `align` stays alive and shown for the whole modal run.
             AlignDialog align(nullptr, settings, false);
             align.findChild<QCheckBox*>("alignColumnsCheck")->setChecked(true);
             align.show();
             CheckModal(QStringLiteral("columnModeDialog"), [&] { align.EditRow(); });
         }},
        {"numbers", [] { CheckShown<NumberDialog>(nullptr, settings, entries, false); }},
        {"numbers midway", [] { CheckShown<NumberDialog>(nullptr, settings, entries, true); }},
        {"photo import", [] { CheckShown<PhotoImportDialog>(nullptr, settings, entries, false); }},
        {"photo import midway", [] { CheckShown<PhotoImportDialog>(nullptr, settings, entries, true); }},
        {"photo import progress",
         [] {
             // A default-constructed worker, given to the progress dialog with the count 12.
             ImportWorker<PhotoImportResult> worker;
             CheckShown<PhotoProgressDialog>(nullptr, worker, 12);
         }},
        {"unlucky numbers",
         [] {
             NumberDialog numbers(nullptr, settings, entries, false);
             numbers.show();
             CheckModal(QStringLiteral("numberFilterDialog"), [&] { numbers.Filter(); });
         }},
        {"dropped duplicates", [lines] { CheckModal("droppedDuplicatesDialog", [&] { ShowDroppedDuplicates(nullptr, lines); }); }},
        {"dropped numbers",
         [lines] { CheckModal("droppedNumbersDialog", [&] { ShowDroppedDuplicates(nullptr, lines, "droppedNumbersDialog"); }); }},
        {"overlong entries",
         [lines] { CheckModal("overlongEntriesDialog", [&] { ShowOverlongEntries(nullptr, lines, "舞台上的名单", false, true); }); }},
        {"rejected lines", [lines] { CheckModal("rejectedLinesDialog", [&] { ShowRejectedLines(nullptr, lines, 2); }); }},
        {"explanation", [] { CheckModal("awardMidEventChangesDialog", [] { ShowExplanation(nullptr, "awardMidEventChangesDialog", "说明", "正文"); }); }},
        {"titles", [] { CheckModal("dialog265", [] { RunTitlesDialog(nullptr, kMainScreen, {}); }); }},
        {"rolling area", [] { CheckModal("dialog268", [] { RunRollingAreaDialog(nullptr, {}); }); }},
        {"other areas", [] { CheckModal("dialog338", [] { RunOtherAreasDialog(nullptr, {}); }); }},
        {"frame",
         [] { CheckModal("dialog438", [] { RunFrameDialog(nullptr, App().mainScreen.base, QSize(1366, 768), {}); }); }},
        {"rolling alignment",
         [] {
             TextAlign align{};
             CheckModal("dialog412", [&] { AlignmentDialog(nullptr, kAlignRollingDialog, align); });
         }},
        {"rounded border",
         [] {
             RoundedBorder border{1, 5, 0, 5, 1, 20};
             CheckModal("dialog476", [&] { RoundedBorderDialog(nullptr, kBorderPhotoDialog, border, 1, 20); });
         }},
        {"import progress",
         [] { CheckShown<ImportProgressDialog>(nullptr, "textImportProgressDialog", [] { return false; }, [] { return 40; }, [] {}); }},
        {"anti-mis-press", [] { CheckShown<AntiMisPressDialog>(nullptr); }},
        {"quota", [] { CheckModal("quotaAboveParticipantsDialog", [] { AskQuotaDialog(nullptr); }); }},
        {"unlock first",
         [] { CheckShown<CountdownPrompt>(nullptr, 441, "防误按", "请先解锁：", "按 Ctrl+G", true, 60000); }},
        {"roll too short",
         [] { CheckShown<CountdownPrompt>(nullptr, 440, "防误按", "防误按：", "每次至少滚动 5 秒", true, 60000); }},
        {"all drawn",  // only text: it closes itself or on Esc
         [] {
             // Built with the same arguments as the prompts above except `false` in place of
             // `true`. It is checked with `hasControls` false because it holds only text.
             CountdownPrompt prompt(nullptr, 447, "提 示", "播放中奖名单：", "请按相应快捷键", false, 60000);
             prompt.show();
             CheckDialog(&prompt, false);
         }},
    };
}


// --- check boxes and radio buttons, changed as a screen reader does ----------

// Hands the open dialog to the test, which changes one control.
using Change = std::function<void(QDialog*)>;
// Opens a dialog on the current program, calls change while it is open, ends
// it the way its OK does, and returns what the dialog handed back beyond
// App()'s records and files (a struct it filled, a file it wrote, a dialog it opened).
using Opening = std::function<QString(const Change&)>;

// Prefers the dialog's own okButton so its click handler runs as it does for the operator. Dialogs
// without one are accepted directly.
void PressOk(QDialog* dialog) {
    if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("okButton"))) ok->click();
    else dialog->accept();
}

// Runs a dialog that exists only inside its own exec().
QString Modal(const QString& name, const Change& change, const std::function<void()>& open) {
    // Returns an empty string when the dialog opened, or a message naming it. That string becomes
    // part of what the opening hands back, so a dialog that failed to open shows up as a
    // difference.
    ModalScript script;
    script.on(name, [&](QDialog* d) {
        change(d);
        PressOk(d);
        if (d->isVisible()) d->done(QDialog::Rejected);  // OK kept it open (a print dialog cancelled)
    });
    open();
    return script.finished() ? QString() : name + " never opened";
}

template <class Dialog, class... Args>
QString Shown(const Change& change, Args&&... args) {
    Dialog dialog(std::forward<Args>(args)...);
    dialog.show();
    change(&dialog);
    PressOk(&dialog);
    return QString::number(dialog.result());
}

template <class Record>
QString Bytes(const Record& record) {
    // Only trivially copyable records are hashed as raw bytes. The first 12 hex digits of the MD5
    // are enough to tell two runs apart.
    static_assert(std::is_trivially_copyable_v<Record>);
    const QByteArray bytes(reinterpret_cast<const char*>(&record), sizeof record);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(12));
}

QString Bytes(const EntryList& list) {
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Hashes each entry's bytes in list order, so reordered entries give a different digest.
    for (const ParticipantEntry& e : list) hash.addData(QByteArrayView(reinterpret_cast<const char*>(&e), sizeof e));
    return QString::fromLatin1(hash.result().toHex().left(12));
}

// What the program keeps after the dialog: App()'s records and every file of
// the data folder, each as a short digest so a difference names its record.
QString Records() {
    const Application& app = App();
    const ListSettings& l = app.listSettings;
    QStringList lines{
        QStringLiteral("list settings %1 %2 %3 %4 %5 %6")
            .arg(l.photoMode)
            .arg(l.alignColumns)
            .arg(Bytes(l.columnAlign))
            .arg(FixedText(l.tabReplacement))
            .arg(l.numberList)
            .arg(l.columnCount),
        "participants " + Bytes(app.participants),
        "anti-mis-press " + Bytes(app.antiMisPress),
        "projection " + Bytes(app.projection),
        "main screen " + Bytes(app.mainScreen),
        "play winners " + Bytes(app.playWinnersScreen),
        "play participants " + Bytes(app.playParticipantsScreen),
        "sound " + Bytes(app.sound),
    };
    // One line per award in order, with its name, its white-only flag and digests of its three
    // lists.
    for (const Award& a : app.awards)
        lines << QStringLiteral("award %1: white only %2, lists %3 %4 %5")
                     .arg(FixedText(a.name))
                     .arg(a.whiteOnly)
                     .arg(Bytes(a.whiteList), Bytes(a.blackList), Bytes(a.chanceList));
    // Export choices live outside `App()`, so they are added to the record separately.
    const ExportChoices& c = CurrentExportChoices();
    lines << QStringLiteral("export choices %1 %2 %3").arg(c.includeAbandoned).arg(c.includeRemaining).arg(c.asXlsx);
    // Every file under the data folder, including subfolders, is hashed. A file that cannot be
    // opened hashes as the text "unreadable", so it still gets a line.
    QDirIterator files(app.paths.data, QDir::Files, QDirIterator::Subdirectories);
    QStringList found;
    while (files.hasNext()) {
        QFile file(files.next());
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
        found << QDir(app.paths.data).relativeFilePath(file.fileName()) + ' ' +
                     QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().left(12));
    }
    // Sorted so the same files give the same text whatever order the directory walk returns them
    // in.
    found.sort();
    return (lines + found).join(u'\n');
}

// Every control as the operator sees it; withChecks false leaves out which
// buttons are checked, keeping what their state did to the rest.
QString DialogState(QDialog* dialog, bool withChecks) {
    QStringList lines;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        // Same filter as `CheckDialog`: child windows and parts of composite controls are left
        // out.
        if (w->isWindow() || InsideCompositeControl(w, dialog)) continue;
        QString line = QString::fromLatin1(w->metaObject()->className()) + ' ' + w->objectName();
        if (!w->isEnabled()) line += QStringLiteral(" disabled");
        if (!w->isVisibleTo(dialog)) line += QStringLiteral(" hidden");
        // Buttons are tested first, so a check box or radio button is listed with its text and,
        // when asked, its checked mark.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            line += " \"" + b->text() + '"';
            if (withChecks && b->isChecked()) line += QStringLiteral(" checked");
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            line += " \"" + label->text() + '"';
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            line += " \"" + edit->text() + '"';
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
            line += " \"" + text->toPlainText() + '"';
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            line += " \"" + combo->currentText() + '"';
        } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
            line += ' ' + QString::number(slider->value());
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            const QAbstractItemModel* m = view->model();
            line += QStringLiteral(" %1 rows, current %2").arg(m->rowCount()).arg(view->currentIndex().row());
            for (int c = 0; c < m->columnCount(); ++c) line += " [" + m->headerData(c, Qt::Horizontal).toString() + ']';
            for (int r = 0; r < std::min(m->rowCount(), 3); ++r) line += " \"" + m->index(r, m->columnCount() - 1).data().toString() + '"';
        }
        lines << line;
    }
    return lines.join(u'\n');
}

bool Exclusive(const QAbstractButton* b) {
    // A button in a QButtonGroup follows that group's exclusivity; any other button follows its
    // own `autoExclusive` setting.
    return b->group() ? b->group()->exclusive() : b->autoExclusive();
}

// Radio buttons that exclude each other must show one choice: with none
// checked the dialog reads as if nothing were chosen, while OK saves a choice.
QStringList GroupsWithoutChoice(QDialog* dialog) {
    QMap<const QObject*, QStringList> groups;
    QSet<const QObject*> chosen;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        if (!qobject_cast<QRadioButton*>(b) || !Exclusive(b)) continue;
        // Buttons without a QButtonGroup are grouped by parent widget, the same grouping
        // `autoExclusive` uses.
        const QObject* group = b->group() ? static_cast<const QObject*>(b->group()) : b->parent();
        groups[group] << b->objectName();
        if (b->isChecked()) chosen << group;
    }
    QStringList faults;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        if (!chosen.contains(it.key())) faults << it.value().join(u' ');
    return faults;
}

// The check boxes and radio buttons the operator can change now: enabled,
// shown, and not the checked button of an exclusive group (which stays checked).
QList<QAbstractButton*> Changeable(QDialog* dialog) {
    QList<QAbstractButton*> found;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->isCheckable() && !b->isWindow() && !InsideCompositeControl(b, dialog) && b->isEnabled() &&
            b->isVisibleTo(dialog) && !(b->isChecked() && Exclusive(b)))
            found << b;
    return found;
}

// What a screen reader's toggle does: no click, no mouse, no key.
QString ToggleAsScreenReader(QAbstractButton* button) {
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(button);
    QAccessibleActionInterface* actions = control ? control->actionInterface() : nullptr;
    // Returns the reason as text rather than failing at once, so the caller can gather every
    // refusal into one report.
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::toggleAction()))
        return QStringLiteral("offers no toggle action");
    actions->doAction(QAccessibleActionInterface::toggleAction());
    return {};
}

// `shown` and `effects` are taken while the dialog is open, `messages` from the responder, and
// `saved` after the dialog ends.
struct Outcome {
    QString shown;    // right after the change
    QString effects;  // the same, without the checked marks
    QStringList messages;
    QString saved;    // after OK
};

// The lines of a that b does not have, for a message that says what differs.
QString Missing(const QString& a, const QString& b) {
    // Line membership only: a line counts as present if it appears anywhere in `b`, whatever the
    // count or order.
    const QStringList theirs = b.split(u'\n');
    QStringList only;
    for (const QString& line : a.split(u'\n'))
        if (!theirs.contains(line)) only << line;
    return only.join(QStringLiteral(" | "));
}

// Compares `shown` with the checked marks included, so a toggle must also leave the checked marks
// as a click does. Returns an empty string when click and toggle agree on all three.
QString Differences(const Outcome& clicked, const Outcome& toggled) {
    QStringList faults;
    if (toggled.shown != clicked.shown)
        faults << "shows " + Missing(toggled.shown, clicked.shown) + " where a click shows " +
                      Missing(clicked.shown, toggled.shown);
    if (toggled.messages != clicked.messages)
        faults << "says [" + toggled.messages.join(QStringLiteral(" / ")) + "] where a click says [" +
                      clicked.messages.join(QStringLiteral(" / ")) + ']';
    if (toggled.saved != clicked.saved)
        faults << "keeps " + Missing(toggled.saved, clicked.saved) + " where a click keeps " +
                      Missing(clicked.saved, toggled.saved);
    return faults.join(QStringLiteral("; "));
}

// The dialogs with check boxes or radio buttons, each on a program filled by
// the test's init(); setting up what the row needs is part of the opening.
QList<std::pair<const char*, Opening>> Toggleable() {
    // Replaces the list settings, awards and draw state with a fixture of the given kind, and
    // marks the event started.
    const auto install = [](exportfix::Kind kind) {
        const exportfix::Lists lists = exportfix::Make(kind);
        App().listSettings = lists.settings;
        App().awards = lists.awards;
        App().draw = CopyDrawState(lists.state);
        App().eventStarted = 1;
    };
    return {
        {"anti-mis-press", [](const Change& c) { return Shown<AntiMisPressDialog>(c, nullptr); }},
        {"award lists",
         [](const Change& c) {
             App().awards[0].whiteList = {App().participants[0]};  // "只滚动白名单" needs one
             return Shown<AwardListsDialog>(c, nullptr, App().awards, 0);
         }},
        {"participants", [](const Change& c) { return Shown<ParticipantDialog>(c, nullptr); }},
        // With no list the mode may change, and 重新导入 opens that mode's import.
        {"participants 290, no list",
         [](const Change& c) {
             // Leaves the program with no participants, as the row's name says.
             App().participants.clear();
             QString opened;
             const QString result = Shown<ParticipantDialog>(
                        [&](QDialog* d) {
                            c(d);
                            ModalScript script;
                            // Catches whichever dialog opens next, records its object name and
                            // rejects it. The reimport click then returns to the participant
                            // dialog, which `Shown` goes on to close with OK.
                            script.onNext<QDialog>([&](QDialog* import) {
                                opened = import->objectName();
                                import->reject();
                            });
                            ControlNamed<QPushButton>(d, "reimportButton")->click();
                        },
                        nullptr);
             return result + " reimport opened " + opened;
         }},
        {"column alignment",
         [](const Change& c) {
             // Works on a copy, so the dialog's edits appear only in `s`. `s` is then folded into
             // the handed-back text.
             ListSettings s = App().listSettings;
             const QString result = Shown<AlignDialog>(c, nullptr, s, false);
             return result + QStringLiteral(" align %1 ").arg(s.alignColumns) + Bytes(s.columnAlign);
         }},
        {"one column",
         [](const Change& c) {
             ListSettings s = App().listSettings;
             AlignDialog align(nullptr, s, false);
             align.findChild<QCheckBox*>("alignColumnsCheck")->setChecked(true);
             align.show();
             const QString result = Modal(QStringLiteral("columnModeDialog"), c, [&] { align.EditRow(); });
             // The align dialog is accepted after the column-mode dialog ends, and before `s` is
             // read.
             align.accept();
             return result + Bytes(s.columnAlign);
         }},
        {"numbers",
         [](const Change& c) {
             ListSettings s = App().listSettings;
             EntryList e;
             NumberDialog numbers(nullptr, s, e, false);
             numbers.show();
             c(&numbers);
             // Generating after the change makes the change visible in the numbers themselves. The
             // first 12 lines are returned.
             ControlNamed<QPushButton>(&numbers, "generateNumbersButton")->click();  // 生 成
             return numbers.Lines().mid(0, 12).join(u' ');
         }},
        {"unlucky numbers",
         [](const Change& c) {
             ListSettings s = App().listSettings;
             EntryList e;
             NumberDialog numbers(nullptr, s, e, false);
             numbers.show();
             // Numbers are generated before filtering, so the filter has lines to remove.
             ControlNamed<QPushButton>(&numbers, "generateNumbersButton")->click();
             const QString result = Modal(
                 QStringLiteral("numberFilterDialog"),
                 [&](QDialog* d) {
                     // The filter text is set before the change under test, so every opening
                     // filters the same text.
                     ControlNamed<QLineEdit>(d, "filterTextEdit")->setText(QStringLiteral("4"));
                     c(d);
                 },
                 [&] { numbers.Filter(); });
             // The number of lines left after the filter shows what the toggled control did.
             return result + QString::number(numbers.Lines().size());
         }},
        {"titles",
         [](const Change& c) { return Modal("dialog265", c, [] { RunTitlesDialog(nullptr, kMainScreen, {}); }); }},
        {"rolling area",
         [](const Change& c) {
             const QString result = Modal("dialog268", c, [] { RunRollingAreaDialog(nullptr, {}); });
             // `ShowRecordFingerprint()` is added to the text, so a change it reflects after OK
             // counts as saved.
             return result + QString::number(ShowRecordFingerprint());
         }},
        {"other areas", [](const Change& c) { return Modal("dialog338", c, [] { RunOtherAreasDialog(nullptr, {}); }); }},
        {"frame",
         [](const Change& c) {
             return Modal("dialog438", c, [] { RunFrameDialog(nullptr, App().mainScreen.base, QSize(1366, 768), {}); });
         }},
        {"rolling alignment",
         [](const Change& c) {
             TextAlign align{};
             const QString result =
                 Modal("dialog412", c, [&] { AlignmentDialog(nullptr, kAlignRollingDialog, align); });
             return result + Bytes(align);
         }},
        {"rounded border",
         [](const Change& c) {
             RoundedBorder border{1, 5, 0, 5, 1, 20};
             const QString result =
                 Modal("dialog476", c, [&] { RoundedBorderDialog(nullptr, kBorderPhotoDialog, border, 1, 20); });
             return result + Bytes(border);
         }},
        {"font",
         [](const Change& c) {
             FontStyle style = App().mainScreen.base.titleStyle;
             const QString result = Modal("fontDialog", c, [&] { FontDialog(nullptr, style); });
             return result + Bytes(style);
         }},
        {"play winners", [](const Change& c) { return Shown<PlayAreaDialog>(c, nullptr, kPlayWinnersScreen, nullptr); }},
        {"play participants",
         [](const Change& c) { return Shown<PlayAreaDialog>(c, nullptr, kPlayParticipantsScreen, nullptr); }},
        {"logo", [](const Change& c) { return Shown<PictureDialog>(c, nullptr, PictureKind::Logo, kMainScreen); }},
        {"sound", [](const Change& c) { return Shown<SoundSettingsDialog>(c, nullptr); }},
        {"sound device",
         [](const Change& c) {
             DeviceDialog devices(kDefaultSoundDevice);
             devices.show();
             c(&devices);
             PressOk(&devices);
             return devices.chosen();
         }},
        {"print",
         [install](const Change& c) {
             install(exportfix::Kind::Photos);  // the photo choices are open in photo mode only
             // Replaces the print dialog with one that returns Rejected at once. The runner is
             // reset to empty afterwards so later rows are not affected.
             SetPrintDialogRunner([](QWidget*, QPrinter&) { return int(QDialog::Rejected); });
             const QString result = Modal("printDialog", c, [] { ShowPrintDialog(nullptr, App().draw); });
             SetPrintDialogRunner({});
             return result;
         }},
        {"results export",
         [install](const Change& c) {
             install(exportfix::Kind::Plain);
             // An empty save path here, so the export choices are what the comparison sees.
             SetNextSavePath(QString());  // cancelled: the choices are what counts
             return Shown<ResultsExportDialog>(c, nullptr, App().draw);
         }},
        {"list export",
         [](const Change& c) {
             const QString path = App().paths.programFolder + QStringLiteral("/名单");
             SetNextSavePath(path);
             const QString result = Modal("listExportDialog", c, [] {
                 ExportParticipants(nullptr, App().listSettings, App().participants);
             });
             QFile written(path);
             // The first two bytes of the written file in hex, or "nothing" when no file was
             // written.
             return result + QString::fromLatin1(written.open(QIODevice::ReadOnly) ? written.read(2).toHex() : "nothing");
         }},
        {"second screen help",
         [](const Change& c) {
             SecondScreenHelpDialog help(nullptr, true);
             help.show();
             c(&help);
             PressOk(&help);
             // The help dialog's `noMorePopup` value after OK is what it hands back.
             return QString::number(help.noMorePopup());
         }},
    };
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<StageRecorder> stage_;

private slots:
    void initTestCase() { RegisterEmbeddedFont(); }
    void init() {
        program_ = std::make_unique<TempProgram>();
        stage_ = std::make_unique<StageRecorder>();
        // Twelve participants and two awards, the same fresh start for every row and every
        // opening.
        Fill(12, {{QStringLiteral("一等奖"), 2, 1}, {QStringLiteral("二等奖"), 3, 3}});
    }
    void cleanup() {
        stage_.reset();
        program_.reset();
    }

    // Some controls show only during an event, so each dialog is opened in both states.
    void walkedAsAScreenReader_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("event");
        // Two rows per opener, one before the event and one during it.
        for (const auto& [name, open] : Openers()) {
            QTest::addRow("%s", name) << QString::fromUtf8(name) << false;
            QTest::addRow("%s, event", name) << QString::fromUtf8(name) << true;
        }
    }
    void walkedAsAScreenReader() {
        QFETCH(QString, dialog);
        QFETCH(bool, event);
        MessageResponder messages(MessageResponder::AnswerDefault);
        if (event) {
            StartEvent();
            QVERIFY(App().eventStarted);
        }
        // Copied after any event start, so the list dialogs see the state the row asks for.
        settings = App().listSettings;
        entries = App().participants;
        // Runs only the opener whose name matches the row.
        for (const auto& [name, open] : Openers())
            if (dialog == QString::fromUtf8(name)) open();
    }

    // Each check box and radio button, checked or unchecked through its toggle
    // action, must change what the dialog shows, says and saves as a click does;
    // the click must change something, or the comparison would prove nothing.
    // Each set of radio buttons opens with one of them checked.
    void toggledAsAScreenReader_data() {
        QTest::addColumn<QString>("dialog");
        for (const auto& [name, open] : Toggleable()) QTest::addRow("%s", name) << QString::fromUtf8(name);
    }
    void toggledAsAScreenReader() {
        QFETCH(QString, dialog);
        Opening open;
        for (const auto& [name, opening] : Toggleable())
            if (dialog == QString::fromUtf8(name)) open = opening;
        QStringList names, noChoice;
        // The first opening makes no change. It collects the names of the buttons that can change
        // and the radio groups with no choice, and its outcome is the baseline.
        const Outcome untouched = Open(open, [&](QDialog* d) {
            for (QAbstractButton* b : Changeable(d)) names << b->objectName();
            noChoice = GroupsWithoutChoice(d);
        });
        QVERIFY2(!names.isEmpty(), "no check box or radio button to change");
        QVERIFY2(noChoice.isEmpty(), qPrintable("radio buttons with none checked: " + noChoice.join(QStringLiteral(", "))));
        // Each button is found again by object name in later openings, so every name must be
        // non-empty and unique.
        QVERIFY2(!names.contains(QString()) && QSet<QString>(names.begin(), names.end()).size() == names.size(),
                 qPrintable("controls without a name of their own: " + names.join(u' ')));
        QStringList faults;
        for (const QString& name : names) {
            // Looked up afresh in each dialog, because every opening builds a new dialog on a new
            // program.
            const auto control = [&](QDialog* d) { return d->findChild<QAbstractButton*>(name); };
            const Outcome clicked = Open(open, [&](QDialog* d) { control(d)->click(); });
            QString refused;
            // A separate opening from the click, so neither change carries over into the other's
            // outcome.
            const Outcome toggled = Open(open, [&](QDialog* d) { refused = ToggleAsScreenReader(control(d)); });
            if (!refused.isEmpty()) faults << name + ' ' + refused;
            // Uses `effects`, not `shown`, because a click always changes the button's own checked
            // mark. Only a change elsewhere, in the messages or in what was saved, counts.
            if (clicked.effects == untouched.effects && clicked.messages == untouched.messages &&
                clicked.saved == untouched.saved)
                faults << name + " changes nothing, even clicked";
            if (const QString differs = Differences(clicked, toggled); !differs.isEmpty())
                faults << name + ", toggled, " + differs;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

private:
    // One opening of the dialog on a fresh program, with change applied.
    Outcome Open(const Opening& open, const Change& change) {
        // `cleanup` then `init` gives a fresh program for each opening. Export choices and print
        // state live outside `App()` and are reset by hand so earlier openings cannot leak into
        // this one.
        cleanup();
        init();
        CurrentExportChoices() = ExportChoices{};
        ResetPrintState();
        Outcome outcome;
        {
            // Scoped to this opening, so `texts()` lists only the messages this dialog caused.
            MessageResponder messages(MessageResponder::AnswerDefault);
            const QString handed = open([&](QDialog* d) {
                change(d);
                // Both states are taken right after the change and before OK ends the dialog.
                outcome.shown = DialogState(d, true);
                outcome.effects = DialogState(d, false);
            });
            // The text the opening handed back comes first, then the program's records, so a
            // difference in either shows up in `saved`.
            outcome.saved = handed + u'\n' + Records();
            outcome.messages = messages.texts();
        }
        // Reset again after the opening, so print state does not carry into the next test.
        ResetPrintState();
        return outcome;
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
