// The help menu's pages: the shortcut-key table made from the key tables
// (every binding in it, nothing else), and each help command opening its
// dialog with named controls. With LOTIX_SNAPSHOT_DIR set the four dialogs
// are written there as PNGs.
#include <QtTest>

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QTableWidget>
#include <QTextBrowser>

#include <memory>

#include "model/commands.h"
#include "shell/dispatch_ui.h"
#include "shell/help_ui.h"
#include "shell/keymap.h"
#include "shell/shortcut_table.h"
#include "shell/stage_window_ui.h"
#include "support/controls.h"
#include "support/modal_script.h"
#include "support/temp_program.h"

// Lets Qt::KeyboardModifiers serve as a QTest column type in keyTexts_data and be read back with
// QFETCH in keyTexts.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// Pairs each place shown in the shortcut table with the stage screen and edit-mode flag that the
// key functions take. Edit mode is the main screen with the flag set.
struct Place {
    KeyPlace place;
    StageScreen screen;
    bool editMode;
};
// KeyPlace::Anywhere has no entry here, because no stage screen handles it; everyRowIsTrue deals
// with it before it searches this table.
constexpr Place kPlaces[] = {
    {KeyPlace::Main, StageScreen::Main, false},
    {KeyPlace::PlayWinners, StageScreen::PlayWinners, false},
    {KeyPlace::PlayParticipants, StageScreen::PlayParticipants, false},
    {KeyPlace::EditMode, StageScreen::Main, true},
};

// Matches on place, key, modifiers and command together. The same key can therefore sit on
// different rows when its command differs, as with the presenter keys before and during an event.
bool Holds(const ShortcutRow& row, const KeyBinding& key, KeyPlace place) {
    for (const ShortcutEntry& e : row.entries)
        if (e.place == place && e.binding.key == key.key && e.binding.mods == key.mods &&
            e.binding.command == key.command)
            return true;
    return false;
}

// The row that lists this key doing this in this place, checked as the operator reads it.
void CheckListed(const std::vector<ShortcutRow>& rows, const KeyBinding& key, KeyPlace place) {
    // Uses the same KeyText the table is built from, so the check compares the text an operator
    // reads, such as Ctrl+D.
    const QString keyText = KeyText(key.key, key.mods);
    int found = 0;
    for (const ShortcutRow& row : rows) {
        if (!Holds(row, key, place)) continue;
        ++found;
        // The keys are split on " / " and compared whole, so F5 does not count as found inside
        // Shift+F5.
        QVERIFY2(row.keys.split(QStringLiteral(" / ")).contains(keyText), qPrintable(row.keys + " lacks " + keyText));
        QVERIFY2(!row.action.isEmpty(), qPrintable(keyText + " has no words"));
        QCOMPARE(row.action, CommandAction(key.command));
        // Places are joined with the ideographic comma, so each place must appear as a whole name.
        QVERIFY2(row.places.split(QStringLiteral("、")).contains(PlaceName(place)),
                 qPrintable(row.places + " lacks " + PlaceName(place)));
    }
    // The check counts every match instead of stopping at the first one: 0 means the binding is
    // missing, and 2 or more means it is listed twice. The failure message gives the count.
    QVERIFY2(found == 1, qPrintable(QStringLiteral("%1 (command %2) in %3 rows").arg(keyText).arg(key.command).arg(found)));
}

// Every focusable control is spoken by a name.
void CheckNamed(QWidget* dialog) {
    // findChildren returns every descendant, not just direct children. Hidden widgets and widgets
    // that take no focus are skipped, since keyboard users never land on them.
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus || !w->isVisible()) continue;
        // The accessible name is what a screen reader speaks; the failure message names the widget
        // by class and object name.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        QVERIFY(a);
        QVERIFY2(!a->text(QAccessible::Name).isEmpty(),
                 qPrintable(QStringLiteral("%1 %2 has no name").arg(w->metaObject()->className(), w->objectName())));
    }
}

void Snapshot(QWidget* dialog, const QString& name) {
    // The grab runs whether or not the environment variable is set, so every run at least checks
    // that the dialog renders. Writing the file happens only when a directory is given.
    const QPixmap shot = dialog->grab();
    QVERIFY(!shot.isNull());
    if (const QString dir = qEnvironmentVariable("LOTIX_SNAPSHOT_DIR"); !dir.isEmpty()) {
        // mkpath also creates missing parent directories and succeeds when the directory already
        // exists. Its result is not checked; a failed save below reports the problem instead.
        QDir().mkpath(dir);
        QVERIFY(shot.save(dir + "/" + name + ".png"));
    }
}

