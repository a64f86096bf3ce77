// Font records, and reading icon and cursor pictures through device contexts as a cursor loader
// does: bitmaps, selection, 32-bit device-independent rows in both row orders.
#include "platform/test_seams.h"
#include "platform/win32/resources.h"
#include "platform/win32/win32.h"
#include "platform/win32/window_internal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Tests the win32 layer's GDI objects: font records from CreateFontA, stock objects, and icon and
// cursor bitmaps read back through device contexts with GetDIBits. The Gdi fixture's TearDown
// clears failures set through seams, so the failures injected by the last test do not leak into
// later ones. Describe, Header32 and ReadRows are the shared helpers, and ReadRows follows the
// cursor loader's order of screen DC, memory DC, select, read and select back. The sign of a
// header's height picks the row order: negative is top-down, positive bottom-up. Each test deletes
// the bitmaps that GetIconInfo hands it.
class Gdi : public ::testing::Test {
protected:
    void TearDown() override { seams::ClearFailures(); }
};

BITMAP Describe(HBITMAP bitmap) {
    BITMAP description{};
    // EXPECT rather than ASSERT, so a failed query still returns the zeroed record and the calling
    // test goes on.
    EXPECT_EQ(GetObjectA(bitmap, sizeof description, &description),
              static_cast<int>(sizeof description));
    return description;
}

BITMAPINFO Header32(LONG width, LONG height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Reads the whole bitmap the way the cursor loader does: screen DC, memory DC, select, read,
// select back. Rows come back in DIB order.
std::vector<std::uint32_t> ReadRows(HBITMAP bitmap, LONG height) {
    const BITMAP description = Describe(bitmap);
    // The width comes from the bitmap itself and the height is taken as an absolute value, so a
    // top-down request of -32 still sizes 32 rows.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(description.bmWidth) *
                                      static_cast<std::size_t>(std::abs(height)));
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    EXPECT_NE(memory, nullptr);
    // The previous object is kept so it can be selected back before DeleteDC; a bitmap still
    // selected cannot be deleted (see SelectedBitmapsBelongToOneContextAndCannotBeDeleted).
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_NE(old, nullptr);
    BITMAPINFO info = Header32(description.bmWidth, height);
    // GetDIBits returns the number of scan lines copied, which must be every row asked for.
    EXPECT_EQ(GetDIBits(memory, bitmap, 0, static_cast<UINT>(std::abs(height)), pixels.data(),
                        &info, DIB_RGB_COLORS),
              std::abs(height));
    EXPECT_EQ(SelectObject(memory, old), bitmap);
    EXPECT_TRUE(DeleteDC(memory));
    // A screen context from GetDC is given back with ReleaseDC, which returns 1; DeleteDC refuses
    // it.
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    return pixels;
}

TEST_F(Gdi, FontRecordKeepsWhatTheGameAsksFor) {
    HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, 0, 0, 0,
                             ANTIALIASED_QUALITY, 0, "Arial");
    ASSERT_NE(font, nullptr);
    // With no buffer, GetObjectA reports the size it needs: a whole LOGFONTA.
    EXPECT_EQ(GetObjectA(font, 0, nullptr), static_cast<int>(sizeof(LOGFONTA)));
    LOGFONTA record{};
    ASSERT_EQ(GetObjectA(font, sizeof record, &record), static_cast<int>(sizeof record));
    EXPECT_EQ(record.lfHeight, -20);
    EXPECT_EQ(record.lfWeight, 700);
    EXPECT_EQ(record.lfItalic, 0);
    EXPECT_EQ(record.lfQuality, 4);
    EXPECT_STREQ(record.lfFaceName, "Arial");
    // A buffer one byte short fails with 0 instead of being filled in part.
    EXPECT_EQ(GetObjectA(font, sizeof record - 1, &record), 0) << "buffer too small";
    EXPECT_TRUE(DeleteObject(font));
    // Once deleted, the handle no longer answers, and a second DeleteObject fails.
    EXPECT_EQ(GetObjectA(font, sizeof record, &record), 0) << "deleted";
    EXPECT_FALSE(DeleteObject(font)) << "deleted twice";
}

