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
// Other video drivers (the headless one among them) put windows on the screen by SDL alone.
#include "platform/win32/desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>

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
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdl || !SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11)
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
