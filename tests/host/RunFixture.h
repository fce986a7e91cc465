// What the run-mode tests share: a headless system that notes every banner step that reaches
// the screen, and the full-screen form loaded from its stored form on an application there.
#pragma once

#include "host/Random.h"
#include "host/Tavistelmain.h"
#include "resources/EmbeddedForms.h"
#include "tavistel/backends/headless/HeadlessBackend.h"
#include "tavistel/platform/forms/Application.h"
#include "tavistel/toolkit/Spritbox.h"
#include "tavistel/toolkit/Spriteob.h"
#include "tavistel/toolkit/ToolkitClasses.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tav::runtest {

// One dissolve step as it reached the screen.
struct BannerStep {
    DWORD Tick = 0;
    std::int32_t ColumnsShown = 0;
    int Frame = -1; // the frame last prepared
};

class StepRecordingBackend : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;

    TfrmScreensaver* Form = nullptr;
    std::vector<BannerStep> Steps;

    void CopyToScreen(const ConstPixelView& pixels, std::int32_t x, std::int32_t y) override {
        if (Form)
            Steps.push_back({GetTickCount(), Form->ColumnsShown(), Form->spriteText->FrameIndex()});
        HeadlessBackend::CopyToScreen(pixels, x, y);
    }
};

inline HeadlessOptions Screen(std::int32_t width, std::int32_t height,
                              std::optional<std::uint32_t> endAfterMs = std::nullopt,
                              DWORD startTick = 0) {
    HeadlessOptions options;
    options.Screen = {width, height};
    options.EndAfterMs = endAfterMs;
    options.StartTick = startTick;
    return options;
}

inline HeadlessOptions OnMonitors(std::vector<Monitor> monitors,
                                  std::optional<std::uint32_t> endAfterMs = std::nullopt) {
    HeadlessOptions options;
    options.Monitors = std::move(monitors);
    options.EndAfterMs = endAfterMs;
    return options;
}

// The form made as the run mode makes it, not yet shown.
struct RunFixture {
    StepRecordingBackend System;
    TApplication App{System};
    TRandom Random;
    TfrmScreensaver* Form = nullptr;

    explicit RunFixture(HeadlessOptions options) : System(std::move(options)) {
        App.Initialize();
        RegisterToolkitClasses();
        RegisterEmbeddedForms();
        App.CreateForm(Form);
        Form->SetRandom(Random);
        System.Form = Form;
    }

    TBitmap& Stage() { return Form->sbStage->Picture().Bitmap(); }
    TBitmap& Background() { return Form->imgBackground->Picture().Bitmap(); }
};

inline std::uint32_t PixelAt(const TBitmap& bitmap, int x, int y) {
    return bitmap.PixelRow(y)[x];
}

} // namespace tav::runtest
