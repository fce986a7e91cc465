// What the sprite and stage tests share: a headless system that keeps every rectangle shown,
// an application on it, a white form, pictures drawn from rows of letters, and sprites and
// boxes made from them.
#pragma once

#include "tavistel/backends/headless/HeadlessBackend.h"
#include "tavistel/platform/forms/Application.h"
#include "tavistel/platform/forms/Form.h"
#include "tavistel/platform/graphics/Bitmap.h"
#include "tavistel/toolkit/Spritbox.h"
#include "tavistel/toolkit/Spriteob.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tav::stagetest {

class StageBackend : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;

    // Each rectangle of a window's store shown on the screen, in order.
    std::vector<TRect> Presented;

    using HeadlessBackend::Present;
    void Present(HWND Window, std::span<const TRect> Rects) override {
        Presented.insert(Presented.end(), Rects.begin(), Rects.end());
        HeadlessBackend::Present(Window, Rects);
    }
};

// A picture from rows of letters: '.' black (transparent for the sprites), 'r' red,
// 'g' green, 'b' blue, 'y' yellow, 'w' white.
std::unique_ptr<TBitmap> PictureOf(std::initializer_list<std::string_view> Rows);
// Width x Height of one colour.
std::unique_ptr<TBitmap> Filled(int Width, int Height, TColor Color);

// The letter of a canvas pixel, as PictureOf writes it ('?' for other colours).
char LetterAt(TCanvas& Canvas, int X, int Y);
// The letters of a rectangle of a canvas, one string a row.
std::vector<std::string> LettersOf(TCanvas& Canvas, const TRect& Area);

class StageTest : public ::testing::Test {
protected:
    StageTest();

    // A borderless white form of Width x Height at the screen's top-left corner, shown and
    // painted; the screen behind is black.
    TForm* MakeForm(int Width = 200, int Height = 150);
    // A box on Form at Bounds whose picture is a bitmap of its size in one colour.
    TSpriteBox* MakeBox(TForm* Form, const TRect& Bounds, TColor Background = clWhite);
    // A sprite owned by Owner with one frame for each picture, named "a", "b", "c", ...; it
    // shows frame 0 when asked to be Visible (and stays hidden without a frame otherwise).
    TSprite* MakeSprite(TComponent* Owner, std::initializer_list<const TBitmap*> Frames,
                        bool Visible = false);

    void Pump() { App.ProcessMessages(); }
    // Handles messages, waiting as the application's loop does, until Ms virtual
    // milliseconds have passed.
    void RunFor(std::uint32_t Ms);
    std::uint32_t NowMs() const { return static_cast<std::uint32_t>(System.ElapsedUs() / 1000); }

    StageBackend System;
    TApplication App{System};
};

} // namespace tav::stagetest