TEST_F(Gdi, LongFaceNamesAreCutAndTerminated) {
    // 80 characters exceed LF_FACESIZE, so the name is cut to LF_FACESIZE - 1 characters and
    // terminated.
    const std::string longName(80, 'q');
    HFONT font = CreateFontA(12, 0, 0, 0, FW_NORMAL, TRUE, 0, 0, 0, 0, 0, 0, 0, longName.c_str());
    LOGFONTA record{};
    ASSERT_EQ(GetObjectA(font, sizeof record, &record), static_cast<int>(sizeof record));
    EXPECT_EQ(std::strlen(record.lfFaceName), static_cast<std::size_t>(LF_FACESIZE - 1));
    EXPECT_EQ(record.lfItalic, 1);
    // A null face name yields an empty name, not a failure.
    HFONT unnamed = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_EQ(GetObjectA(unnamed, sizeof record, &record), static_cast<int>(sizeof record));
    EXPECT_STREQ(record.lfFaceName, "");
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(DeleteObject(unnamed));
}

TEST_F(Gdi, StockObjectsSurviveDeletion) {
    HGDIOBJ brush = GetStockObject(4);
    ASSERT_NE(brush, nullptr);
    // Deleting a stock object reports success, yet GetStockObject still hands back the same
    // handle.
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetStockObject(4), brush);
    EXPECT_FALSE(DeleteObject(nullptr));
    int local = 0;
    // A pointer that is not a GDI handle is refused by both DeleteObject and GetObjectA.
    EXPECT_FALSE(DeleteObject(&local)) << "not ours";
    EXPECT_EQ(GetObjectA(&local, sizeof(BITMAP), &local), 0);
}

TEST_F(Gdi, ArrowCursorIsBlackAndWhiteWithItsMasksStacked) {
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(LoadCursorA(nullptr, IDC_ARROW), &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 0u);
    EXPECT_EQ(info.yHotspot, 0u);
    // A cursor with no colour bitmap keeps both masks in one 1-bit bitmap of twice the height: AND
    // mask on top, XOR mask below; 32 pixels at 1 bit make 4 bytes a row.
    EXPECT_EQ(info.hbmColor, nullptr);
    const BITMAP mask = Describe(info.hbmMask);
    EXPECT_EQ(mask.bmWidth, 32);
    EXPECT_EQ(mask.bmHeight, 64);
    EXPECT_EQ(mask.bmBitsPixel, 1);
    EXPECT_EQ(mask.bmWidthBytes, 4);

    // Read as 32-bit pixels, each mask bit comes back as 0 or 0x00FFFFFF.
    const std::vector<std::uint32_t> rows = ReadRows(info.hbmMask, 64);
    // Bottom-up: image row y of 64 is DIB row 63 - y.
    auto andMask = [&](int x, int y) { return rows[(63 - y) * 32 + x]; };
    // The XOR mask is image rows 32 to 63, so image row 32 + y is DIB row 31 - y; xorMask(0, 0)
    // reads row 31 at index 992.
    auto xorMask = [&](int x, int y) { return rows[(63 - (32 + y)) * 32 + x]; };
    EXPECT_EQ(andMask(0, 0), 0u) << "the tip is drawn";
    EXPECT_EQ(xorMask(0, 0), 0u) << "in black";
    EXPECT_EQ(andMask(1, 3), 0u);
    EXPECT_EQ(xorMask(1, 3), 0x00FFFFFFu) << "the body is white";
    // AND 0 with XOR 0 draws black, AND 0 with XOR set draws white, and AND set with XOR 0 leaves
    // the screen.
    EXPECT_EQ(andMask(20, 3), 0x00FFFFFFu) << "beside the arrow the screen shows through";
    EXPECT_EQ(xorMask(20, 3), 0u);
    EXPECT_EQ(andMask(31, 31), 0x00FFFFFFu);

    EXPECT_TRUE(DeleteObject(info.hbmMask));
}

