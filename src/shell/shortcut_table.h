// The shortcut-key table of the help menu, made from the key tables of
// keymap.h (accelerators and presenter keys) plus the one global hot key,
// so what the table says is what the keys do.
#pragma once

#include <QString>

#include <vector>

#include "shell/keymap.h"

// Where a key works.
enum class KeyPlace { Main, PlayWinners, PlayParticipants, EditMode, Anywhere };

struct ShortcutEntry {
    KeyBinding binding;  // with the command it runs there
    KeyPlace place;
};

// One line of the table: keys that do the same thing in the same places.
struct ShortcutRow {
    QString keys;    // "Esc / 上翻页 / ↑"
    QString action;  // what the keys do
    QString places;  // "播放中奖名单、播放参选名单"
    std::vector<ShortcutEntry> entries;  // every key in every place of the row
};

std::vector<ShortcutRow> ShortcutRows();

// "Ctrl+Alt+C", "空格", "下翻页", "Shift+F5".
QString KeyText(int key, Qt::KeyboardModifiers mods);
// What a command does, in the words of the table; empty for a command no key sends.
QString CommandAction(int command);
QString PlaceName(KeyPlace place);
