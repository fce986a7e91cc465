// Windows of "another program" for the tests: they live in a thread of their own, with its own
// queue, so that what the backend sends them crosses threads and waits for that thread's
// answer, as it would for another process's windows.
#pragma once

#include "tavistel/platform/seam/Types.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <thread>

namespace tav {

class ForeignWindows {
public:
    // How a foreign window answers the messages sent to it; nullopt leaves a message to the
    // system's default procedure.
    using Answer = std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)>;

    ForeignWindows();
    ~ForeignWindows();
    ForeignWindows(const ForeignWindows&) = delete;
    ForeignWindows& operator=(const ForeignWindows&) = delete;

    // A hidden top-level pop-up window without a frame; 0 when it could not be made.
    HWND Create(std::string_view className, std::string_view caption, const TRect& bounds,
                Answer answer = {});

private:
    void Run();

    std::uint32_t threadId_ = 0;
    std::thread thread_;
};

} // namespace tav
