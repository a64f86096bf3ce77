// Window classes and windows over SDL windows: registration, creation and destruction, styles and
// rectangles (the frames and placement behind them are window_frame.cpp's). Handles are numbers
// never reused, so a stale handle finds nothing.
#include "platform/win32/window.h"

#include "platform/win32/activation.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/desktop.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/messages.h"
#include "platform/win32/window_frame.h"
#include "platform/win32/window_internal.h"
#include "platform/win32/window_placement.h"
#include "platform/win32/window_table.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <string>

namespace {

using namespace win32::detail;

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

} // namespace

namespace win32::detail {

WindowTable &Table() {
    static WindowTable t;
    return t;
}

std::optional<WindowInfo> Lookup(HWND window) {
    WindowTable &t = Table();
    std::lock_guard guard(t.lock);
    const auto it = t.windows.find(window);
    if (it == t.windows.end())
        return std::nullopt;
    const WindowRecord &r = it->second;
    return WindowInfo{r.proc, r.sdl, r.queue, r.style, r.classCursor, r.classIcon};
}

HWND WindowOfSdlId(Uint32 sdlWindowId) {
    WindowTable &t = Table();
    std::lock_guard guard(t.lock);
    for (const auto &[handle, record] : t.windows)
        if (record.sdl && SDL_GetWindowID(record.sdl) == sdlWindowId)
            return handle;
    return nullptr;
}

HWND MainWindow() {
    WindowTable &t = Table();
    std::lock_guard guard(t.lock);
    for (const auto &[handle, record] : t.windows)
        if (!record.destroying)
            return handle;
    return nullptr;
}

bool ConsumeExpectedSize(HWND window, int width, int height) {
    WindowTable &t = Table();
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
    WindowTable &t = Table();
    std::lock_guard guard(t.lock);
    for (const auto &[handle, record] : t.windows)
        if (record.sdl == window)
            return handle;
    return nullptr;
}

} // namespace win32

ATOM RegisterClassA(const WNDCLASSA *windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) {
        trace("RegisterClassA: a class needs a name and a window procedure");
        return 0;
    }
    WindowTable &t = Table();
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
        WindowTable &t = Table();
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
    if (!HasDecorations(style))
        flags |= SDL_WINDOW_BORDERLESS;
    if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window *sdl = SDL_CreateWindow(windowName ? windowName : "", clientX, clientY, clientWidth,
                                       clientHeight, flags);
    if (!sdl) {
        trace(std::string("CreateWindowExA: SDL_CreateWindow failed: ") + SDL_GetError());
        return nullptr;
    }

    if (std::array<std::uint32_t, 32 * 32> pixels;
        win32::detail::ModuleIconPixels(cls.icon, &pixels)) {
        if (SDL_Surface *icon = SDL_CreateRGBSurfaceWithFormatFrom(
                pixels.data(), 32, 32, 32, 32 * 4, SDL_PIXELFORMAT_RGBA32)) {
            SDL_SetWindowIcon(sdl, icon);
            SDL_FreeSurface(icon);
        }
    }

    HWND handle;
    {
        WindowTable &t = Table();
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
    ApplyMinimumSize(handle, sdl, style);
    win32::detail::PlaceClientAreaItself(sdl);
    if (style & WS_VISIBLE) {
        SDL_ShowWindow(sdl);
        if (style & WS_MINIMIZE)
            SDL_MinimizeWindow(sdl);
        // The desktop frames the window as it shows it: a frame thicker than the layer's would
        // leave a window as large as the work area hanging off it. The window is fitted to the
        // frame the desktop tells, now or, if it has told none yet, once it has.
        else if (win32::detail::DesktopFrame(sdl))
            PlaceClient(handle, sdl,
                        PlacedClient(outer, style, win32::detail::PlacementInsets(sdl, style)),
                        false);
        else {
            std::lock_guard guard(Table().lock);
            if (const auto it = Table().windows.find(handle); it != Table().windows.end())
                it->second.refitDue = true;
        }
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
        WindowTable &t = Table();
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
        WindowTable &t = Table();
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
    WindowTable &t = Table();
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
        WindowTable &t = Table();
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
        WindowTable &t = Table();
        std::lock_guard guard(t.lock);
        const auto it = t.windows.find(window);
        if (it == t.windows.end())
            return static_cast<LONG>(previous);
        WindowRecord &r = it->second;
        r.frameDue = due = !SameFrame(style, r.framedAs);
        now = r.frameDue && !r.fullScreen && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN);
    }
    if (now) {
        ApplyFrame(window, sdl, style);
    } else if (!due) {
        // The window procedure is asked its minimum size again all the same.
        const std::optional<RECT> before = ClientNow(window, sdl);
        if (ApplyMinimumSize(window, sdl, style) && before &&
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
    *rect = OuterOf(window, info->sdl, info->style);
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
        WindowTable &t = Table();
        std::lock_guard guard(t.lock);
        if (const auto it = t.windows.find(window); it != t.windows.end()) {
            if (maximised)
                it->second.maximiseAsked = false;
            maximised = maximised || it->second.maximiseAsked;
        }
    }
    if ((move || size) && !maximised) {
        RECT outer = OuterOf(window, info->sdl, info->style);
        if (move)
            outer = RECT{x, y, x + outer.right - outer.left, y + outer.bottom - outer.top};
        if (size)
            outer = RECT{outer.left, outer.top, outer.left + width, outer.top + height};
        const RECT client = PlacedClient(outer, info->style,
                                         win32::detail::PlacementInsets(info->sdl, info->style));
        PlaceClient(window, info->sdl, client, size);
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
            WindowTable &t = Table();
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
    const POINT at = ClientPosition(window, info->sdl);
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
