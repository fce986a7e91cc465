#include "tavistel/backends/win32/ProgramIcon.h"

#include "tavistel/backends/win32/SystemHeaders.h"

#include <string>
#include <vector>

namespace tav {

namespace {

std::wstring ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const ::DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<::DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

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

// Null when the program file has no icon; the caller destroys it.
::HICON ExtractProgramIcon() {
    const std::wstring path = ProgramPath();
    const ::HICON icon = ::ExtractIconW(::GetModuleHandleW(nullptr), path.c_str(), 0);
    // 1 means that the file is no program, library or icon file.
    if (icon == reinterpret_cast<::HICON>(1)) return nullptr;
    return icon;
}

} // namespace

IconImage ReadProgramIcon() {
    const ::HICON icon = ExtractProgramIcon();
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

bool DrawProgramIconOn(::HDC dc, const TRect& where) {
    const ::HICON icon = ExtractProgramIcon();
    if (icon == nullptr) return false;
    const bool drawn = ::DrawIconEx(dc, where.Left, where.Top, icon, where.Width(), where.Height(),
                                    0, nullptr, DI_NORMAL) != 0;
    ::DestroyIcon(icon);
    ::GdiFlush();
    return drawn;
}

} // namespace tav
