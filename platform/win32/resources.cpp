// The module handle, the icons of its resources, the stock arrow cursor and the stock brushes.
#include "platform/win32/resources.h"
#include "platform/win32/window.h"
#include "platform/win32/window_internal.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Tags of the small numbers that stand for resource handles.
constexpr std::uintptr_t kIconTag = 0x00010000;
constexpr std::uintptr_t kCursorTag = 0x00020000;
constexpr std::uintptr_t kBrushTag = 0x00030000;
constexpr std::uintptr_t kArrowId = 32512;
constexpr std::uintptr_t kApplicationIconId = 32512;
constexpr std::size_t kIconBytes = kModuleIconSize * kModuleIconSize * 4;

// The program's module handle: any stable non-null value serves.
HINSTANCE moduleHandle() {
    return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x00400000});
}

WORD resourceId(LPCSTR name) {
    return IS_INTRESOURCE(name) ? static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name)) : 0;
}

// The bytes of the module's icon resource `id`, or NULL when it has none of the icon size.
const BYTE *moduleIconBytes(WORD id) {
    const HMODULE module = moduleHandle();
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), RT_ICON);
    if (!resource || SizeofResource(module, resource) != kIconBytes)
        return nullptr;
    HGLOBAL loaded = LoadResource(module, resource);
    return loaded ? static_cast<const BYTE *>(LockResource(loaded)) : nullptr;
}

} // namespace

namespace win32::detail {

HICON SystemIconHandle() {
    return reinterpret_cast<HICON>(kIconTag | kApplicationIconId);
}
HCURSOR ArrowCursorHandle() {
    return reinterpret_cast<HCURSOR>(kCursorTag | kArrowId);
}
bool ModuleIconPixels(HICON icon, std::array<std::uint32_t, 32 * 32> *pixels) {
    const auto value = reinterpret_cast<std::uintptr_t>(icon);
    if ((value & ~std::uintptr_t{0xFFFF}) != kIconTag || icon == SystemIconHandle())
        return false;
    const BYTE *bytes = moduleIconBytes(static_cast<WORD>(value & 0xFFFF));
    if (!bytes)
        return false;
    std::memcpy(pixels->data(), bytes, kIconBytes);
    return true;
}

} // namespace win32::detail

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    // Only the program's own module exists.
    return moduleName ? nullptr : moduleHandle();
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    const WORD id = resourceId(name);
    if (!instance)
        return id == kApplicationIconId ? win32::detail::SystemIconHandle() : nullptr;
    if (instance == moduleHandle() && id != 0 && moduleIconBytes(id))
        return reinterpret_cast<HICON>(kIconTag | id);
    return nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (!instance && resourceId(name) == kArrowId)
        return win32::detail::ArrowCursorHandle();
    return nullptr;
}

HGDIOBJ GetStockObject(int object) {
    // WHITE_BRUSH 0 to NULL_BRUSH 5 are the stock brushes.
    if (object < 0 || object > 5)
        return nullptr;
    return reinterpret_cast<HGDIOBJ>(kBrushTag | static_cast<std::uintptr_t>(object));
}
