#include "tavistel/backends/win32/ProgramIcon.h"

#include "tavistel/backends/win32/SystemHeaders.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tav {

namespace {

// All rows of `bitmap` as 32-bit pixels, top row first; the top byte is the alpha channel of a
// bitmap that has one, and 0 otherwise.
std::vector<std::uint32_t> ReadPixels(::HBITMAP bitmap, std::int32_t width, std::int32_t height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const ::HDC screen = ::GetDC(nullptr);
    const int rows = ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info,
                                 DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (rows != height) return {};
    return pixels;
}

IconImage ReadIcon(const ICONINFO& parts) {
    BITMAP mask{};
    if (!::GetObjectW(parts.hbmMask, sizeof(mask), &mask)) return {};
    const std::int32_t width = mask.bmWidth;
    // A monochrome icon keeps its AND mask above its picture in one bitmap of double height.
    const std::int32_t height = parts.hbmColor != nullptr ? mask.bmHeight : mask.bmHeight / 2;
    const std::vector<std::uint32_t> maskRows = ReadPixels(parts.hbmMask, width, mask.bmHeight);
    if (width <= 0 || height <= 0 || maskRows.empty()) return {};
    IconImage icon;
    icon.Width = width;
    icon.Height = height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (parts.hbmColor != nullptr)
        icon.Pixels = ReadPixels(parts.hbmColor, width, height);
    else
        icon.Pixels.assign(maskRows.begin() + static_cast<std::ptrdiff_t>(count), maskRows.end());
    if (icon.Pixels.size() != count) return {};
    icon.Mask.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        icon.Mask.push_back((maskRows[i] & 0x00FFFFFF) != 0 ? 1 : 0);
    return icon;
}

// The largest image of icon group 1, as the system makes it (a PNG image decoded); null when
// the program has no such icon. The caller destroys it.
::HICON LoadLargestProgramIcon() {
    const ::HMODULE module = ::GetModuleHandleW(nullptr);
    const ::HRSRC group = ::FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    const ::DWORD size = group != nullptr ? ::SizeofResource(module, group) : 0;
    const ::HGLOBAL loaded = size != 0 ? ::LoadResource(module, group) : nullptr;
    const auto* directory =
        static_cast<const std::uint8_t*>(loaded != nullptr ? ::LockResource(loaded) : nullptr);
    if (directory == nullptr || size < 6) return nullptr;
    // Three 16-bit words (the count last), then 14 bytes an image: its width first, 0 for 256.
    const std::size_t count = directory[4] | directory[5] << 8;
    int largest = 0;
    for (std::size_t entry = 6; entry < 6 + 14 * count && entry + 14 <= size; entry += 14)
        largest = std::max(largest, directory[entry] == 0 ? 256 : int{directory[entry]});
    if (largest == 0) return nullptr;
    return static_cast<::HICON>(
        ::LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, largest, largest, LR_DEFAULTCOLOR));
}

} // namespace

IconImage ReadProgramIcon() {
    const ::HICON icon = LoadLargestProgramIcon();
    if (icon == nullptr) return {};
    IconImage image;
    ICONINFO parts{};
    if (::GetIconInfo(icon, &parts)) {
        image = ReadIcon(parts);
        if (parts.hbmColor != nullptr) ::DeleteObject(parts.hbmColor);
        if (parts.hbmMask != nullptr) ::DeleteObject(parts.hbmMask);
    }
    ::DestroyIcon(icon);
    return image;
}

} // namespace tav