TEST_F(Gdi, AModuleIconGivesColourAndMask) {
    // A picture of every kind of pixel: see-through, and opaque in colours that tell R from B.
    std::vector<BYTE> picture;
    // Bytes per pixel are R, G, B and alpha; alpha is 0 on every pixel whose index is a multiple
    // of 3, 342 of the 1024, leaving 682 opaque.
    for (std::uint32_t i = 0; i < 32 * 32; ++i)
        for (std::uint32_t byte : {i & 0xFF, i >> 2, 255 - (i & 0xFF), i % 3 == 0 ? 0u : 255u})
            picture.push_back(static_cast<BYTE>(byte));
    AddModuleResource(MAKEINTRESOURCEA(101), RT_ICON, picture);
    ICONINFO info{};
    // The raw bytes registered as resource 101 are found through the program's own module handle;
    // the hotspot lands at the middle of the 32-pixel icon.
    ASSERT_TRUE(GetIconInfo(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101)), &info));
    EXPECT_TRUE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 16u);
    ASSERT_NE(info.hbmColor, nullptr);
    EXPECT_EQ(Describe(info.hbmColor).bmBitsPixel, 32);
    EXPECT_EQ(Describe(info.hbmMask).bmHeight, 32);

    const std::vector<std::uint32_t> colour = ReadRows(info.hbmColor, -32); // top-down
    const std::vector<std::uint32_t> mask = ReadRows(info.hbmMask, -32);
    int opaque = 0;
    for (std::size_t i = 0; i < colour.size(); ++i) {
        const BYTE *bytes = &picture[i * 4];
        const std::uint32_t p =
            bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24;
        // The expected DIB pixel swaps bytes 0 and 2 and keeps green and alpha; pixel 1 with bytes
        // 1, 0, 254, 255 reads as 0xFF0100FE.
        const std::uint32_t expected =
            (p & 0xFF000000u) | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
        ASSERT_EQ(colour[i], expected) << "pixel " << i;
        // The mask is white where the picture is see-through and black where it is opaque.
        ASSERT_EQ(mask[i], (p >> 24) == 0 ? 0x00FFFFFFu : 0u) << "pixel " << i;
        opaque += (p >> 24) != 0;
    }
    EXPECT_EQ(opaque, 682);
    EXPECT_TRUE(DeleteObject(info.hbmColor));
    EXPECT_TRUE(DeleteObject(info.hbmMask));
    // Drops resource 101 so later tests do not find it.
    seams::ClearModuleResources();
}

TEST_F(Gdi, RowOrderAndPartialReadsFollowTheHeader) {
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(LoadIconA(nullptr, IDI_APPLICATION), &info));
    const std::vector<std::uint32_t> topDown = ReadRows(info.hbmColor, -32);
    const std::vector<std::uint32_t> bottomUp = ReadRows(info.hbmColor, 32);
    // The same bitmap read in both orders: top-down row y is bottom-up row 31 - y.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(topDown[y * 32 + x], bottomUp[(31 - y) * 32 + x]);

    HDC memory = CreateCompatibleDC(nullptr);
    BITMAPINFO header = Header32(32, 32);
    std::vector<std::uint32_t> two(64, 0xDEADBEEF);
    // Lines 30 and 31 from the bottom are the top two image rows; asking past the end gives what
    // is there.
    EXPECT_EQ(GetDIBits(memory, info.hbmColor, 30, 5, two.data(), &header, DIB_RGB_COLORS), 2);
    EXPECT_EQ(two[0], bottomUp[30 * 32]);
    EXPECT_EQ(two[63], bottomUp[31 * 32 + 31]);
    // A start line at the height, with nothing left to read, copies nothing.
    EXPECT_EQ(GetDIBits(memory, info.hbmColor, 32, 1, two.data(), &header, DIB_RGB_COLORS), 0);

    // A question without a buffer fills in the bitmap's own format.
    BITMAPINFO question{};
    question.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With only biSize set and no buffer, GetDIBits fills in the mask's own format: 1 bit per
    // pixel, 32 rows of 4 bytes is 128 bytes.
    EXPECT_NE(GetDIBits(memory, info.hbmMask, 0, 32, nullptr, &question, DIB_RGB_COLORS), 0);
    EXPECT_EQ(question.bmiHeader.biBitCount, 1);
    EXPECT_EQ(question.bmiHeader.biSizeImage, 32u * 4u);
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteObject(info.hbmColor));
    EXPECT_TRUE(DeleteObject(info.hbmMask));
}

