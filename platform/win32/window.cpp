// Window classes and windows over SDL windows: registration, creation and destruction, styles,
// rectangles and placement. Handles are numbers never reused, so a stale handle finds nothing.
#include "platform/win32/window.h"

#include "platform/win32/activation.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/desktop.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/messages.h"
#include "platform/win32/window_internal.h"
#include "platform/win32/window_placement.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct WindowClass {
    WNDPROC proc = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
};

struct WindowRecord {
    SDL_Window *sdl = nullptr;
    WNDPROC proc = nullptr;
    std::shared_ptr<win32::detail::MessageQueue> queue;
    DWORD style = 0;
    DWORD exStyle = 0;
    HICON classIcon = nullptr;
    HCURSOR classCursor = nullptr;
    bool destroying = false;
    int expectedWidth = -1;
    int expectedHeight = -1;
    // Where the client area last stood as far as the layer knows, put there by the layer or seen
    // there: a move report that finds it there still moved nothing.
    POINT knownAt{};
    // Where the layer last asked the desktop to put the client area, while SDL has heard nothing
    // newer than `sdlAt` (where SDL had it then): SDL learns of the move only from the desktop's
    // answer, in a later event round.
    bool placed = false;
    POINT placedAt{};
    POINT sdlAt{};
    // The style whose frame the SDL window has. A shown window takes a new frame at the next
    // event round, and only if it is not full screen by then: the switch to full screen gives the
    // style of a frameless pop-up just before it, and a frame taken off and put back would have
    // some window managers map the window anew.
    DWORD framedAs = 0;
    bool frameDue = false;
    // A window given a new frame is fitted into the work area again, client area and all, once
    // the desktop tells the frame it drew: until then the frame is not the one it had before.
    bool refitDue = false;
    RECT frameBefore{};
    // Full screen, and what the window was before: the desktop gives a window that leaves full
    // screen the place and size it had, and here is what no window manager keeps for it.
    bool fullScreen = false;
    RECT windowedClient{};
    bool windowedMaximised = false;
    bool maximiseAsked = false;
};

struct WindowTable {
    std::mutex lock;
    std::map<std::string, WindowClass> classes;
    std::map<HWND, WindowRecord> windows; // ordered by handle, so by age
    std::uintptr_t nextHandle = 0x10000;
    ATOM nextAtom = 0xC000;
};

WindowTable &table() {
    static WindowTable t;
    return t;
}

