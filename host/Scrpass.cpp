#include "host/Scrpass.h"

#include "host/Modes.h"
#include "tavistel/platform/seam/Backend.h"

namespace tav {

namespace {

// The cursor shows while the password dialog is up, although the run keeps it hidden; it is
// hidden again however the dialog ends.
class TCursorShown {
public:
    explicit TCursorShown(Backend& System) : system_(System) { system_.ShowCursor(true); }
    ~TCursorShown() { system_.ShowCursor(false); }
    TCursorShown(const TCursorShown&) = delete;
    TCursorShown& operator=(const TCursorShown&) = delete;

private:
    Backend& system_;
};

// A library of the system directory, loaded for as long as the object lives.
class TSystemLibrary {
public:
    TSystemLibrary(Backend& System, std::string_view Name)
        : system_(System),
          handle_(System.LoadSystemLibrary(SystemDirectoryPath(System) + std::string(Name))) {}
    ~TSystemLibrary() {
        if (handle_ != 0) system_.FreeSystemLibrary(handle_);
    }
    TSystemLibrary(const TSystemLibrary&) = delete;
    TSystemLibrary& operator=(const TSystemLibrary&) = delete;

    // Empty when the library did not load or has no entry point of that name.
    EntryPoint Find(std::string_view Entry) const {
        return handle_ != 0 ? system_.FindEntryPoint(handle_, Entry) : EntryPoint{};
    }

private:
    Backend& system_;
    HMODULE handle_;
};

} // namespace

std::string SystemDirectoryPath(Backend& System) {
    std::string path = System.SystemDirectory();
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

bool VerifyPassword(Backend& System, HWND Window) {
    // Read access is all that is needed: asking for more fails for a user who may not write
    // the key, and a failed open would end the run without asking for the password.
    const std::optional<HKEY> key = System.OpenUserKey(kDesktopKey, RegistryAccess::Read);
    if (!key) return true;
    bool result = true;
    try {
        const std::optional<std::int32_t> usePassword =
            System.ReadRegistryInteger(*key, kUsePasswordValue);
        if (usePassword && *usePassword != 0) {
            const TCursorShown cursor(System);
            const TSystemLibrary library(System, kVerifyLibrary);
            if (const EntryPoint verify = library.Find(kVerifyEntry))
                result = verify.Call<VerifyScreenSavePwdProc>(Window) != 0;
        }
    } catch (...) {
        // Whatever fails here lets the run end, as on a system without a password.
        result = true;
    }
    System.CloseKey(*key);
    return result;
}

void ChangePassword(Backend& System, HWND ParentWindow) {
    const TSystemLibrary library(System, kChangeLibrary);
    try {
        if (const EntryPoint change = library.Find(kChangeEntry))
            change.Call<PwdChangePasswordProc>(kPasswordKeyName, ParentWindow, 0, 0);
    } catch (...) {
        // A failing dialog changes nothing; the program ends quietly all the same.
    }
}

void ChangePassword(TProgram& program) {
    ChangePassword(program.System, program.Scrmode.ParentWindow);
}

} // namespace tav
