// Iconifying and full-screen requests of an X desktop, made with the window manager's own
// protocol (ICCCM WM_CHANGE_STATE, EWMH _NET_WM_STATE) on SDL's connection; other video drivers
// minimise through SDL.
#include "platform/win32/full_screen_desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <initializer_list>

namespace win32 {
namespace {

struct XWindow {
    Display *display = nullptr;
    Window window = 0;
};

XWindow xWindowOf(SDL_Window *sdl) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdl || !SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

bool hasState(const XWindow &x, Atom state) {
    const Atom netWmState = XInternAtom(x.display, "_NET_WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    bool found = false;
    if (XGetWindowProperty(x.display, x.window, netWmState, 0, 64, False, XA_ATOM, &type, &format,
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

} // namespace

void IconifyKeepingFullScreen(SDL_Window *window) {
    const XWindow x = xWindowOf(window);
    if (!x.display) {
        if (window)
            SDL_MinimizeWindow(window);
        return;
    }
    XIconifyWindow(x.display, x.window, DefaultScreen(x.display));
    XFlush(x.display);
}

void ReclaimFullScreen(SDL_Window *window) {
    const XWindow x = xWindowOf(window);
    if (!x.display)
        return;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x.display, x.window, &attributes) ||
        attributes.map_state != IsViewable)
        return;
    const Atom fullScreen = XInternAtom(x.display, "_NET_WM_STATE_FULLSCREEN", False);
    if (hasState(x, fullScreen))
        return;
    // The window manager may still hold the window full screen while its state says otherwise
    // (it took SDL's word while the window was iconified): a request to leave first makes the
    // request to enter one it acts on.
    for (const long action : {0L /* remove */, 1L /* add */}) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = x.window;
        event.xclient.message_type = XInternAtom(x.display, "_NET_WM_STATE", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = action;
        event.xclient.data.l[1] = static_cast<long>(fullScreen);
        event.xclient.data.l[3] = 1; // asked by an application
        XSendEvent(x.display, DefaultRootWindow(x.display), False,
                   SubstructureNotifyMask | SubstructureRedirectMask, &event);
    }
    XFlush(x.display);
}

} // namespace win32
