// The program's icon: a small picture of the game's own, found by the window class through the
// module's resources once the program has added it.
#include "framework/d3d_app.h"
#include "game/program_icon.h"
#include "platform/test_seams.h"
#include "platform/win32/resources.h"
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

TEST(ProgramIcon, IsA16ColourPictureOnATransparentGroundThatTheWindowClassFinds) {
    const std::vector<BYTE> bytes = ProgramIconBytes();
    ASSERT_EQ(bytes.size(), 32u * 32u * 4u);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        colours.insert(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 |
                       std::uint32_t{bytes[i + 3]} << 24);
    EXPECT_LE(colours.size(), 16u);
    EXPECT_GE(colours.size(), 4u);
    EXPECT_EQ(bytes[3], 0u) << "transparent corner";
    EXPECT_EQ(bytes[(16 * 32 + 16) * 4 + 3], 255u) << "opaque middle";

    const HMODULE module = GetModuleHandleA(nullptr);
    EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCEA(kAppIconResource)), nullptr);
    AddProgramIcon();
    EXPECT_NE(LoadIconA(module, MAKEINTRESOURCEA(kAppIconResource)), nullptr);
    seams::ClearModuleResources();
}

} // namespace
