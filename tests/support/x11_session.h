// A program's windows seen and driven from outside under a real X server,
// as the operator's keyboard and eyes meet them: the stage of a process,
// where it stands, what it shows, and keys typed through the XTest extension
// (they go wherever the X focus is). Header only: link X11 and Xtst (and
// Xrandr for SplitIntoTwoMonitors).
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QThread>

#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
// Xlib's macros clash with Qt's names.
#undef KeyPress
#undef KeyRelease
#undef None
#undef Status
#undef Bool
#undef Unsorted

class XSession {
public:
    XSession() : display_(XOpenDisplay(nullptr)) {}
    ~XSession() {
        if (display_) XCloseDisplay(display_);
    }
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    bool ok() const { return display_ != nullptr; }

    struct Stage {
        Window window = 0;
        pid_t pid = 0;
    };

    // The stage of a process other than those in `not`: its largest viewable
    // top-level window that is no dialog.
    std::optional<Stage> FindStage(const std::vector<pid_t>& notOf = {}) {
        std::optional<Stage> best;
        long bestArea = 0;
        for (Window w : TopLevels()) {
            XWindowAttributes a{};
            if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable) continue;
            const pid_t pid = PidOf(w);
            if (pid <= 0 || IsDialog(w)) continue;
            bool excluded = false;
            for (pid_t p : notOf) excluded = excluded || p == pid;
            if (excluded) continue;
            const long area = long(a.width) * a.height;
            if (area > bestArea) {
                best = Stage{w, pid};
                bestArea = area;
            }
        }
        return best;
    }

    // Waits for a stage (see FindStage) and for it to have the keyboard.
    std::optional<Stage> WaitForStage(const std::vector<pid_t>& notOf, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (std::optional<Stage> stage = FindStage(notOf); stage && HasFocus(stage->window)) return stage;
            QThread::msleep(5);
        }
        return std::nullopt;
    }

    // The viewable dialogs of a process (message boxes, notices).
    int DialogCount(pid_t pid) {
        int count = 0;
        for (Window w : TopLevels()) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable && PidOf(w) == pid && IsDialog(w))
                ++count;
        }
        return count;
    }

    bool HasFocus(Window w) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        for (Window f = focus; f != 0 && f != PointerRoot;) {
            if (f == w) return true;
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display_, f, &root, &parent, &children, &count)) return false;
            if (children) XFree(children);
            if (parent == root) return false;
            f = parent;
        }
        return false;
    }

    QRect Geometry(Window w) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display_, w, &a)) return {};
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        return QRect(x, y, a.width, a.height);
    }

    // A digest of what the window shows now.
    QByteArray Picture(Window w) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable) return {};
        XImage* image = XGetImage(display_, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (!image) return {};
        const QByteArray digest = QCryptographicHash::hash(
            QByteArrayView(image->data, qsizetype(image->bytes_per_line) * image->height), QCryptographicHash::Md5);
        XDestroyImage(image);
        return digest;
    }

    // The whole screen as the eye sees it (a 24-bit X server).
    QImage GrabScreen() {
        const Window root = DefaultRootWindow(display_);
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display_, root, &a)) return {};
        XImage* image = XGetImage(display_, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (!image) return {};
        QImage out;
        if (image->bits_per_pixel == 32) {
            out = QImage(a.width, a.height, QImage::Format_RGB32);
            for (int y = 0; y < a.height; ++y)
                std::memcpy(out.scanLine(y), image->data + qsizetype(y) * image->bytes_per_line, size_t(a.width) * 4);
        }
        XDestroyImage(image);
        return out;
    }

    // Whether the window's picture changes within timeoutMs (a rolling stage).
    bool Changes(Window w, int timeoutMs) {
        const QByteArray first = Picture(w);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            QThread::msleep(10);
            const QByteArray now = Picture(w);
            if (!now.isEmpty() && now != first) return true;
        }
        return false;
    }

    // Presses and releases a key with modifiers (XK_Control_L, XK_Alt_L, …).
    void Type(KeySym key, const std::vector<KeySym>& modifiers = {}) {
        for (KeySym m : modifiers) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, m), True, 0);
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, 0);
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), False, 0);
        for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *m), False, 0);
        XSync(display_, False);
    }

private:
    std::vector<Window> TopLevels() {
        std::vector<Window> out;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
            out.assign(children, children + count);
            if (children) XFree(children);
        }
        return out;
    }

    long CardinalProperty(Window w, const char* name, Atom type) {
        Atom actual = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        long value = -1;
        if (XGetWindowProperty(display_, w, XInternAtom(display_, name, False), 0, 1, False, type, &actual, &format,
                               &items, &after, &data) == Success &&
            data && items == 1 && format == 32)
            value = *reinterpret_cast<long*>(data);
        if (data) XFree(data);
        return value;
    }

    pid_t PidOf(Window w) { return pid_t(CardinalProperty(w, "_NET_WM_PID", XA_CARDINAL)); }

    bool IsDialog(Window w) {
        const Atom dialog = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        return CardinalProperty(w, "_NET_WM_WINDOW_TYPE", XA_ATOM) == long(dialog);
    }

    Display* display_;
};

// Cuts the X screen into two side-by-side monitors, the first primary (it
// takes over the screen's own output, replacing its automatic monitor; the
// second has no output), and returns them. They live as long as the client
// that made them: the connection is left open on purpose, so they stay for
// the life of the test. Call before the application reads the screens.
inline std::optional<std::pair<QRect, QRect>> SplitIntoTwoMonitors() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    const Window root = DefaultRootWindow(display);
    const int w = DisplayWidth(display, DefaultScreen(display)), h = DisplayHeight(display, DefaultScreen(display));
    int existing = 0;
    XRRMonitorInfo* before = XRRGetMonitors(display, root, True, &existing);
    const RROutput output = before && existing > 0 && before[0].noutput > 0 ? before[0].outputs[0] : 0;
    if (before) XRRFreeMonitors(before);
    const char* names[] = {"LOTIX-A", "LOTIX-B"};
    for (int i = 0; i < 2; ++i) {
        XRRMonitorInfo* monitor = XRRAllocateMonitor(display, i == 0 && output ? 1 : 0);
        if (i == 0 && output) monitor->outputs[0] = output;
        monitor->name = XInternAtom(display, names[i], False);
        monitor->primary = i == 0;
        monitor->automatic = False;
        monitor->x = i * (w / 2);
        monitor->y = 0;
        monitor->width = w / 2;
        monitor->height = h;
        monitor->mwidth = w / 8;
        monitor->mheight = h / 4;
        XRRSetMonitor(display, root, monitor);
        XRRFreeMonitors(monitor);
    }
    XSync(display, False);
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    if (monitors) XRRFreeMonitors(monitors);
    if (count != 2) return std::nullopt;
    return std::pair{QRect(0, 0, w / 2, h), QRect(w / 2, 0, w / 2, h)};
}
