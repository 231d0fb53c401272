/*
 * Asks the X server which window the window manager marks as active and raises it. Does nothing
 * when Qt is not running on X11 or no manager publishes that property.
 */
#include "platform/foreground_ui.h"

#include <QGuiApplication>

// Xlib last: its macros clash with Qt names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

void RaiseForegroundWindow() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return;
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
    if (active == 0) return;  // no window manager that names the active window
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for one 32-bit item of type WINDOW on the root window; a reply of any other shape is
    // ignored.
    if (XGetWindowProperty(display, DefaultRootWindow(display), active, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1 && format == 32) {
        const Window window = *reinterpret_cast<Window*>(data);
        if (window) XRaiseWindow(display, window);
        XFlush(display);
    }
    // Freed whenever Xlib handed back a buffer, whether or not the reply was used.
    if (data) XFree(data);
}
