// The demo's form: an aquarium stage with fish, jellyfish and bubbles.
//
// Everything the sprites need is stored in the form (Spritedemo.txt): the stage's picture and
// 3D settings, and three template sprites, one of each kind, with their frames, sequences,
// hit-test mode and event handlers. The form makes a few dozen copies of the templates, which
// share their frames and sequences, and sets them going; after that the sprites' own timers
// and events run the show:
// - fish swim by their sequences, turn at the glass, pop bubbles they touch and dart away,
//   flashing, from jellyfish that sting them (the hit test, by rectangles or by pixels);
// - jellyfish pulse upward while their sequence moves them deeper and back (their depth
//   changes their place in the stage's depth order, and their size in 3D);
// - bubbles rise and, once popped, free themselves and make way for new ones.
// Keys: 3 switches the perspective, H the fish's hit test, M turns every fish around
// (mirroring), Space pauses, Escape closes.
#pragma once

#include "tavistel/platform/forms/Application.h"
#include "tavistel/platform/forms/Form.h"
#include "tavistel/platform/forms/Label.h"
#include "tavistel/toolkit/Spritbox.h"
#include "tavistel/toolkit/Spriteob.h"

#include <random>
#include <string_view>

namespace tav {

class TfrmDemo : public TForm {
public:
    using TForm::TForm;
    std::string_view ClassName() const override { return "TfrmDemo"; }

    // The stored components.
    TSpriteBox* sbStage = nullptr;
    TLabel* lblStatus = nullptr;
    TSprite* spriteFish = nullptr;
    TSprite* spriteJelly = nullptr;
    TSprite* spriteBubble = nullptr;

    // The stored handlers.
    void FormCreate(TObject* Sender);
    void FormKeyDown(TObject* Sender, TKeyCode& Key, TShiftState Shift);
    void FishMove(TObject* Sender, int& X, int& Y);
    void FishFinish(TObject* Sender, int& RepeatCount);
    void FishHit(TObject* Sender, TSprite* HitWhom);
    void DrifterMove(TObject* Sender, int& X, int& Y);
    void BubbleFinish(TObject* Sender, int& RepeatCount);

    const TMethodList& PublishedMethods() const override;
    const TFieldList& PublishedFields() const override;

private:
    // A new sprite like Template, shown at (X, Y) and depth Z, playing Sequence endlessly.
    TSprite* Spawn(TSprite& Template, int X, int Y, int Z, std::string_view Sequence);
    void SpawnBubble(int Y);
    // Every sprite made from Template, the template itself left out.
    template <typename F>
    void ForEach(const TSprite& Template, F Action);
    void ShowStatus();

    std::mt19937 random_{7}; // the same aquarium on every run
    bool paused_ = false;
};

// Makes the demo's stored form known by its class name.
void RegisterDemoForm();

// The application's loop, with the sprites moving together: the ticks of the sprites' timers
// that are due at once are handled in one update batch of the stage, so that their moves are
// composed once and shown as one update. Shows the demo first; returns once the application
// has terminated.
void RunDemo(TApplication& App, TfrmDemo& Demo);

} // namespace tav
