// The table of window classes and windows behind the handles. Internal to the window layer: the
// window calls and the frame and placement code share it, always under its lock.
#pragma once

#include "platform/win32/types.h"
#include "platform/win32/window.h"

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace win32::detail {

class MessageQueue;

struct WindowClass {
    WNDPROC proc = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
};

struct WindowRecord {
    SDL_Window *sdl = nullptr;
    WNDPROC proc = nullptr;
    std::shared_ptr<MessageQueue> queue;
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
    // Until then, the frame it had before, if the desktop had told one.
    bool refitDue = false;
    std::optional<RECT> frameBefore;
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

WindowTable &Table();

} // namespace win32::detail
