// What a full-screen window asks of the desktop when it steps aside and when it comes back.
//
// SDL takes a window out of full screen to minimise it, and tells the window manager so even
// while the window is iconified; a window manager that takes the client's word for its state
// (KWin) then brings the window back without it. Here the window is iconified as a user's task
// bar does it, its full-screen state untouched, and the state is asked for again on its return
// should the window manager have dropped it.
#pragma once

struct SDL_Window;

namespace win32 {

// Iconifies the window; on a display without an X window manager nothing happens.
void IconifyKeepingFullScreen(SDL_Window *window);

// Asks the window manager to show the window full screen again when it is on screen but no longer
// full screen in the window manager's eyes.
void ReclaimFullScreen(SDL_Window *window);

} // namespace win32
