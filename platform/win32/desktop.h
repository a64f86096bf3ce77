// What the window layer asks of the desktop that shows its windows: whether a window manager
// runs, the frame it draws, and where a client area goes. Internal to the window layer.
#pragma once

#include "platform/win32/types.h"

#include <optional>

struct SDL_Window;

namespace win32::detail {

// Asks the window manager, before `sdl` is first shown, to put its client area itself wherever
// the layer places it, whatever frame it draws around it.
void PlaceClientAreaItself(SDL_Window *sdl);

// Whether a window manager manages the windows of `sdl`'s desktop. False on a bare X server,
// where nothing frames, places or fills the screen with a window but the program itself; true
// for any other video driver, whose windows SDL itself puts on the screen.
bool DesktopHasWindowManager(SDL_Window *sdl);

// The frame the window manager draws around `sdl` now (left, top, right, bottom): the extents
// it publishes, none on a bare X server; nothing while it has published none, or for a driver
// that has no frames of its own.
std::optional<RECT> DesktopFrame(SDL_Window *sdl);

// Moves the client area of `sdl` to (x, y) in screen coordinates.
void MoveClientArea(SDL_Window *sdl, int x, int y);

// Moves and sizes the client area of `sdl` where no window manager runs, as one request.
void SetClientRectangle(SDL_Window *sdl, const RECT &client);

} // namespace win32::detail