std::string classKey(LPCSTR name) {
    std::string key;
    if (IS_INTRESOURCE(name)) {
        // Built front to back, as a literal prepended to a temporary draws overlap warnings
        // from optimised builds.
        key = '#';
        key += std::to_string(reinterpret_cast<std::uintptr_t>(name));
    } else {
        for (const char *p = name; *p; ++p)
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    return key;
}

void trace(const std::string &line) {
    OutputDebugStringA((line + "\n").c_str());
}

// Frame thicknesses of the layer's own window frame: a sizing border, a dialog frame or a thin
// border, and a caption bar.
constexpr LONG kSizingBorder = 4;
constexpr LONG kDialogFrame = 3;
constexpr LONG kThinBorder = 1;
constexpr LONG kCaptionHeight = 19;

bool hasDecorations(DWORD style) {
    return (style & WS_CAPTION) == WS_CAPTION;
}

bool applyMinimumSize(HWND window, SDL_Window *sdl, DWORD style) {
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

// The display stays open from the first window to the end of the process, as the desktop does:
// closing and reopening the connection for every window is slow and, on a busy X server, fails.
bool holdVideo() {
    static std::mutex lock;
    static bool held = false;
    std::lock_guard guard(lock);
    // Someone may have shut SDL down altogether since (SDL_Quit): then open it again.
    if (!held || !SDL_WasInit(SDL_INIT_VIDEO)) {
        held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        // Likewise the GL library every window is made for: loaded once, not once per window.
        if (held && SDL_GL_LoadLibrary(nullptr) != 0)
            trace(std::string("CreateWindowExA: no GL library: ") + SDL_GetError());
    }
    return held;
}

// Where the client area of `window` stands: where the layer last put it, until SDL hears where
// the desktop has it.
POINT clientPosition(HWND window, SDL_Window *sdl) {
    POINT at{};
    SDL_GetWindowPosition(sdl, &at.x, &at.y);
    WindowTable &t = table();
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
RECT outerOf(HWND window, SDL_Window *sdl, DWORD style) {
    int w = 0, h = 0;
    const POINT at = clientPosition(window, sdl);
    const int x = at.x, y = at.y;
    SDL_GetWindowSize(sdl, &w, &h);
    const RECT inset = win32::detail::FrameInsets(style);
    return RECT{x - inset.left, y - inset.top, x + w + inset.right, y + h + inset.bottom};
}

// The client rectangle the window would have with `inset` around it, where the window procedure
// asked for `outer` (in the layer's frame for `style`): the caller's client size, moved and cut
// down so that the client area with `inset` around it lies inside the work area.
RECT placedClient(const RECT &outer, DWORD style, const RECT &inset) {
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
void placeClient(HWND window, SDL_Window *sdl, const RECT &client, bool size) {
    int w = 0, h = 0;
    const POINT at = clientPosition(window, sdl);
    SDL_GetWindowSize(sdl, &w, &h);
    if (at.x != client.left || at.y != client.top) {
        {
            WindowTable &t = table();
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
    WindowTable &t = table();
    std::lock_guard guard(t.lock);
    const auto it = t.windows.find(window);
    if (it != t.windows.end()) {
        it->second.expectedWidth = takenWidth;
        it->second.expectedHeight = takenHeight;
    }
}

// The client area where it stands now, or nothing for a minimised window.
std::optional<RECT> clientNow(HWND window, SDL_Window *sdl) {
    if (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED)
        return std::nullopt;
    int w = 0, h = 0;
    const POINT at = clientPosition(window, sdl);
    SDL_GetWindowSize(sdl, &w, &h);
    return RECT{at.x, at.y, at.x + w, at.y + h};
}

// Puts the frame of `style` around the SDL window. A shown window keeps its client area where it
// stood, as large as it was, moved in just as far as the new frame needs to stay inside the work
// area; a window manager that maps the window anew for its new frame gets that place back too.
void applyFrame(HWND window, SDL_Window *sdl, DWORD style) {
    const std::optional<RECT> before = clientNow(window, sdl);
    const std::optional<RECT> frameBefore = win32::detail::DesktopFrame(sdl);
    SDL_SetWindowBordered(sdl, hasDecorations(style) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(sdl, (style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
    applyMinimumSize(window, sdl, style);
    {
        WindowTable &t = table();
        std::lock_guard guard(t.lock);
        if (const auto it = t.windows.find(window); it != t.windows.end()) {
            it->second.framedAs = style;
            it->second.frameDue = false;
            it->second.refitDue = frameBefore.has_value();
            it->second.frameBefore = frameBefore.value_or(RECT{});
        }
    }
    if (!before || (SDL_GetWindowFlags(sdl) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN)))
        return;
    const RECT layer = win32::detail::FrameInsets(style);
    const RECT outer{before->left - layer.left, before->top - layer.top,
                     before->right + layer.right, before->bottom + layer.bottom};
    // The desktop tells the frame it puts around a newly framed window only once it has: until
    // then, one at least as thick as the layer's is allowed for.
    RECT inset = win32::detail::PlacementInsets(sdl, style);
    if (hasDecorations(style)) {
        const RECT own = win32::detail::FrameInsets(style);
        inset = RECT{std::max(inset.left, own.left), std::max(inset.top, own.top),
                     std::max(inset.right, own.right), std::max(inset.bottom, own.bottom)};
    }
    const RECT client = placedClient(outer, style, inset);
    // Whatever SDL did to the window on the way, the window manager is asked for this place.
    win32::detail::MoveClientArea(sdl, client.left, client.top);
    placeClient(window, sdl, client, true);
}

bool sameFrame(DWORD a, DWORD b) {
    const RECT x = win32::detail::FrameInsets(a), y = win32::detail::FrameInsets(b);
    return hasDecorations(a) == hasDecorations(b) && (a & WS_THICKFRAME) == (b & WS_THICKFRAME) &&
           x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
}

// The display that holds the middle of the client area, whole.
RECT displayBoundsOf(SDL_Window *sdl) {
    SDL_Rect bounds{0, 0, 640, 480};
    const int display = SDL_GetWindowDisplayIndex(sdl);
    SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds);
    return RECT{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

} // namespace

namespace win32::detail {

RECT FrameInsets(DWORD style) {
    LONG frame = 0;
    if (style & WS_THICKFRAME)
        frame = kSizingBorder;
    else if (style & WS_DLGFRAME)
        frame = kDialogFrame;
    else if (style & WS_BORDER)
        frame = kThinBorder;
    const LONG caption = hasDecorations(style) ? kCaptionHeight : 0;
    return RECT{frame, frame + caption, frame, frame};
}

std::optional<WindowInfo> Lookup(HWND window) {
    WindowTable &t = table();
    std::lock_guard guard(t.lock);
    const auto it = t.windows.find(window);
    if (it == t.windows.end())
        return std::nullopt;
    const WindowRecord &r = it->second;
    return WindowInfo{r.proc, r.sdl, r.queue, r.style, r.classCursor, r.classIcon};
}

HWND WindowOfSdlId(Uint32 sdlWindowId) {
    WindowTable &t = table();
    std::lock_guard guard(t.lock);
    for (const auto &[handle, record] : t.windows)
        if (record.sdl && SDL_GetWindowID(record.sdl) == sdlWindowId)
            return handle;
    return nullptr;
}

HWND MainWindow() {
    WindowTable &t = table();
    std::lock_guard guard(t.lock);
    for (const auto &[handle, record] : t.windows)
        if (!record.destroying)
            return handle;
    return nullptr;
}

bool NoteWindowMoved(HWND window) {
    // A full-screen or minimised window is the device's or the task bar's to move.
    SDL_Window *sdl = SdlWindowOf(window);
    if (!sdl || (SDL_GetWindowFlags(sdl) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)))
        return false;
    int x = 0, y = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    WindowTable &t = table();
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
        WindowTable &t = table();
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
            applyFrame(handle, sdl, info->style);
    for (const auto &[handle, sdl] : refit) {
        const std::optional<RECT> frame = DesktopFrame(sdl);
        const auto info = Lookup(handle);
        const std::optional<RECT> client = clientNow(handle, sdl);
        if (!frame || !info || !client)
            continue;
        {
            WindowTable &t = table();
            std::lock_guard guard(t.lock);
            const auto it = t.windows.find(handle);
            if (it == t.windows.end())
                continue;
            const RECT &b = it->second.frameBefore;
            if (frame->left == b.left && frame->top == b.top && frame->right == b.right &&
                frame->bottom == b.bottom)
                continue;
            it->second.refitDue = false;
        }
        const RECT layer = FrameInsets(info->style);
        const RECT outer{client->left - layer.left, client->top - layer.top,
                         client->right + layer.right, client->bottom + layer.bottom};
        placeClient(handle, sdl, placedClient(outer, info->style, *frame), false);
    }
}

bool ConsumeExpectedSize(HWND window, int width, int height) {
    WindowTable &t = table();
    std::lock_guard guard(t.lock);
    const auto it = t.windows.find(window);
    if (it == t.windows.end())
        return false;
    WindowRecord &r = it->second;
    const bool expected = r.expectedWidth == width && r.expectedHeight == height;
    r.expectedWidth = r.expectedHeight = -1;
    return expected;
}

} // namespace win32::detail

namespace win32 {

SDL_Window *SdlWindowOf(HWND window) {
    const auto info = detail::Lookup(window);
    return info ? info->sdl : nullptr;
}

HWND HwndOf(SDL_Window *window) {
    if (!window)
        return nullptr;
    WindowTable &t = table();
    std::lock_guard guard(t.lock);
    for (const auto &[handle, record] : t.windows)
        if (record.sdl == window)
            return handle;
    return nullptr;
}

bool EnterFullScreen(HWND window) {
    SDL_Window *sdl = SdlWindowOf(window);
    if (!sdl)
        return false;
    const std::optional<RECT> client = clientNow(window, sdl);
    {
        WindowTable &t = table();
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
    if (!detail::DesktopHasWindowManager(sdl))
        detail::SetClientRectangle(sdl, displayBoundsOf(sdl));
    return done;
}

bool LeaveFullScreen(HWND window) {
    SDL_Window *sdl = SdlWindowOf(window);
    if (!sdl)
        return false;
    RECT client{};
    bool maximised = false;
    {
        WindowTable &t = table();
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
    if (!detail::DesktopHasWindowManager(sdl))
        detail::SetClientRectangle(sdl, client);
    if (maximised) {
        // Some window managers drop the maximised state of a window that fills the screen.
        if (!(SDL_GetWindowFlags(sdl) & SDL_WINDOW_MAXIMIZED)) {
            {
                WindowTable &t = table();
                std::lock_guard guard(t.lock);
                if (const auto it = t.windows.find(window); it != t.windows.end())
                    it->second.maximiseAsked = true;
            }
            SDL_MaximizeWindow(sdl);
        }
        return done;
    }
    // Where the desktop put it back, unless the work area has changed under it since.
    if (const auto info = detail::Lookup(window)) {
        const RECT layer = detail::FrameInsets(info->style);
        const RECT outer{client.left - layer.left, client.top - layer.top,
                         client.right + layer.right, client.bottom + layer.bottom};
        placeClient(window, sdl,
                    placedClient(outer, info->style, detail::PlacementInsets(sdl, info->style)),
                    true);
    }
    return done;
}

} // namespace win32

ATOM RegisterClassA(const WNDCLASSA *windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) {
        trace("RegisterClassA: a class needs a name and a window procedure");
        return 0;
    }
    WindowTable &t = table();
    std::lock_guard guard(t.lock);
    const auto [it, added] = t.classes.try_emplace(classKey(windowClass->lpszClassName));
    if (!added)
        return 0; // already registered: the first registration stands, as on Windows
    it->second = WindowClass{windowClass->lpfnWndProc, windowClass->hIcon, windowClass->hCursor};
    return t.nextAtom++;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, LPVOID) {
    if (!className) {
        trace("CreateWindowExA: no class name");
        return nullptr;
    }
    WindowClass cls;
    {
        WindowTable &t = table();
        std::lock_guard guard(t.lock);
        const auto it = t.classes.find(classKey(className));
        if (it == t.classes.end()) {
            trace("CreateWindowExA: window class is not registered");
            return nullptr;
        }
        cls = it->second;
    }
    if (!holdVideo()) {
        trace(std::string("CreateWindowExA: no video: ") + SDL_GetError());
        return nullptr;
    }

    const RECT inset = win32::detail::FrameInsets(style);
    if (width == CW_USEDEFAULT || height == CW_USEDEFAULT) {
        width = 800;
        height = 600;
    }
    // The whole window, frame included, goes inside the work area: a window that asks for no
    // place of its own in the middle of the first display's.
    RECT outer;
    if (x == CW_USEDEFAULT) {
        outer = win32::detail::CentreInWorkArea(width, height, win32::detail::PrimaryWorkArea());
    } else {
        const RECT wanted{x, y, x + width, y + height};
        outer = win32::detail::FitIntoWorkArea(wanted, win32::detail::WorkAreaFor(wanted));
    }
    const int clientWidth = std::max<int>(1, outer.right - outer.left - inset.left - inset.right);
    const int clientHeight = std::max<int>(1, outer.bottom - outer.top - inset.top - inset.bottom);
    const int clientX = outer.left + inset.left;
    const int clientY = outer.top + inset.top;

    // Made hidden, so that the desktop knows how to place it before it first shows it.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (!hasDecorations(style))
        flags |= SDL_WINDOW_BORDERLESS;
    if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window *sdl = SDL_CreateWindow(windowName ? windowName : "", clientX, clientY, clientWidth,
                                       clientHeight, flags);
    if (!sdl) {
        trace(std::string("CreateWindowExA: SDL_CreateWindow failed: ") + SDL_GetError());
        return nullptr;
    }

    if (win32::detail::IsProgramIcon(cls.icon)) {
        if (SDL_Surface *icon = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<std::uint32_t *>(win32::detail::ProgramIconPixels()), 32, 32, 32, 32 * 4,
                SDL_PIXELFORMAT_RGBA32)) {
            SDL_SetWindowIcon(sdl, icon);
            SDL_FreeSurface(icon);
        }
    }

    HWND handle;
    {
        WindowTable &t = table();
        std::lock_guard guard(t.lock);
        handle = reinterpret_cast<HWND>(t.nextHandle);
        t.nextHandle += 4;
        WindowRecord &r = t.windows[handle];
        r.sdl = sdl;
        r.proc = cls.proc;
        r.queue = win32::detail::ThisThreadQueue();
        r.style = style;
        r.exStyle = exStyle;
        r.classIcon = cls.icon;
        r.classCursor = cls.cursor;
        r.knownAt = POINT{clientX, clientY};
        r.framedAs = style;
    }
    applyMinimumSize(handle, sdl, style);
    win32::detail::PlaceClientAreaItself(sdl);
    if (style & WS_VISIBLE) {
        SDL_ShowWindow(sdl);
        if (style & WS_MINIMIZE)
            SDL_MinimizeWindow(sdl);
        // The desktop has framed the window as it showed it: a frame thicker than the layer's
        // would leave a window as large as the work area hanging off it.
        else
            placeClient(handle, sdl,
                        placedClient(outer, style, win32::detail::PlacementInsets(sdl, style)),
                        false);
    }
    // A top-level window that starts out shown comes to the front, as on the desktop.
    if ((style & WS_VISIBLE) && !(style & (WS_MINIMIZE | WS_CHILD)))
        win32::detail::Activate(handle);
    return handle;
}

BOOL DestroyWindow(HWND window) {
    SDL_Window *sdl = nullptr;
    std::shared_ptr<win32::detail::MessageQueue> queue;
    {
        WindowTable &t = table();
        std::lock_guard guard(t.lock);
        const auto it = t.windows.find(window);
        if (it == t.windows.end())
            return FALSE;
        if (it->second.destroying)
            return TRUE; // a destroy from inside WM_DESTROY: the outer call finishes the job
        it->second.destroying = true;
    }
    win32::detail::Deactivate(window);
    SendMessageA(window, WM_DESTROY, 0, 0);
    {
        WindowTable &t = table();
        std::lock_guard guard(t.lock);
        const auto it = t.windows.find(window);
        sdl = it->second.sdl;
        queue = it->second.queue;
        t.windows.erase(it);
    }
    queue->Purge(window);
    SDL_DestroyWindow(sdl);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    return win32::detail::Lookup(window) ? TRUE : FALSE;
}

LONG GetWindowLongA(HWND window, int index) {
    WindowTable &t = table();
    std::lock_guard guard(t.lock);
    const auto it = t.windows.find(window);
    if (it == t.windows.end())
        return 0;
    if (index == GWL_STYLE)
        return static_cast<LONG>(it->second.style);
    if (index == GWL_EXSTYLE)
        return static_cast<LONG>(it->second.exStyle);
    return 0;
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
    SDL_Window *sdl = nullptr;
    DWORD previous = 0;
    const DWORD style = static_cast<DWORD>(value);
    {
        WindowTable &t = table();
        std::lock_guard guard(t.lock);
        const auto it = t.windows.find(window);
        if (it == t.windows.end())
            return 0;
        if (index == GWL_EXSTYLE) {
            previous = it->second.exStyle;
            it->second.exStyle = style;
            return static_cast<LONG>(previous);
        }
        if (index != GWL_STYLE)
            return 0;
        previous = it->second.style;
        it->second.style = style;
        sdl = it->second.sdl;
    }
    // The client area keeps its place and size; the frame around it follows the new style: at
    // once for a hidden window, at the next event round for a shown one (see WindowRecord).
    bool now = false, due = false;
    {
        WindowTable &t = table();
        std::lock_guard guard(t.lock);
        const auto it = t.windows.find(window);
        if (it == t.windows.end())
            return static_cast<LONG>(previous);
        WindowRecord &r = it->second;
        r.frameDue = due = !sameFrame(style, r.framedAs);
        now = r.frameDue && !r.fullScreen && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN);
    }
    if (now) {
        applyFrame(window, sdl, style);
    } else if (!due) {
        // The window procedure is asked its minimum size again all the same.
        const std::optional<RECT> before = clientNow(window, sdl);
        if (applyMinimumSize(window, sdl, style) && before &&
            !(SDL_GetWindowFlags(sdl) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN)))
            win32::detail::MoveClientArea(sdl, before->left, before->top);
    }
    return static_cast<LONG>(previous);
}

DWORD GetClassLongA(HWND window, int index) {
    const auto info = win32::detail::Lookup(window);
    if (!info)
        return 0;
    if (index == GCL_HCURSOR)
        return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(info->classCursor));
    if (index == GCL_HICON)
        return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(info->classIcon));
    return 0;
}

BOOL AdjustWindowRect(RECT *rect, DWORD style, BOOL) {
    if (!rect)
        return FALSE;
    const RECT inset = win32::detail::FrameInsets(style);
    rect->left -= inset.left;
    rect->top -= inset.top;
    rect->right += inset.right;
    rect->bottom += inset.bottom;
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT *rect) {
    if (!rect)
        return FALSE;
    const auto info = win32::detail::Lookup(window);
    if (!info)
        return FALSE;
    int width = 0;
    int height = 0;
    // A minimised window has no client area.
    if (!(SDL_GetWindowFlags(info->sdl) & SDL_WINDOW_MINIMIZED))
        SDL_GetWindowSize(info->sdl, &width, &height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT *rect) {
    if (!rect)
        return FALSE;
    const auto info = win32::detail::Lookup(window);
    if (!info)
        return FALSE;
    *rect = outerOf(window, info->sdl, info->style);
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    const auto info = win32::detail::Lookup(window);
    if (!info)
        return FALSE;
    const bool move = !(flags & SWP_NOMOVE);
    const bool size = !(flags & SWP_NOSIZE);
    // A maximised window stays as the desktop made it: moved or sized, it would lose the place
    // that unmaximising gives back.
    bool maximised = (SDL_GetWindowFlags(info->sdl) & SDL_WINDOW_MAXIMIZED) != 0;
    {
        WindowTable &t = table();
        std::lock_guard guard(t.lock);
        if (const auto it = t.windows.find(window); it != t.windows.end()) {
            if (maximised)
                it->second.maximiseAsked = false;
            maximised = maximised || it->second.maximiseAsked;
        }
    }
    if ((move || size) && !maximised) {
        RECT outer = outerOf(window, info->sdl, info->style);
        if (move)
            outer = RECT{x, y, x + outer.right - outer.left, y + outer.bottom - outer.top};
        if (size)
            outer = RECT{outer.left, outer.top, outer.left + width, outer.top + height};
        const RECT client = placedClient(outer, info->style,
                                         win32::detail::PlacementInsets(info->sdl, info->style));
        placeClient(window, info->sdl, client, size);
    }
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST)
            SDL_SetWindowAlwaysOnTop(info->sdl, SDL_TRUE);
        else if (insertAfter == HWND_NOTOPMOST)
            SDL_SetWindowAlwaysOnTop(info->sdl, SDL_FALSE);
    }
    if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) {
        const bool show = (flags & SWP_SHOWWINDOW) != 0;
        bool wasVisible = false;
        {
            WindowTable &t = table();
            std::lock_guard guard(t.lock);
            const auto it = t.windows.find(window);
            if (it != t.windows.end()) {
                wasVisible = (it->second.style & WS_VISIBLE) != 0;
                it->second.style =
                    show ? (it->second.style | WS_VISIBLE) : (it->second.style & ~WS_VISIBLE);
            }
        }
        if (show)
            SDL_ShowWindow(info->sdl);
        else
            SDL_HideWindow(info->sdl);
        // Showing a hidden window brings it to the front; hiding one takes it away.
        if (!show)
            win32::detail::Deactivate(window);
        else if (!wasVisible && !(flags & SWP_NOACTIVATE))
            win32::detail::Activate(window);
    }
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT *point) {
    if (!point)
        return FALSE;
    const auto info = win32::detail::Lookup(window);
    if (!info)
        return FALSE;
    const POINT at = clientPosition(window, info->sdl);
    point->x -= at.x;
    point->y -= at.y;
    return TRUE;
}

HMENU GetMenu(HWND) {
    return nullptr;
}

// No menu is ever created, so there is nothing to destroy; DestroyMenu(NULL) fails harmlessly.
BOOL DestroyMenu(HMENU) {
    return FALSE;
}
