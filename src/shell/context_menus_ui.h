// The stage's right-button menus: 110 (main screen), 197 (play winners),
// 199 (play participants) and their edit-mode menus 200, 202, 204. Every
// item's objectName is its command id.
#pragma once

#include <functional>

#include "shell/keymap.h"

class QMenu;
class QWidget;

// The menu id of a screen and mode.
int ContextMenuId(StageScreen screen, bool editMode);

// Builds the menu with each item enabled by isEnabled(command).
QMenu* BuildContextMenu(QWidget* parent, StageScreen screen, bool editMode,
                        const std::function<bool(int command)>& isEnabled);