// Precondition: control 1001 of the dialog must be a text browser. The shortcut-table case has a
// table under that id and an empty mustSay, so it never reaches this function.
QString PageText(QDialog* d) { return ControlById<QTextBrowser>(d, 1001)->toPlainText(); }

}  // namespace

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    // Each binding of each table, and each presenter key with what it sends
    // before and during an event, is on exactly one row that says so.
    void everyBindingIsListed() {
        // Checks this direction: every binding the key functions know must appear on exactly one
        // row.
        const std::vector<ShortcutRow> rows = ShortcutRows();
        for (const Place& p : kPlaces)
            for (const KeyBinding& key : AcceleratorBindings(p.screen, p.editMode)) CheckListed(rows, key, p.place);
        for (const Place& p : kPlaces) {
            // Edit mode is skipped here, because there a presenter key only brings up the
            // edit-mode notice and sends no command.
            if (p.editMode) continue;
            for (bool eventStarted : {false, true}) {
                const int command = PresenterCommand(eventStarted, p.screen);
                // PresenterCommand returns 0 when the presenter keys send nothing, for example on
                // the winners screen before an event, so there is nothing to list.
                if (command == 0) continue;
                for (KeyBinding key : PresenterKeys()) {
                    // The loop takes `key` by value, so overwriting its command with the
                    // state-dependent one leaves PresenterKeys() untouched.
                    key.command = command;
                    CheckListed(rows, key, p.place);
                }
            }
        }
        // The global hot key appears in no accelerator table, so it is checked by hand under
        // KeyPlace::Anywhere.
        CheckListed(rows, {Qt::Key_2, Qt::ShiftModifier | Qt::AltModifier, kCmdLeaveSecondScreenKey},
                    KeyPlace::Anywhere);
    }

    // The other way round: every key of a row, pressed in every place of the
    // row, does what the row says (the stage's own key rule decides), and
    // the row shows exactly its entries.
    void everyRowIsTrue() {
        const std::vector<ShortcutRow> rows = ShortcutRows();
        QVERIFY(!rows.empty());
        for (const ShortcutRow& row : rows) {
            QStringList keys, places;
            for (const ShortcutEntry& e : row.entries) {
                const KeyBinding& k = e.binding;
                QCOMPARE(CommandAction(k.command), row.action);
                // Keys are collected in first-seen order without duplicates, because the
                // comparison against row.keys below also checks their order.
                if (!keys.contains(KeyText(k.key, k.mods))) keys << KeyText(k.key, k.mods);
                if (!places.contains(PlaceName(e.place))) places << PlaceName(e.place);
                if (e.place == KeyPlace::Anywhere) {
                    // The global hot key: grabbed from the system, unknown to the stage.
                    QCOMPARE(k.command, int(kCmdLeaveSecondScreenKey));
                    // Every accelerator table must return 0 for the hot key, so the stage never
                    // acts on it itself.
                    for (const Place& p : kPlaces) QCOMPARE(AcceleratorCommand(p.screen, p.editMode, k.key, k.mods), 0);
                    continue;
                }
                // Maps the entry's place back to the screen and edit-mode flag to press the key
                // with.
                const Place& p = *std::find_if(std::begin(kPlaces), std::end(kPlaces),
                                               [&](const Place& q) { return q.place == e.place; });
                bool sent = false;
                // An entry holds if a fresh, non-repeated press sends the command in either event
                // state, because some rows apply only before or only during an event.
                for (bool eventStarted : {false, true}) {
                    const StageKeyDecision d = DecideStageKey(p.screen, p.editMode, eventStarted, k.key, k.mods, false);
                    sent = sent || (d.kind == StageKeyDecision::Command && d.command == k.command);
                }
                QVERIFY2(sent, qPrintable(row.keys + " in " + PlaceName(e.place) + " does not " + row.action));
            }
            // The keys must be equal and in the same order, so each entry's key is shown once, in
            // entry order, and nothing else is shown.
            QCOMPARE(row.keys.split(QStringLiteral(" / ")), keys);
            QStringList shown = row.places.split(QStringLiteral("、"));
            // Places are compared as sets by sorting both lists, so the displayed order of places
            // is left free.
            shown.sort();
            places.sort();
            QCOMPARE(shown, places);
        }
    }

    // PresenterKeys() names every key IsPresenterKey takes (Ctrl or Shift
    // held with Space does not matter, so the key is what counts).
    void presenterKeysAreComplete() {
        const std::vector<KeyBinding> keys = PresenterKeys();
        // This is the first direction: each listed key must really be accepted, with exactly the
        // modifiers it is listed with.
        for (const KeyBinding& k : keys) QVERIFY(IsPresenterKey(k.key, k.mods));
        const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                              Qt::ControlModifier | Qt::ShiftModifier, Qt::MetaModifier};
        auto listed = [&](int key) {
            return std::any_of(keys.begin(), keys.end(), [&](const KeyBinding& k) { return k.key == key; });
        };
        // Two ranges of Qt key codes: printable ASCII from Space through tilde, and Qt's special
        // keys from Escape through F35, which include the arrows, paging keys, Home/End and every
        // function key.
        const std::pair<int, int> ranges[] = {{Qt::Key_Space, Qt::Key_AsciiTilde}, {Qt::Key_Escape, Qt::Key_F35}};
        for (auto [first, last] : ranges)
            for (int k = first; k <= last; ++k)
                for (auto m : mods) QVERIFY2(!IsPresenterKey(k, m) || listed(k), qPrintable(KeyText(k, m)));
    }

    // Examples of the key text format: modifiers come before the key, Ctrl before Alt and Shift
    // before Alt. Some keys get names of their own (Space, Page Down and Escape shown as Esc), and
    // Asterisk stays as the plain character.
    void keyTexts_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<QString>("text");
        QTest::newRow("ctrl alt") << int(Qt::Key_C) << (Qt::ControlModifier | Qt::AltModifier) << "Ctrl+Alt+C";
        QTest::newRow("hot key") << int(Qt::Key_2) << (Qt::ShiftModifier | Qt::AltModifier) << "Shift+Alt+2";
        QTest::newRow("space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << "空格";
        QTest::newRow("page down") << int(Qt::Key_PageDown) << Qt::KeyboardModifiers() << "下翻页";
        QTest::newRow("clicker") << int(Qt::Key_F5) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "Shift+F5";
        QTest::newRow("escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << "Esc";
        QTest::newRow("asterisk") << int(Qt::Key_Asterisk) << Qt::KeyboardModifiers() << "*";
    }
    void keyTexts() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(QString, text);
        QCOMPARE(KeyText(key, mods), text);
    }

    // A few lines as an operator looks them up.
    void linesAnOperatorLooksFor() {
        const std::vector<ShortcutRow> rows = ShortcutRows();
        // Looks up the row whose whole key text is equal. The pointer it returns points into
        // `rows` and is valid only while `rows` is alive.
        auto find = [&](const QString& keys) -> const ShortcutRow* {
            for (const ShortcutRow& r : rows)
                if (r.keys == keys) return &r;
            return nullptr;
        };
        // For example, the five presenter keys that start the event all sit on a single row, for
        // the main screen only, with the before-the-event action.
        const ShortcutRow* draw = find(QStringLiteral("空格 / 下翻页 / ↓ / F5 / Shift+F5"));
        QVERIFY(draw);
        QCOMPARE(draw->places, QStringLiteral("主界面"));
        QCOMPARE(draw->action, QStringLiteral("开始抽奖活动 (活动开始前)"));
        const ShortcutRow* back = find(QStringLiteral("Esc / 上翻页 / ↑"));
        QVERIFY(back);
        QCOMPARE(back->action, QStringLiteral("返回主界面"));
        QCOMPARE(back->places, QStringLiteral("播放中奖名单、播放参选名单"));
        const ShortcutRow* exportKey = find(QStringLiteral("Ctrl+D"));
        QVERIFY(exportKey);
        QCOMPARE(exportKey->places, QStringLiteral("主界面、播放中奖名单、界面设置时"));
        const ShortcutRow* hotKey = find(QStringLiteral("Shift+Alt+2"));
        QVERIFY(hotKey);
        QCOMPARE(hotKey->places, QStringLiteral("任何窗口"));
        // The draw comes first.
        QCOMPARE(&rows.front(), draw);
    }

    // Each row gives the command, the dialog number that DialogName turns into the dialog's name,
    // the expected window title, and a text the page must contain. An empty mustSay skips the page
    // check.
    void commandsOpenTheirDialogs_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("mustSay");
        QTest::newRow("shortcut table") << int(kCmdShortcutTable) << 467 << "快捷键表" << "";
        QTest::newRow("quick start") << int(kCmdQuickStart) << 454 << "快速入手" << "Ctrl+P";
        QTest::newRow("advanced") << int(kCmdAdvancedUsage) << 444 << "高级功能、高级用法" << "Shift+Alt+2";
        QTest::newRow("about") << int(kCmdAbout) << 178 << "关于 Lotix抽奖软件 8.2" << "libxlsxwriter";
    }
    void commandsOpenTheirDialogs() {
        QFETCH(int, command);
        QFETCH(int, dialog);
        QFETCH(QString, title);
        QFETCH(QString, mustSay);
        // Constructed before the stage window, and kept alive until the stage is closed at the end
        // of the slot.
        TempProgram program;
        StageWindow stage;
        stage.resize(1024, 600);
        stage.show();
        // Waits until the window is shown and exposed, so the dialog opens over a visible stage.
        QVERIFY(QTest::qWaitForWindowExposed(&stage));
        // The command must be enabled first; otherwise nothing would open, and the failure would
        // only appear later as `seen` staying false.
        QVERIFY(StageCommandEnabled(command));

        bool seen = false;
        ModalScript script;
        // The handler runs when a modal dialog with this name opens, and it must close that dialog
        // (OK at its end). Otherwise stage.Dispatch below does not return.
        script.on(DialogName(dialog), [&](QDialog* d) {
            seen = true;
            QCOMPARE(d->windowTitle(), title);
            CheckNamed(d);
            if (!mustSay.isEmpty()) QVERIFY2(PageText(d).contains(mustSay), qPrintable(PageText(d)));
            // The table must show every row, one for one and in the same order, with keys, action
            // and places in columns 0, 1 and 2.
            if (dialog == 467) {
                // The dialog shows the rows, all of them, in their order.
                const std::vector<ShortcutRow> rows = ShortcutRows();
                auto* table = ControlById<QTableWidget>(d, 1001);
                QCOMPARE(table->rowCount(), int(rows.size()));
                for (int r = 0; r < table->rowCount(); ++r) {
                    QCOMPARE(table->item(r, 0)->text(), rows[r].keys);
                    QCOMPARE(table->item(r, 1)->text(), rows[r].action);
                    QCOMPARE(table->item(r, 2)->text(), rows[r].places);
                }
            }
            if (dialog == 178) {
                // The version may be shown in the label or in the page, so the two texts are
                // joined before searching.
                const QString about = ControlById<QLabel>(d, 1002)->text() + PageText(d);
                QVERIFY(about.contains(QStringLiteral("版本 " LOTIX_VERSION)));
                const char* const licences[][2] = {{"Qt ", "LGPL v3"},
                                                   {"libxlsxwriter", "BSD 2-Clause"},
                                                   {"libzip", "BSD 3-Clause"},
                                                   {"WenQuanYi Micro Hei", "Apache 2.0"},
                                                   {"WenQuanYi Zen Hei Mono", "GPL v2"}};
                for (const auto& l : licences) {
                    // The first section call takes the text after the first occurrence of the
                    // name, up to the next occurrence. The second keeps two lines of it, so the
                    // licence must be on the same line as the name or the line after. For example,
                    // "libzip …\nBSD 3-Clause" passes.
                    const QString line = PageText(d).section(QString::fromUtf8(l[0]), 1, 1).section('\n', 0, 1);
                    QVERIFY2(line.contains(QString::fromUtf8(l[1])), qPrintable(QString::fromUtf8(l[0]) + ": " + line));
                }
                // qVersion() returns the Qt version in use at run time, not the one the program
                // was built against.
                QVERIFY(PageText(d).contains(QString::fromLatin1(qVersion())));
            }
            // The snapshot is taken before OK is clicked, while the dialog is still open.
            Snapshot(d, QStringLiteral("help_dialog%1").arg(dialog));
            ControlNamed<QPushButton>(d, "okButton")->click();
        });
        // Returns only after the modal dialog has closed, so the checks below see the final state.
        stage.Dispatch(command);
        QVERIFY(seen);
        QVERIFY(script.finished());
        // No modal widget may remain open, otherwise the next test would run under a leftover
        // dialog.
        QVERIFY(!QApplication::activeModalWidget());
        stage.CloseNow();
    }
};

// QTEST_MAIN creates a full QApplication, which the stage window and the dialogs need.
QTEST_MAIN(TestHelp)
#include "test_help.moc"
