// The system's screensaver password: verified before a run may end, changed when the display
// settings start the program with the password switch. Both load the system's own library at
// the moment of use, call one entry point and unload it; every failure is silent.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <string>
#include <string_view>

namespace tav {

class Backend;

inline constexpr std::string_view kDesktopKey = "Control Panel\\desktop";
inline constexpr std::string_view kUsePasswordValue = "ScreenSaveUsePassword";
inline constexpr std::string_view kVerifyLibrary = "PASSWORD.CPL";
inline constexpr std::string_view kVerifyEntry = "VerifyScreenSavePwd";
inline constexpr std::string_view kChangeLibrary = "MPR.DLL";
inline constexpr std::string_view kChangeEntry = "PwdChangePasswordA";
inline constexpr const char* kPasswordKeyName = "SCRSAVE";

// The signatures of the two entry points, called as the system's API functions.
using VerifyScreenSavePwdProc = BOOL(HWND);
using PwdChangePasswordProc = void(const char*, HWND, DWORD, DWORD);

// The system directory, ending in exactly one backslash.
std::string SystemDirectoryPath(Backend& System);

// True when the run may end: no password is set, the password dialog cannot be had, or the
// user typed the password. False when the user did not (or cancelled). Window owns the dialog.
bool VerifyPassword(Backend& System, HWND Window);

// The system's password change dialog, owned by ParentWindow.
void ChangePassword(Backend& System, HWND ParentWindow);

} // namespace tav
