// Frames and placement of shown windows: the frame each style has, where the client area goes and
// stays, and full screen. What it needs of the window manager it asks through desktop.h.
#include "platform/win32/window_frame.h"

#include "platform/win32/desktop.h"
#include "platform/win32/messages.h"
#include "platform/win32/window_internal.h"
#include "platform/win32/window_placement.h"
#include "platform/win32/window_table.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Frame thicknesses of the layer's own window frame: a sizing border, a dialog frame or a thin
// border, and a caption bar.
constexpr LONG kSizingBorder = 4;
constexpr LONG kDialogFrame = 3;
constexpr LONG kThinBorder = 1;
constexpr LONG kCaptionHeight = 19;

// The display that holds the middle of the client area, whole.
RECT displayBoundsOf(SDL_Window *sdl) {
    SDL_Rect bounds{0, 0, 640, 480};
    const int display = SDL_GetWindowDisplayIndex(sdl);
    SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds);
    return RECT{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

bool sameSides(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

namespace win32::detail {

// The window rectangle in the layer's frame for `style` around the client area `client`.
RECT OuterAround(const RECT &client, DWORD style) {
    RECT outer = client;
    AdjustWindowRect(&outer, style, FALSE);
    return outer;
}

bool HasDecorations(DWORD style) {
    return (style & WS_CAPTION) == WS_CAPTION;
}

bool ApplyMinimumSize(HWND window, SDL_Window *sdl, DWORD style) {
    // The window procedure may ask for a minimum tracking size; SDL takes it as a client size.
    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(0, &desktop);
    MINMAXINFO info{};
    info.ptMaxSize = {desktop.w, desktop.h};
    info.ptMaxTrackSize = {desktop.w, desktop.h};
    SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    const RECT inset = win32::detail::FrameInsets(style);
    const int minWidth = std::max<LONG>(1, info.ptMinTrackSize.x - inset.left - inset.right);
    const int minHeight = std::max<LONG>(1, info.ptMinTrackSize.y - inset.top - inset.bottom);
    // SDL moves the window as it sets a minimum: only a new one is set.
    int oldWidth = 0, oldHeight = 0;
    SDL_GetWindowMinimumSize(sdl, &oldWidth, &oldHeight);
    if (win32::SdlWindowOf(window) != sdl || (oldWidth == minWidth && oldHeight == minHeight))
        return false;
    SDL_SetWindowMinimumSize(sdl, minWidth, minHeight);
    return true;
}

// Where the client area of `window` stands: where the layer last put it, until SDL hears where
// the desktop has it.
POINT ClientPosition(HWND window, SDL_Window *sdl) {
    POINT at{};
    SDL_GetWindowPosition(sdl, &at.x, &at.y);
    WindowTable &t = Table();
    std::lock_guard guard(t.lock);
    const auto it = t.windows.find(window);
    if (it == t.windows.end() || !it->second.placed)
        return at;
    WindowRecord &r = it->second;
    if (at.x != r.sdlAt.x || at.y != r.sdlAt.y || r.fullScreen) {
        r.placed = false;
        return at;
    }
    return r.placedAt;
}

// The window rectangle in the layer's frame for `style`, from the SDL window's client area.
RECT OuterOf(HWND window, SDL_Window *sdl, DWORD style) {
    int w = 0, h = 0;
    const POINT at = ClientPosition(window, sdl);
    SDL_GetWindowSize(sdl, &w, &h);
    return OuterAround(RECT{at.x, at.y, at.x + w, at.y + h}, style);
}

// The client rectangle the window would have with `inset` around it, where the window procedure
// asked for `outer` (in the layer's frame for `style`): the caller's client size, moved and cut
// down so that the client area with `inset` around it lies inside the work area.
RECT PlacedClient(const RECT &outer, DWORD style, const RECT &inset) {
    const RECT layer = win32::detail::FrameInsets(style);
    const RECT grown{outer.left + layer.left - inset.left, outer.top + layer.top - inset.top,
                     outer.right - layer.right + inset.right,
                     outer.bottom - layer.bottom + inset.bottom};
    const RECT fitted = win32::detail::FitIntoWorkArea(grown, win32::detail::WorkAreaFor(grown));
    const LONG left = fitted.left + inset.left;
    const LONG top = fitted.top + inset.top;
    return RECT{left, top, std::max(left + 1, fitted.right - inset.right),
                std::max(top + 1, fitted.bottom - inset.bottom)};
}

// Gives the SDL window the client rectangle `client`, moving only a window that stands elsewhere
// and sizing what changes or what the caller asked for; a size the layer gives is remembered, so
// its echo is no user's resize.
void PlaceClient(HWND window, SDL_Window *sdl, const RECT &client, bool size) {
    int w = 0, h = 0;
    const POINT at = ClientPosition(window, sdl);
    SDL_GetWindowSize(sdl, &w, &h);
    if (at.x != client.left || at.y != client.top) {
        {
            WindowTable &t = Table();
            std::lock_guard guard(t.lock);
            if (const auto it = t.windows.find(window); it != t.windows.end()) {
                WindowRecord &r = it->second;
                r.knownAt = r.placedAt = POINT{client.left, client.top};
                r.placed = true;
                SDL_GetWindowPosition(sdl, &r.sdlAt.x, &r.sdlAt.y);
            }
        }
        win32::detail::MoveClientArea(sdl, client.left, client.top);
    }
    if (!size && w == client.right - client.left && h == client.bottom - client.top)
        return;
    SDL_SetWindowSize(sdl, client.right - client.left, client.bottom - client.top);
    // SDL moves a window of fixed size by the frame's corner as it sizes it: the client area
    // goes back where it belongs.
    if (!(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE))
        win32::detail::MoveClientArea(sdl, client.left, client.top);
    // SDL may hold the size to the minimum; the echo to expect is the size it really took.
    int takenWidth = 0;
    int takenHeight = 0;
    SDL_GetWindowSize(sdl, &takenWidth, &takenHeight);
    WindowTable &t = Table();
    std::lock_guard guard(t.lock);
    const auto it = t.windows.find(window);
    if (it != t.windows.end()) {
        it->second.expectedWidth = takenWidth;
        it->second.expectedHeight = takenHeight;
    }
}

// The client area where it stands now, or nothing for a minimised window.
std::optional<RECT> ClientNow(HWND window, SDL_Window *sdl) {
    if (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED)
        return std::nullopt;
    int w = 0, h = 0;
    const POINT at = ClientPosition(window, sdl);
    SDL_GetWindowSize(sdl, &w, &h);
    return RECT{at.x, at.y, at.x + w, at.y + h};
}

// Puts the frame of `style` around the SDL window. A shown window keeps its client area where it
// stood, as large as it was, moved in just as far as the new frame needs to stay inside the work
// area; a window manager that maps the window anew for its new frame gets that place back too.
void ApplyFrame(HWND window, SDL_Window *sdl, DWORD style) {
    const std::optional<RECT> before = ClientNow(window, sdl);
    const std::optional<RECT> frameBefore = win32::detail::DesktopFrame(sdl);
    SDL_SetWindowBordered(sdl, HasDecorations(style) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(sdl, (style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
    ApplyMinimumSize(window, sdl, style);
    {
        WindowTable &t = Table();
        std::lock_guard guard(t.lock);
        if (const auto it = t.windows.find(window); it != t.windows.end()) {
            it->second.framedAs = style;
            it->second.frameDue = false;
            it->second.refitDue = true;
            it->second.frameBefore = frameBefore;
        }
    }
    if (!before || (SDL_GetWindowFlags(sdl) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN)))
        return;
    // The desktop tells the frame it puts around a newly framed window only once it has: until
    // then, one at least as thick as the layer's is allowed for.
    RECT inset = win32::detail::PlacementInsets(sdl, style);
    if (HasDecorations(style)) {
        const RECT own = win32::detail::FrameInsets(style);
        inset = RECT{std::max(inset.left, own.left), std::max(inset.top, own.top),
                     std::max(inset.right, own.right), std::max(inset.bottom, own.bottom)};
    }
    const RECT client = PlacedClient(OuterAround(*before, style), style, inset);
    // Whatever SDL did to the window on the way, the window manager is asked for this place.
    win32::detail::MoveClientArea(sdl, client.left, client.top);
    PlaceClient(window, sdl, client, true);
}

bool SameFrame(DWORD a, DWORD b) {
    return HasDecorations(a) == HasDecorations(b) && (a & WS_THICKFRAME) == (b & WS_THICKFRAME) &&
           sameSides(FrameInsets(a), FrameInsets(b));
}

RECT FrameInsets(DWORD style) {
    LONG frame = 0;
    if (style & WS_THICKFRAME)
        frame = kSizingBorder;
    else if (style & WS_DLGFRAME)
        frame = kDialogFrame;
    else if (style & WS_BORDER)
        frame = kThinBorder;
    const LONG caption = HasDecorations(style) ? kCaptionHeight : 0;
    return RECT{frame, frame + caption, frame, frame};
}

bool NoteWindowMoved(HWND window) {
    // A full-screen or minimised window is the device's or the task bar's to move.
    SDL_Window *sdl = SdlWindowOf(window);
    if (!sdl || (SDL_GetWindowFlags(sdl) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)))
        return false;
    int x = 0, y = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    WindowTable &t = Table();
    std::lock_guard guard(t.lock);
    const auto it = t.windows.find(window);
    if (it == t.windows.end() || it->second.fullScreen)
        return false;
    // Landing where the layer put it is the answer to its own placement; any other landing is
    // the desktop's or the user's doing, and stays.
    const bool moved = x != it->second.knownAt.x || y != it->second.knownAt.y;
    it->second.knownAt = POINT{x, y};
    return moved;
}

void ApplyDueFrames() {
    std::vector<std::pair<HWND, SDL_Window *>> due, refit;
    {
        WindowTable &t = Table();
        std::lock_guard guard(t.lock);
        for (const auto &[handle, record] : t.windows) {
            if (record.fullScreen || record.destroying)
                continue;
            if (record.frameDue)
                due.emplace_back(handle, record.sdl);
            else if (record.refitDue)
                refit.emplace_back(handle, record.sdl);
        }
    }
    for (const auto &[handle, sdl] : due)
        if (const auto info = Lookup(handle))
            ApplyFrame(handle, sdl, info->style);
    for (const auto &[handle, sdl] : refit) {
        const std::optional<RECT> frame = DesktopFrame(sdl);
        const auto info = Lookup(handle);
        const std::optional<RECT> client = ClientNow(handle, sdl);
        if (!frame || !info || !client)
            continue;
        {
            WindowTable &t = Table();
            std::lock_guard guard(t.lock);
            const auto it = t.windows.find(handle);
            if (it == t.windows.end())
                continue;
            const std::optional<RECT> &before = it->second.frameBefore;
            if (before && sameSides(*frame, *before))
                continue;
            it->second.refitDue = false;
        }
        PlaceClient(handle, sdl,
                    PlacedClient(OuterAround(*client, info->style), info->style, *frame), false);
    }
}

} // namespace win32::detail

namespace win32 {

using namespace detail;

bool EnterFullScreen(HWND window) {
    SDL_Window *sdl = SdlWindowOf(window);
    if (!sdl)
        return false;
    const std::optional<RECT> client = ClientNow(window, sdl);
    {
        WindowTable &t = Table();
        std::lock_guard guard(t.lock);
        const auto it = t.windows.find(window);
        if (it == t.windows.end() || it->second.fullScreen)
            return true;
        WindowRecord &r = it->second;
        r.fullScreen = true;
        r.maximiseAsked = false;
        if (client) {
            r.windowedClient = *client;
            r.windowedMaximised = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MAXIMIZED) != 0;
        }
    }
    const bool done = SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    // With no window manager to fill the screen with it, the window does so itself.
    if (!DesktopHasWindowManager(sdl))
        SetClientRectangle(sdl, displayBoundsOf(sdl));
    return done;
}

bool LeaveFullScreen(HWND window) {
    SDL_Window *sdl = SdlWindowOf(window);
    if (!sdl)
        return false;
    RECT client{};
    bool maximised = false;
    {
        WindowTable &t = Table();
        std::lock_guard guard(t.lock);
        const auto it = t.windows.find(window);
        if (it == t.windows.end() || !it->second.fullScreen)
            return true;
        WindowRecord &r = it->second;
        r.fullScreen = false;
        client = r.windowedClient;
        maximised = r.windowedMaximised;
        r.knownAt = POINT{client.left, client.top};
        r.expectedWidth = client.right - client.left;
        r.expectedHeight = client.bottom - client.top;
    }
    const bool done = SDL_SetWindowFullscreen(sdl, 0) == 0;
    if (!DesktopHasWindowManager(sdl))
        SetClientRectangle(sdl, client);
    if (maximised) {
        // Some window managers drop the maximised state of a window that fills the screen.
        if (!(SDL_GetWindowFlags(sdl) & SDL_WINDOW_MAXIMIZED)) {
            {
                WindowTable &t = Table();
                std::lock_guard guard(t.lock);
                if (const auto it = t.windows.find(window); it != t.windows.end())
                    it->second.maximiseAsked = true;
            }
            SDL_MaximizeWindow(sdl);
        }
        return done;
    }
    // Where the desktop put it back, unless the work area has changed under it since.
    if (const auto info = Lookup(window))
        PlaceClient(window, sdl,
                    PlacedClient(OuterAround(client, info->style), info->style,
                                 PlacementInsets(sdl, info->style)),
                    true);
    return done;
}

} // namespace win32
