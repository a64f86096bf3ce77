// Resources of the program's own module. On Linux nothing is built into the program file: the
// program adds its resources at start, before anything looks them up, and a lookup of anything
// else fails the way a module without that resource fails. Tests can add resources through the
// seams.
#pragma once

#include "platform/win32/types.h"

#include <vector>

// Integer resource identifiers passed where a name is expected (shared with the window header).
#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(id)                                                                       \
    (reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id))))
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(p) ((reinterpret_cast<std::uintptr_t>(p) >> 16) == 0)
#endif

// NULL when the module has no resource of that name and type (names compare without case).
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// The resource's bytes; they stay valid while the program runs.
LPVOID LockResource(HGLOBAL loaded);

// The resource type of icons. An icon resource of this layer is a 32 x 32 picture, RGBA bytes
// row by row from the top (4096 bytes); LoadIconA(module, id) finds it.
#define RT_ICON MAKEINTRESOURCEA(3)
constexpr int kModuleIconSize = 32;

// Adds a resource to the program's module (names and types as FindResourceA takes them).
void AddModuleResource(LPCSTR name, LPCSTR type, std::vector<BYTE> bytes);
