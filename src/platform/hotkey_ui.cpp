/*
 * Registers Shift+Alt+2 as a passive grab on the X11 root window and hands its presses to a stored
 * handler through the event loop. RegisterStageHotKey grabs the key under every Caps Lock and Num
 * Lock combination and records the X errors the grabs raise. Only when no grab failed does it
 * install a HotKeyFilter, which matches raw xcb key presses and calls PostStageHotKey. g_grab
 * keeps what was grabbed, and UnregisterStageHotKey uses it to release the same variants before
 * resetting it.
 */
#include "platform/hotkey_ui.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QMetaObject>

#include <xcb/xcb.h>

// Xlib last: its macros (None, Bool, Status, KeyPress...) clash with Qt names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// Shared by SetStageHotKeyHandler and the queued call in PostStageHotKey.
std::function<void()>& Handler() {
    static std::function<void()> handler;
    return handler;
}

class HotKeyFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The high bit marks events sent by another client; masking it lets those presses match
        // too.
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (!IsStageHotKeyPress(press->detail, press->state, keycode, lockMask)) return false;
        PostStageHotKey();
        // Consuming the press keeps Qt from also delivering it as an ordinary key.
        return true;
    }
    // Set by RegisterStageHotKey; while it is 0, IsStageHotKeyPress never matches.
    unsigned keycode = 0;
    unsigned lockMask = kX11LockMask;
};

// Kept so the same grabs can be released; a non-null display means the hot key is registered.
struct Grab {
    Display* display = nullptr;
    Window root = 0;
    unsigned keycode = 0;
    unsigned numLockMask = 0;
    HotKeyFilter* filter = nullptr;
};
Grab g_grab;

int g_grabError = 0;
// Keeps only the first X error raised between the two XSync calls; returning instead of reaching
// Xlib's default handler keeps the program from exiting.
int RecordGrabError(Display*, XErrorEvent* error) {
    if (!g_grabError) g_grabError = error->error_code;
    return 0;
}

// The modifier bit that Num Lock sets on this keyboard map.
unsigned NumLockMask(Display* display) {
    unsigned mask = 0;
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    // Without a modifier map, Mod2 is assumed, as on most keyboard maps.
    if (!map) return kX11Mod2Mask;
    // Scans the 8 modifier rows, and the last row holding the Num Lock keycode wins; a keysym with
    // no keycode skips the scan.
    for (int mod = 0; mod < 8 && numLock; ++mod)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (map->modifiermap[mod * map->max_keypermod + k] == numLock) mask = 1u << mod;
    XFreeModifiermap(map);
    return mask ? mask : kX11Mod2Mask;
}

// The grab for each combination of the lock modifiers, so Caps Lock or Num Lock
// being on does not hide the hot key.
template <typename Fn>
void ForEachLockVariant(unsigned numLockMask, Fn fn) {
    // Four grabs: no lock, Caps, Num, and both. With Num Lock on Mod2 the masks are 0x09, 0x0B,
    // 0x19 and 0x1B.
    for (unsigned locks : {0u, kX11LockMask, numLockMask, kX11LockMask | numLockMask})
        fn(kX11ShiftMask | kX11Mod1Mask | locks);
}

QString GrabErrorText(Display* display, int code) {
    // BadAccess is what X reports when another client already holds the same grab.
    if (code == BadAccess) return QStringLiteral("热键已被其他程序占用。");
    char text[256] = {};
    XGetErrorText(display, code, text, sizeof text);
    return QStringLiteral("热键注册失败：%1 (X 错误 %2)").arg(QString::fromLocal8Bit(text)).arg(code);
}

}  // namespace

bool IsStageHotKeyPress(unsigned keycode, unsigned state, unsigned hotKeycode, unsigned lockMask) {
    // Keeps the 8 modifier bits and drops pointer buttons, then drops the lock bits. State 0x119
    // with lockMask 0x12 leaves 0x09, which matches.
    const unsigned modifiers = state & 0xffu & ~lockMask;
    return hotKeycode != 0 && keycode == hotKeycode && modifiers == (kX11ShiftMask | kX11Mod1Mask);
}

bool RegisterStageHotKey(QString* errorText) {
    auto fail = [errorText](const QString& reason) {
        if (errorText) *errorText = reason;
        return false;
    };
    // A second call returns at once and keeps the first grab and filter.
    if (g_grab.display) return true;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return fail(QStringLiteral("当前显示环境 (%1) 不支持全局热键。")
                        .arg(qGuiApp ? QGuiApplication::platformName() : QStringLiteral("无")));

    Display* display = x11->display();
    const unsigned keycode = XKeysymToKeycode(display, XK_2);
    if (!keycode) return fail(QStringLiteral("键盘布局中没有数字键 2，无法注册热键。"));
    const Window root = DefaultRootWindow(display);
    const unsigned numLock = NumLockMask(display);

    XSync(display, False);  // earlier errors are not ours
    g_grabError = 0;
    // The recording handler is in place only around the grabs and the XSync that collects their
    // errors, then the previous one is restored.
    XErrorHandler previous = XSetErrorHandler(RecordGrabError);
    ForEachLockVariant(numLock, [&](unsigned mods) {
        XGrabKey(display, static_cast<int>(keycode), mods, root, True, GrabModeAsync, GrabModeAsync);
    });
    // This round trip makes every grab's error, if any, reach RecordGrabError before g_grabError
    // is checked.
    XSync(display, False);
    XSetErrorHandler(previous);
    if (g_grabError) {
        // Release whatever variants did succeed; the hot key is all or nothing.
        ForEachLockVariant(numLock, [&](unsigned mods) { XUngrabKey(display, static_cast<int>(keycode), mods, root); });
        XSync(display, False);
        return fail(GrabErrorText(display, g_grabError));
    }

    // g_grab gets its display only here, so StageHotKeyRegistered stays false after any failure
    // above; the filter allocated here is deleted by UnregisterStageHotKey.
    g_grab = {display, root, keycode, numLock, new HotKeyFilter};
    g_grab.filter->keycode = keycode;
    // Caps Lock and whichever bit Num Lock holds on this map are ignored when presses are matched.
    g_grab.filter->lockMask = kX11LockMask | numLock;
    qGuiApp->installNativeEventFilter(g_grab.filter);
    if (errorText) errorText->clear();
    return true;
}

void UnregisterStageHotKey() {
    if (!g_grab.display) return;
    // The filter is removed before it is deleted, so Qt never calls a freed filter.
    if (qGuiApp) qGuiApp->removeNativeEventFilter(g_grab.filter);
    delete g_grab.filter;
    ForEachLockVariant(g_grab.numLockMask, [](unsigned mods) {
        XUngrabKey(g_grab.display, static_cast<int>(g_grab.keycode), mods, g_grab.root);
    });
    XFlush(g_grab.display);
    // Clearing the display marks the hot key as unregistered again.
    g_grab = {};
}

bool StageHotKeyRegistered() { return g_grab.display != nullptr; }

void SetStageHotKeyHandler(std::function<void()> handler) { Handler() = std::move(handler); }

void PostStageHotKey() {
    if (!qGuiApp) return;
    // Queued, so the handler runs later from the loop and not inside native event filtering;
    // Handler() is read when the call runs, so a handler set in between is the one used.
    QMetaObject::invokeMethod(
        qGuiApp,
        [] {
            if (const auto& handler = Handler()) handler();
        },
        Qt::QueuedConnection);
}
