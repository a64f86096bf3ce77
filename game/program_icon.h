// The program's icon, a resource of the program's module as the window class asks for it.
#pragma once

#include "platform/win32/types.h"

#include <vector>

// The picture: 32 x 32 pixels, RGBA bytes row by row from the top.
std::vector<BYTE> ProgramIconBytes();
// Adds the picture to the module's resources as icon kAppIconResource; called once, at start.
void AddProgramIcon();
