/*
 * Turns Win32-style message-box flags into a MessageBoxLayout by masking separate fields. The low
 * nibble picks the buttons and how Esc behaves, the third nibble picks the default button, the
 * second nibble picks the icon, and two single bits control window placement. The result is plain
 * data that the box builders and the headless fallback both read.
 */
#include "platform/message_layout.h"

namespace {
constexpr unsigned kButtonMask = 0xF;
constexpr unsigned kIconMask = 0xF0;
constexpr unsigned kDefaultMask = 0xF00;
}  // namespace

MessageBoxLayout LayoutForFlags(unsigned flags) {
    MessageBoxLayout layout;
    switch (flags & kButtonMask) {
        case MB_OK:
            layout.buttons = {IDOK};
            break;
        case MB_OKCANCEL:
            layout.buttons = {IDOK, IDCANCEL};
            layout.escapeAnswer = IDCANCEL;
            break;
        case MB_YESNOCANCEL:
            layout.buttons = {IDYES, IDNO, IDCANCEL};
            layout.escapeAnswer = IDCANCEL;
            break;
        case MB_YESNO:
            layout.buttons = {IDYES, IDNO};
            layout.escapeCloses = false;
            layout.escapeAnswer = IDNO;  // only if the program itself takes the box away
            break;
        default:  // retry/abort families are never used; show a plain OK
            layout.buttons = {IDOK};
            layout.escapeCloses = false;
            break;
    }
    // A default beyond the buttons shown falls back to the first one: MB_YESNO | MB_DEFBUTTON3
    // gives index 2 on a two-button box, so Yes becomes the default.
    size_t defaultIndex = 0;
    if ((flags & kDefaultMask) == MB_DEFBUTTON2) defaultIndex = 1;
    if ((flags & kDefaultMask) == MB_DEFBUTTON3) defaultIndex = 2;
    layout.defaultButton = layout.buttons[defaultIndex < layout.buttons.size() ? defaultIndex : 0];
    switch (flags & kIconMask) {
        case MB_ICONERROR:
            layout.icon = MessageIcon::Error;
            break;
        case MB_ICONWARNING:
            layout.icon = MessageIcon::Warning;
            break;
        case MB_ICONINFORMATION:
        case MB_ICONQUESTION:
            layout.icon = MessageIcon::Information;
            break;
        default:
            layout.icon = MessageIcon::None;
            break;
    }
    layout.topmost = (flags & MB_TOPMOST) != 0;
    layout.bringOwnerForward = (flags & MB_SETFOREGROUND) != 0;
    return layout;
}
