// What the X11 backend tests share: a backend and another program on the test display, our
// windows, and taking the input that reaches them.
#pragma once

#include "tavistel/backends/x11/X11Backend.h"
#include "tavistel/backends/x11/X11Peer.h"
#include "tavistel/platform/seam/Messages.h"
#include "tests/backends/x11/XvfbServer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tav {

class X11Test : public ::testing::Test {
protected:
    // How long a test waits for what the server is to send; never reached when all is well.
    static constexpr std::uint32_t kPatienceMs = 5000;

    void SetUp() override {
        SkipWithoutDisplay();
        if (IsSkipped()) return;
        peer_ = std::make_unique<X11Peer>("");
        peer_->MovePointer({1000, 700}); // away from the tests' windows
        system_ = std::make_unique<X11Backend>(Options());
    }
    virtual X11Options Options() { return {}; }
    // A fresh backend: our windows go, and the key state starts with nothing held.
    void Restart() {
        system_.reset();
        system_ = std::make_unique<X11Backend>(Options());
    }

    X11Backend& System() { return *system_; }
    X11Peer& Peer() { return *peer_; }

    // A window of ours, shown and painted; its procedure records the messages it gets.
    HWND Show(DWORD style, const TRect& bounds, HWND parent = 0, DWORD exStyle = 0) {
        WindowParams params;
        params.ClassName = "X11TestClass";
        params.Caption = "X11 test window";
        params.Style = style | WS_VISIBLE;
        params.ExStyle = exStyle;
        params.Bounds = bounds;
        params.Parent = parent;
        params.Proc = [this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
            Received.push_back(TMsg{window, message, wParam, lParam, 0, {}});
            return System().DefaultWindowProc(window, message, wParam, lParam);
        };
        const HWND window = System().CreateWnd(params);
        TakeAll();
        return window;
    }

    // Takes, translates and dispatches what is queued now.
    void TakeAll() {
        TMsg msg;
        while (System().PeekMsg(msg, PeekMode::Remove) && msg.message != WM_QUIT) {
            System().TranslateMsg(msg);
            System().DispatchMsg(msg);
        }
    }

    // Takes messages until `count` keyboard and mouse messages (characters too) have come, or
    // the patience runs out; returns them in order.
    std::vector<TMsg> TakeInput(std::size_t count) {
        return TakeInputWhile(
            [count](const std::vector<TMsg>& input) { return input.size() < count; });
    }
    // The same until a message `last` has come, wherever it stands among them: the server may
    // send more (a move) in the same batch.
    std::vector<TMsg> TakeInputUntil(UINT last) {
        return TakeInputWhile([last](const std::vector<TMsg>& input) {
            return std::none_of(input.begin(), input.end(),
                                [last](const TMsg& msg) { return msg.message == last; });
        });
    }

    std::vector<TMsg> Received;

private:
    template <typename More>
    std::vector<TMsg> TakeInputWhile(More more) {
        std::vector<TMsg> input;
        while (more(input) && System().WaitMsg(kPatienceMs)) {
            TMsg msg;
            while (System().PeekMsg(msg, PeekMode::Remove)) {
                const bool key = msg.message >= WM_KEYDOWN && msg.message <= WM_SYSCHAR;
                const bool mouse = msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK;
                if (key || mouse) input.push_back(msg);
                System().TranslateMsg(msg);
                System().DispatchMsg(msg);
            }
        }
        return input;
    }

    std::unique_ptr<X11Peer> peer_;
    std::unique_ptr<X11Backend> system_;
};

} // namespace tav
