// Frames and placement of shown windows, for the window calls. Internal to the window layer.
#pragma once

#include "platform/win32/types.h"

#include <optional>

struct SDL_Window;

namespace win32::detail {

bool HasDecorations(DWORD style);
// Whether two styles give a window the same frame.
bool SameFrame(DWORD a, DWORD b);
// Asks the window procedure its minimum tracking size and bounds the client area by it for
// `style`; whether that changed the bound.
bool ApplyMinimumSize(HWND window, SDL_Window *sdl, DWORD style);
// Puts the frame of `style` around the SDL window, the client area kept where it stood.
void ApplyFrame(HWND window, SDL_Window *sdl, DWORD style);

// Where the client area of `window` stands: where the layer last put it, until SDL hears where
// the desktop has it.
POINT ClientPosition(HWND window, SDL_Window *sdl);
// The client area where it stands now, or nothing for a minimised window.
std::optional<RECT> ClientNow(HWND window, SDL_Window *sdl);
// The window rectangle in the layer's frame for `style` around the client area `client`.
RECT OuterAround(const RECT &client, DWORD style);
// The window rectangle in the layer's frame for `style`, from the client area.
RECT OuterOf(HWND window, SDL_Window *sdl, DWORD style);
// The client rectangle the window would have with `inset` around it, where the window procedure
// asked for `outer` (in the layer's frame for `style`): the caller's client size, moved and cut
// down so that the client area with `inset` around it lies inside the work area.
RECT PlacedClient(const RECT &outer, DWORD style, const RECT &inset);
// Gives the SDL window the client rectangle `client`, moving only a window that stands elsewhere
// and sizing what changes or what the caller asked for (`size`).
void PlaceClient(HWND window, SDL_Window *sdl, const RECT &client, bool size);

} // namespace win32::detail