TEST_F(Gdi, BadRequestsFailWithoutTouchingTheBuffer) {
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(LoadCursorA(nullptr, IDC_ARROW), &info));
    HDC memory = CreateCompatibleDC(nullptr);
    std::vector<std::uint32_t> pixels(32 * 64, 7);
    // Each request below is wrong in one way: 24 bits, a width of 16, a usage other than
    // DIB_RGB_COLORS, no header, no context, or a font in place of a bitmap.
    BITMAPINFO header = Header32(32, 64);
    header.bmiHeader.biBitCount = 24;
    EXPECT_EQ(GetDIBits(memory, info.hbmMask, 0, 64, pixels.data(), &header, DIB_RGB_COLORS), 0);
    header = Header32(16, 64);
    EXPECT_EQ(GetDIBits(memory, info.hbmMask, 0, 64, pixels.data(), &header, DIB_RGB_COLORS), 0);
    header = Header32(32, 64);
    EXPECT_EQ(GetDIBits(memory, info.hbmMask, 0, 64, pixels.data(), &header, 1), 0);
    EXPECT_EQ(GetDIBits(memory, info.hbmMask, 0, 64, pixels.data(), nullptr, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(nullptr, info.hbmMask, 0, 64, pixels.data(), &header, DIB_RGB_COLORS), 0);
    HFONT font = CreateFontA(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    EXPECT_EQ(GetDIBits(memory, reinterpret_cast<HBITMAP>(font), 0, 64, pixels.data(), &header,
                        DIB_RGB_COLORS),
              0);
    // Every failed call left the buffer's marker value of 7 in place.
    for (std::uint32_t p : pixels)
        ASSERT_EQ(p, 7u);

    // Neither a font handle nor null is an icon.
    EXPECT_FALSE(GetIconInfo(reinterpret_cast<HICON>(font), &info));
    EXPECT_FALSE(GetIconInfo(nullptr, &info));
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteObject(font));
}

TEST_F(Gdi, SelectedBitmapsBelongToOneContextAndCannotBeDeleted) {
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(LoadCursorA(nullptr, IDC_ARROW), &info));
    HDC screen = GetDC(nullptr);
    HDC first = CreateCompatibleDC(screen);
    HDC second = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(first, info.hbmMask);
    ASSERT_NE(old, nullptr);
    // A bitmap selected into one memory context is refused by a second, and a screen context takes
    // none.
    EXPECT_EQ(SelectObject(second, info.hbmMask), nullptr) << "already in another context";
    EXPECT_EQ(SelectObject(screen, info.hbmMask), nullptr) << "only memory contexts take bitmaps";
    EXPECT_FALSE(DeleteObject(info.hbmMask)) << "still selected";
    EXPECT_EQ(Describe(info.hbmMask).bmWidth, 32);
    EXPECT_FALSE(DeleteDC(screen)) << "a screen context is released, not deleted";
    EXPECT_EQ(ReleaseDC(nullptr, first), 0) << "a memory context is deleted, not released";
    EXPECT_TRUE(DeleteDC(first));
    EXPECT_FALSE(DeleteDC(first));
    // Deleting its context frees the bitmap, so DeleteObject now succeeds.
    EXPECT_TRUE(DeleteObject(info.hbmMask)) << "its context is gone";
    // Selecting null into a context is refused with null.
    EXPECT_EQ(SelectObject(second, nullptr), nullptr);
    EXPECT_TRUE(DeleteDC(second));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST_F(Gdi, InjectedFailuresReachTheCaller) {
    // Each named failure makes that call fail here; TearDown clears them so later tests see
    // working calls.
    seams::InjectFailure("CreateCompatibleDC");
    EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
    seams::InjectFailure("GetIconInfo");
    ICONINFO info{};
    EXPECT_FALSE(GetIconInfo(LoadCursorA(nullptr, IDC_ARROW), &info));
    seams::InjectFailure("CreateFontA");
    EXPECT_EQ(CreateFontA(20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 4, 0, "Arial"), nullptr);
}

} // namespace
