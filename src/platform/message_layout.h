// How a message box looks for its Win32-style flags: buttons, default,
// Esc, icon. A pure function, so the table is checked without a window and
// test responders answer with the button Enter would press.
#pragma once

#include <vector>

#include "platform/messages.h"

enum class MessageIcon { None, Error, Warning, Information };

struct MessageBoxLayout {
    std::vector<int> buttons;  // IDOK, IDCANCEL, IDYES, IDNO in display order
    int defaultButton = IDOK;
    bool escapeCloses = true;  // Esc and closing the window answer like Cancel
    int escapeAnswer = IDOK;   // the answer given by Esc / closing, or a box closed unanswered
    MessageIcon icon = MessageIcon::None;
    bool topmost = false;
    bool bringOwnerForward = false;  // MB_SETFOREGROUND
};

MessageBoxLayout LayoutForFlags(unsigned flags);

