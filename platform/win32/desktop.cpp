// The window layer's knowledge of window managers, in one place. It relies on what the common
// conventions of X desktops promise, and on nothing one window manager alone does:
// - A window whose size hints ask for static gravity has its client area put exactly where the
//   program moves it, the frame drawn around it (the window managers differ in how thick a frame
//   they draw and, for the default gravity, in which corner they keep: placing the client area
//   by the frame's corner lands it a frame's thickness off under some of them).
// - A managing window manager names itself on the root window (the supporting check window); a
//   bare X server, as kiosks run, has none, and there nothing fills the screen with a window or
//   draws a frame unless the program does it.
// - The window manager publishes the frame it draws around each window (its frame extents), so
//   the frame can be kept inside the work area without guessing its thickness.
// - Its full-screen state hides the frame by itself: a switch to full screen and back leaves the
//   window's own decorations alone, which would make some window managers map it anew.
// - Leaving full screen, it gives the window back the place and size it had; some window managers
//   drop the maximised state on the way, so the window layer asks for it again.
// - A window iconified through the window manager's own protocol keeps its full-screen state; one
//   that took a client's word for a state changed while the window was iconified (KWin) may bring
//   it back without it, and then acts on a request to leave and enter full screen again.
// Other video drivers (the headless one among them) put windows on the screen by SDL alone.
#include "platform/win32/desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>
#include <initializer_list>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace win32::detail {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
struct XWindowHandle {
    Display *display = nullptr;
    Window window = 0;
};

std::optional<XWindowHandle> xWindowOf(SDL_Window *sdl) {
    // Asked of another driver, SDL would record an error in the calling thread's state, which a
    // thread that is ending (a window closed from a thread-exit handler) never gives back.
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!sdl || !driver || std::strcmp(driver, "x11") != 0)
        return std::nullopt;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return XWindowHandle{info.info.x11.display, info.info.x11.window};
}

// The window a 32-bit window-valued property of `owner` names, or 0.
Window windowProperty(Display *display, Window owner, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(display, owner, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
        named = static_cast<Window>(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return named;
}

// Whether the window manager's state of `window` holds `state`.
bool hasWindowState(Display *display, Window window, Atom state) {
    const Atom netWmState = XInternAtom(display, "_NET_WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, window, netWmState, 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data && type == XA_ATOM && format == 32) {
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == state;
    }
    if (data)
        XFree(data);
    return found;
}
#endif

} // namespace

void PlaceClientAreaItself(SDL_Window *sdl) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const auto x = xWindowOf(sdl);
    if (!x)
        return;
    XSizeHints *hints = XAllocSizeHints();
    if (!hints)
        return;
    long supplied = 0;
    XGetWMNormalHints(x->display, x->window, hints, &supplied);
    hints->flags |= PWinGravity;
    hints->win_gravity = StaticGravity;
    XSetWMNormalHints(x->display, x->window, hints);
    XFree(hints);
#else
    (void)sdl;
#endif
}

bool DesktopHasWindowManager(SDL_Window *sdl) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const auto x = xWindowOf(sdl);
    if (!x)
        return true;
    // The check window names itself too, so a stale property of a window manager that has gone
    // names nothing that does.
    const Atom check = XInternAtom(x->display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = windowProperty(x->display, DefaultRootWindow(x->display), check);
    return named != 0 && windowProperty(x->display, named, check) == named;
#else
    (void)sdl;
    return true;
#endif
}

std::optional<RECT> DesktopFrame(SDL_Window *sdl) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const auto x = xWindowOf(sdl);
    if (!x)
        return std::nullopt;
    if (!DesktopHasWindowManager(sdl))
        return RECT{0, 0, 0, 0};
    const Atom extents = XInternAtom(x->display, "_NET_FRAME_EXTENTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::optional<RECT> frame;
    if (XGetWindowProperty(x->display, x->window, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 4) {
        const auto *side = reinterpret_cast<unsigned long *>(data);
        frame = RECT{static_cast<LONG>(side[0]), static_cast<LONG>(side[2]),
                     static_cast<LONG>(side[1]), static_cast<LONG>(side[3])};
    }
    if (data)
        XFree(data);
    return frame;
#else
    (void)sdl;
    return std::nullopt;
#endif
}

void MoveClientArea(SDL_Window *sdl, int x, int y) {
#if defined(SDL_VIDEO_DRIVER_X11)
    // SDL would move the frame's corner by the frame it last heard of; the gravity asked for at
    // creation has the window manager put the client area itself there.
    if (const auto w = xWindowOf(sdl)) {
        XMoveWindow(w->display, w->window, x, y);
        XFlush(w->display);
        return;
    }
#endif
    SDL_SetWindowPosition(sdl, x, y);
}

void SetClientRectangle(SDL_Window *sdl, const RECT &client) {
    const int width = static_cast<int>(client.right - client.left);
    const int height = static_cast<int>(client.bottom - client.top);
#if defined(SDL_VIDEO_DRIVER_X11)
    if (const auto w = xWindowOf(sdl)) {
        XMoveResizeWindow(w->display, w->window, static_cast<int>(client.left),
                          static_cast<int>(client.top), static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
        XFlush(w->display);
        return;
    }
#endif
    SDL_SetWindowPosition(sdl, static_cast<int>(client.left), static_cast<int>(client.top));
    SDL_SetWindowSize(sdl, width, height);
}

} // namespace win32::detail

namespace win32 {

void IconifyKeepingFullScreen(SDL_Window *window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (const auto x = detail::xWindowOf(window)) {
        XIconifyWindow(x->display, x->window, DefaultScreen(x->display));
        XFlush(x->display);
        return;
    }
#endif
    if (window)
        SDL_MinimizeWindow(window);
}

void ReclaimFullScreen(SDL_Window *window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const auto x = detail::xWindowOf(window);
    if (!x)
        return;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x->display, x->window, &attributes) ||
        attributes.map_state != IsViewable)
        return;
    const Atom fullScreen = XInternAtom(x->display, "_NET_WM_STATE_FULLSCREEN", False);
    if (detail::hasWindowState(x->display, x->window, fullScreen))
        return;
    // The window manager may still hold the window full screen while its state says otherwise: a
    // request to leave first makes the request to enter one it acts on.
    for (const long action : {0L /* remove */, 1L /* add */}) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = x->window;
        event.xclient.message_type = XInternAtom(x->display, "_NET_WM_STATE", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = action;
        event.xclient.data.l[1] = static_cast<long>(fullScreen);
        event.xclient.data.l[3] = 1; // asked by an application
        XSendEvent(x->display, DefaultRootWindow(x->display), False,
                   SubstructureNotifyMask | SubstructureRedirectMask, &event);
    }
    XFlush(x->display);
#else
    (void)window;
#endif
}

} // namespace win32
