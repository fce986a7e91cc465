// Handles cross the seam as integers; the system takes them as its own handle types.
#pragma once

#include "tavistel/backends/win32/SystemHeaders.h"
#include "tavistel/platform/seam/Types.h"

namespace tav {

inline ::HWND Native(tav::HWND window) {
    return reinterpret_cast<::HWND>(window);
}
inline tav::HWND Handle(::HWND window) {
    return reinterpret_cast<tav::HWND>(window);
}
inline ::HKEY NativeKey(tav::HKEY key) {
    return reinterpret_cast<::HKEY>(key);
}
inline ::HMODULE NativeModule(tav::HMODULE module) {
    return reinterpret_cast<::HMODULE>(module);
}

// The system's own constants for these are macros that cast to HWND and HKEY, which inside
// this namespace name the seam's integer types.
inline ::HWND TopMostLayer(bool topMost) {
    return reinterpret_cast<::HWND>(static_cast<::LONG_PTR>(topMost ? -1 : -2));
}
inline ::HKEY CurrentUserRoot() {
    return reinterpret_cast<::HKEY>(static_cast<::LONG_PTR>(static_cast<::LONG>(0x80000001u)));
}

inline TRect FromNative(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}
inline RECT ToNative(const TRect& rect) {
    return {rect.Left, rect.Top, rect.Right, rect.Bottom};
}

} // namespace tav
