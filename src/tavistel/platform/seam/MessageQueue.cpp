#include "tavistel/platform/seam/MessageQueue.h"

#include "tavistel/platform/seam/Messages.h"

#include <algorithm>

namespace tav {

namespace {

constexpr std::uint8_t kHeld = 0x80;
constexpr std::uint8_t kToggled = 0x01;

} // namespace

void MessageQueue::SetQuit(int exitCode) {
    quit_ = true;
    exitCode_ = exitCode;
}

std::optional<TMsg> MessageQueue::Head(bool remove) {
    if (!posted_.empty()) {
        TMsg msg = posted_.front();
        if (remove) posted_.pop_front();
        return msg;
    }
    if (quit_) {
        TMsg msg;
        msg.message = WM_QUIT;
        msg.wParam = static_cast<WPARAM>(exitCode_);
        if (remove) quit_ = false;
        return msg;
    }
    if (!input_.empty()) {
        TMsg msg = input_.front();
        if (remove) {
            input_.pop_front();
            Track(msg);
        }
        return msg;
    }
    return std::nullopt;
}

void MessageQueue::Forget(HWND window) {
    auto ofWindow = [window](const TMsg& msg) { return msg.hwnd == window; };
    std::erase_if(posted_, ofWindow);
    std::erase_if(input_, ofWindow);
}

std::int16_t MessageQueue::KeyState(UINT virtualKey) const {
    if (virtualKey >= keys_.size()) return 0;
    const std::uint8_t state = keys_[virtualKey];
    return static_cast<std::int16_t>(((state & kHeld) ? 0x8000 : 0) | (state & kToggled));
}

void MessageQueue::Track(const TMsg& taken) {
    auto press = [this](UINT key) {
        if (key >= keys_.size()) return;
        if (!(keys_[key] & kHeld)) keys_[key] ^= kToggled;
        keys_[key] |= kHeld;
    };
    auto release = [this](UINT key) {
        if (key < keys_.size()) keys_[key] &= static_cast<std::uint8_t>(~kHeld);
    };
    const auto key = static_cast<UINT>(taken.wParam);
    switch (taken.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        press(key);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        release(key);
        break;
    case WM_LBUTTONDOWN:
        press(VK_LBUTTON);
        break;
    case WM_LBUTTONUP:
        release(VK_LBUTTON);
        break;
    case WM_RBUTTONDOWN:
        press(VK_RBUTTON);
        break;
    case WM_RBUTTONUP:
        release(VK_RBUTTON);
        break;
    case WM_MBUTTONDOWN:
        press(VK_MBUTTON);
        break;
    case WM_MBUTTONUP:
        release(VK_MBUTTON);
        break;
    default:
        break;
    }
}

} // namespace tav
