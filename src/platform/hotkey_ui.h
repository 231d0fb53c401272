// The global hot key Shift+Alt+2 that brings the stage back from the second
// screen. On X11 it is a passive key grab on the root window; elsewhere (the
// offscreen platform, Wayland) there is no global hot key and registering
// fails with a reason the operator can read.
#pragma once

#include <QString>

#include <functional>

// X11 key-event modifier bits (core protocol values).
constexpr unsigned kX11ShiftMask = 1u << 0;
constexpr unsigned kX11LockMask = 1u << 1;  // Caps Lock
constexpr unsigned kX11ControlMask = 1u << 2;
constexpr unsigned kX11Mod1Mask = 1u << 3;  // Alt
constexpr unsigned kX11Mod2Mask = 1u << 4;  // Num Lock on most keyboard maps
constexpr unsigned kX11Mod4Mask = 1u << 6;  // Super

// Whether a key press (its keycode and modifier state) is the hot key grabbed
// as hotKeycode. The lock modifiers in lockMask (Caps Lock, Num Lock) do not
// matter; any other modifier besides Shift+Alt does. Pointer-button bits of
// the state are ignored.
bool IsStageHotKeyPress(unsigned keycode, unsigned state, unsigned hotKeycode, unsigned lockMask);

// Grabs the hot key. On failure returns false and puts the reason in
// *errorText (when given). Registering twice keeps the first grab.
bool RegisterStageHotKey(QString* errorText);
// Releases the grab, if any.
void UnregisterStageHotKey();
bool StageHotKeyRegistered();

// What the hot key does; an empty handler makes it do nothing.
void SetStageHotKeyHandler(std::function<void()> handler);
// Queues one run of the handler on the event loop, as a hot-key press does.
void PostStageHotKey();
