// What the forms tests share: a headless system that also keeps the parameters of every
// window it makes, an application on it, stored forms written as text forms, and scripted
// input at the present virtual moment.
#pragma once

#include "tavistel/backends/headless/HeadlessBackend.h"
#include "tavistel/platform/classes/FormText.h"
#include "tavistel/platform/forms/Application.h"
#include "tavistel/platform/forms/FormData.h"
#include "tavistel/platform/seam/Messages.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tav::formtest {

class RecordingBackend : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;

    // The parameters of each window made, in order.
    std::vector<WindowParams> Created;

    // Each line of text asked for; nothing is drawn.
    struct TextCall {
        std::string Text;
        PixelPoint At;
        TRect Clip;
        std::string Font;
        std::int32_t PixelHeight = 0;
        std::uint32_t Colour = 0;
    };
    std::vector<TextCall> Texts;

    void DrawTextLine(const PixelView&, const TRect& Clip, std::int32_t X, std::int32_t Y,
                      std::string_view Text, std::string_view Font, std::int32_t PixelHeight,
                      std::uint32_t Colour) override {
        Texts.push_back({std::string(Text), {X, Y}, Clip, std::string(Font), PixelHeight, Colour});
    }

    // A frame to report around the client area of windows with a caption, as a real system
    // draws one; the headless system has none.
    PixelSize CaptionFrame;

    std::optional<TRect> GetClientRect(HWND Window) override {
        auto client = HeadlessBackend::GetClientRect(Window);
        if (client && captioned_.contains(Window)) {
            client->Right -= CaptionFrame.Width;
            client->Bottom -= CaptionFrame.Height;
        }
        return client;
    }

protected:
    HWND NewNativeWindow(const OwnWindow& Window) override {
        Created.push_back(Window.Params);
        const HWND made = HeadlessBackend::NewNativeWindow(Window);
        if ((Window.Params.Style & WS_CAPTION) != 0) captioned_.insert(made);
        return made;
    }

private:
    std::set<HWND> captioned_;
};

// Registers the binary form of a text form for its class.
inline void RegisterTextForm(std::string_view ClassName, std::string_view Text) {
    TReadOnlyMemoryStream text(Text.data(), Text.size());
    TMemoryStream binary;
    ObjectTextToBinary(text, binary);
    RegisterFormData(ClassName, binary.Bytes());
}

inline HeadlessOptions SmallScreen() {
    HeadlessOptions options;
    options.Screen = {640, 480};
    options.Ticks = TickMode::ExactMs;
    options.DesktopColour = 0x000000;
    return options;
}

class FormsTest : public ::testing::Test {
protected:
    FormsTest() { App.Initialize(); }

    std::uint32_t NowMs() const { return static_cast<std::uint32_t>(System.ElapsedUs() / 1000); }
    void Pump() { App.ProcessMessages(); }
    // Handles messages, waiting for them as the application's loop does, until Ms have
    // passed on the virtual clock.
    void RunFor(std::uint32_t Ms) {
        const std::uint32_t end = NowMs() + Ms;
        while (NowMs() < end)
            if (!App.ProcessMessage()) System.WaitMsg(end - NowMs());
        Pump();
    }
    void Key(UINT VirtualKey, bool Down = true) {
        InputEvent event;
        event.AtMs = NowMs();
        event.What = Down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        event.Key = VirtualKey;
        System.Script(event);
    }
    void Press(UINT VirtualKey) {
        Key(VirtualKey, true);
        Key(VirtualKey, false);
    }
    void MouseTo(std::int32_t X, std::int32_t Y) {
        InputEvent event;
        event.AtMs = NowMs();
        event.What = InputEvent::Kind::MouseMove;
        event.Point = {X, Y};
        System.Script(event);
    }
    void Button(bool Down, MouseButton Which = MouseButton::Left) {
        InputEvent event;
        event.AtMs = NowMs();
        event.What = Down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        event.Button = Which;
        System.Script(event);
    }
    std::uint32_t ScreenPixel(std::int32_t X, std::int32_t Y) const {
        return System.Screen().Pixels().At(X, Y);
    }

    RecordingBackend System{SmallScreen()};
    TApplication App{System};
};

} // namespace tav::formtest
