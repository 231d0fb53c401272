/*
 * Builds the help menu's shortcut table from keymap's tables. AllEntries expands every presenter
 * key, accelerator and the global hot key into binding and place entries. ShortcutRows merges
 * entries with equal action text and key text into one use with a set of places, then merges uses
 * with equal action and place set into one row with keys joined by " / ". Rows are ordered by
 * their action's position in kActions, then by places.
 */
#include "shell/shortcut_table.h"

#include <QKeySequence>
#include <QStringList>

#include <algorithm>

#include "model/commands.h"

namespace {

// A command and the label the table shows for it.
struct Action {
    int command;
    const char16_t* text;
};

// Also the order of the table: the draw first, then the lists, the
// playback screens, sound and output, the window.
constexpr Action kActions[] = {
    {kCmdStartEvent, u"开始抽奖活动 (活动开始前)"},
    {kCmdRollStopNext, u"滚动 / 停止并抽取 / 切换到下一奖项"},
    {kCmdCancelRoll, u"取消本次滚动 (不抽取任何人)"},
    {kCmdUnlock, u"解除防误按锁定"},
    {kCmdEndEvent, u"结束抽奖活动"},
    {kCmdWinnersManagement, u"中奖名单管理：弃奖、撤消、奖池剩余名单"},
    {kCmdAwards, u"奖项设置 (活动中为中途加奖项)"},
    {kCmdParticipants, u"名单设置 (活动中为中途加名单)"},
    {kCmdClearAwardLists, u"清空各奖项的白名单、黑名单、提高几率名单"},
    {kCmdPlayAllWinners, u"播放全部奖项的中奖名单"},
    {kCmdPlayCurrentWinners, u"播放当前奖项的中奖名单"},
    {kCmdPlayChosenWinners, u"播放指定奖项的中奖名单"},
    {kCmdPlayParticipants, u"播放参选名单"},
    {kCmdToggleWinnersPlay, u"播放 / 暂停"},
    {kCmdToggleParticipantsPlay, u"播放 / 暂停"},
    {kCmdLeaveWinners, u"返回主界面"},
    {kCmdLeaveParticipants, u"返回主界面"},
    {kCmdToggleMusic1, u"背景音乐1 播放 / 停止"},
    {kCmdToggleMusic2, u"背景音乐2 播放 / 停止"},
    {kCmdOneKeyExport, u"一键导出中奖名单"},
    {kCmdOneKeyPrint, u"一键打印中奖名单"},
    {kCmdEditMain, u"界面设置 (修改主界面)"},
    {kCmdEditSave, u"保存界面设置"},
    {kCmdFullScreen, u"全屏化"},
    {kCmdWindowed, u"窗口化"},
    {kCmdSecondScreen, u"移到第二屏 (投影仪)"},
    {kCmdLeaveSecondScreenKey, u"从第二屏移回 (全局热键)"},
    {kCmdHelpCenter, u"帮助中心 (网页，本版本未提供)"},
    {kCmdMinimize, u"最小化"},
    {kCmdQuit, u"退出软件"},
};

// Sort key for rows; a command missing from kActions gets 30, the entry count, and sorts last.
int ActionOrder(int command) {
    for (std::size_t i = 0; i < std::size(kActions); ++i)
        if (kActions[i].command == command) return int(i);
    return int(std::size(kActions));
}

// Only the three screens; EditMode and Anywhere entries are added separately in AllEntries.
constexpr KeyPlace kScreens[] = {KeyPlace::Main, KeyPlace::PlayWinners, KeyPlace::PlayParticipants};

// EditMode and Anywhere fall back to Main, but only the three screens are ever passed in.
StageScreen ScreenOf(KeyPlace place) {
    switch (place) {
        case KeyPlace::PlayWinners: return StageScreen::PlayWinners;
        case KeyPlace::PlayParticipants: return StageScreen::PlayParticipants;
        default: return StageScreen::Main;
    }
}

// Every key in every place with what it does there: the presenter keys (with
// the commands they send before and during an event), the accelerator
// tables, and the hot key.
std::vector<ShortcutEntry> AllEntries() {
    std::vector<ShortcutEntry> out;
    for (KeyPlace place : kScreens) {
        // Each screen is visited before and during an event, so Main lists both the start and the
        // roll command. Winners playback before the event gives 0 and is skipped.
        for (bool eventStarted : {false, true}) {
            const int command = PresenterCommand(eventStarted, ScreenOf(place));
            if (command == 0) continue;
            for (KeyBinding key : PresenterKeys()) {
                // key is a copy, so setting its command leaves PresenterKeys' list untouched.
                key.command = command;
                out.push_back({key, place});
            }
        }
    }
    for (KeyPlace place : kScreens)
        for (const KeyBinding& key : AcceleratorBindings(ScreenOf(place), false)) out.push_back({key, place});
    // The edit table is the same on every screen, so it is read once through Main and filed under
    // EditMode.
    for (const KeyBinding& key : AcceleratorBindings(StageScreen::Main, true))
        out.push_back({key, KeyPlace::EditMode});
    // Grabbed from the system rather than read by the stage: no table holds it.
    out.push_back({{Qt::Key_2, Qt::ShiftModifier | Qt::AltModifier, kCmdLeaveSecondScreenKey}, KeyPlace::Anywhere});
    return out;
}

// Keeps places unique in first-seen order.
template <class T>
void AddOnce(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Joins the names in the given order, which ShortcutRows has already sorted.
QString PlacesText(const std::vector<KeyPlace>& places) {
    QStringList names;
    for (KeyPlace p : places) names << PlaceName(p);
    return names.join(QStringLiteral("、"));
}

}  // namespace

// Five keys get fixed names; the rest use QKeySequence's portable text. Prefixes always come in
// the order Ctrl, Shift, Alt, and Meta is not shown: Key_C with Ctrl|Alt gives "Ctrl+Alt+C".
QString KeyText(int key, Qt::KeyboardModifiers mods) {
    QString name;
    switch (key) {
        case Qt::Key_Space: name = QStringLiteral("空格"); break;
        case Qt::Key_PageDown: name = QStringLiteral("下翻页"); break;
        case Qt::Key_PageUp: name = QStringLiteral("上翻页"); break;
        case Qt::Key_Down: name = QStringLiteral("↓"); break;
        case Qt::Key_Up: name = QStringLiteral("↑"); break;
        // The table ignores Shift on "*": most keyboards need it, the keypad does not.
        case Qt::Key_Asterisk: return QStringLiteral("*");
        default: name = QKeySequence(key).toString(QKeySequence::PortableText);
    }
    QString prefix;
    if (mods & Qt::ControlModifier) prefix += QStringLiteral("Ctrl+");
    if (mods & Qt::ShiftModifier) prefix += QStringLiteral("Shift+");
    if (mods & Qt::AltModifier) prefix += QStringLiteral("Alt+");
    return prefix + name;
}

// The first row with the command wins; empty when it is not listed.
QString CommandAction(int command) {
    for (const Action& a : kActions)
        if (a.command == command) return QString::fromUtf16(a.text);
    return {};
}

QString PlaceName(KeyPlace place) {
    switch (place) {
        case KeyPlace::Main: return QStringLiteral("主界面");
        case KeyPlace::PlayWinners: return QStringLiteral("播放中奖名单");
        case KeyPlace::PlayParticipants: return QStringLiteral("播放参选名单");
        case KeyPlace::EditMode: return QStringLiteral("界面设置时");
        case KeyPlace::Anywhere: return QStringLiteral("任何窗口");
    }
    return {};
}

// Example: Esc on winners playback sends kCmdLeaveWinners and on participants playback
// kCmdLeaveParticipants. Both have the same label, so they form one use with both places, and then
// one row with Page Up and Up.
std::vector<ShortcutRow> ShortcutRows() {
    const std::vector<ShortcutEntry> entries = AllEntries();

    // A key's places, per action: the same key doing the same thing on
    // several screens is one line.
    struct KeyUse {
        QString action;
        QString key;
        KeyBinding binding;
        std::vector<KeyPlace> places;
        std::vector<ShortcutEntry> entries;
        int order;
    };
    std::vector<KeyUse> uses;
    for (const ShortcutEntry& e : entries) {
        // Uses are matched by text, not command, so commands sharing a label merge.
        const QString action = CommandAction(e.binding.command);
        const QString key = KeyText(e.binding.key, e.binding.mods);
        auto it = std::find_if(uses.begin(), uses.end(),
                               [&](const KeyUse& u) { return u.action == action && u.key == key; });
        if (it == uses.end()) {
            // The order comes from the first entry's command; entries merged later under the same
            // text keep it.
            uses.push_back({action, key, e.binding, {}, {}, ActionOrder(e.binding.command)});
            it = uses.end() - 1;
        }
        AddOnce(it->places, e.place);
        it->entries.push_back(e);
    }

    // Then the keys with the same action and places share a line.
    std::vector<ShortcutRow> rows;
    std::vector<std::pair<int, std::vector<KeyPlace>>> rowKeys;  // order, places
    for (KeyUse& u : uses) {
        // Sorted so equal place sets compare equal whatever order they were found in, and so they
        // list in enum order.
        std::sort(u.places.begin(), u.places.end());
        std::size_t i = 0;
        // rowKeys runs parallel to rows by index.
        for (; i < rows.size(); ++i)
            if (rows[i].action == u.action && rowKeys[i].second == u.places) break;
        if (i == rows.size()) {
            rows.push_back({u.key, u.action, PlacesText(u.places), {}});
            rowKeys.push_back({u.order, u.places});
        } else {
            // The first use supplies the row's key text; later uses append in the order the uses
            // were found.
            rows[i].keys += QStringLiteral(" / ") + u.key;
        }
        rows[i].entries.insert(rows[i].entries.end(), u.entries.begin(), u.entries.end());
    }

    std::vector<std::size_t> index(rows.size());
    for (std::size_t i = 0; i < index.size(); ++i) index[i] = i;
    // Indices are sorted instead of rows; stable_sort keeps first-seen order for rows with equal
    // order and places.
    std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) {
        return rowKeys[a].first != rowKeys[b].first ? rowKeys[a].first < rowKeys[b].first
                                                    : rowKeys[a].second < rowKeys[b].second;
    });
    std::vector<ShortcutRow> sorted;
    // rows is not read again, so its strings can be moved out.
    for (std::size_t i : index) sorted.push_back(std::move(rows[i]));
    return sorted;
}
