// Lifting the window that has the activation, whoever owns it. The stage
// steps back from topmost when another program is activated; until it does,
// that program's window may sit under it.
#pragma once

// On X11, raises the window named active by the window manager; elsewhere
// (offscreen, Wayland) the system keeps its own order and this does nothing.
void RaiseForegroundWindow();
