// The program's icon: a 16-colour picture on a see-through ground, which the window class finds
// among the module's resources once the program has added it.
#include "framework/d3d_app.h"
#include "game/program_icon.h"
#include "platform/test_seams.h"
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <set>

TEST(ProgramIcon, IsA16ColourPictureThatTheWindowClassFinds) {
    const std::vector<BYTE> bytes = ProgramIconBytes();
    ASSERT_EQ(bytes.size(), 32u * 32u * 4u);
    std::set<std::vector<BYTE>> colours;
    for (auto pixel = bytes.begin(); pixel != bytes.end(); pixel += 4)
        colours.emplace(pixel, pixel + 4);
    EXPECT_LE(colours.size(), 16u);
    EXPECT_EQ(bytes[3], 0u) << "see-through corner";
    EXPECT_EQ(bytes[(16 * 32 + 16) * 4 + 3], 255u) << "opaque middle";
    AddProgramIcon();
    EXPECT_NE(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kAppIconResource)), nullptr);
    seams::ClearModuleResources();
}
