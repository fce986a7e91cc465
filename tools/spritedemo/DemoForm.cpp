#include "tools/spritedemo/DemoForm.h"

#include "tavistel/platform/classes/FormText.h"
#include "tavistel/platform/classes/Published.h"
#include "tavistel/platform/forms/FormData.h"
#include "tavistel/platform/seam/Backend.h"
#include "tavistel/platform/seam/Messages.h"

#include <string>
#include <vector>

// The stored form, Spritedemo.txt, compiled in as text.
extern const std::uint8_t spritedemo_form[];
extern const std::size_t spritedemo_form_size;

namespace tav {

namespace {

constexpr int FishCount = 14;
constexpr int JellyCount = 8;
constexpr int BubbleCount = 20;

bool IsPlaying(const TSprite& Sprite, std::string_view Prefix) {
    return Sprite.GetSequenceName().starts_with(Prefix);
}

// Swim or Dart, toward the side the fish faces: a fish faces right unless mirrored.
std::string Heading(const TSprite& Fish, std::string_view Action) {
    return std::string(Action) + (Fish.MirrorX() ? "Left" : "Right");
}

// Turns the fish around and sets it to Action in the new direction. The sequence changes
// first: mirroring redraws the fish, which tests its hits again, and the handlers must see
// what the fish is doing by then.
void TurnAround(TSprite& Fish, std::string_view Action, int Passes) {
    const std::string next = std::string(Action) + (Fish.MirrorX() ? "Right" : "Left");
    Fish.SetSequenceName(next);
    Fish.SetRepeatCount(Passes);
    Fish.SetMirrorX(!Fish.MirrorX());
}

const char* HitTestName(THitTest Mode) {
    switch (Mode) {
    case THitTest::htRect:
        return "rectangles";
    case THitTest::htPixel:
        return "pixels";
    default:
        return "off";
    }
}

} // namespace

void RunDemo(TApplication& App, TfrmDemo& Demo) {
    Demo.Show();
    while (!App.Terminated()) {
        {
            TSpriteBox::TUpdateBatch batch(*Demo.sbStage);
            App.ProcessMessages();
        }
        if (!App.Terminated()) App.System().WaitMsg(std::nullopt);
    }
}

void RegisterDemoForm() {
    TReadOnlyMemoryStream text(spritedemo_form, spritedemo_form_size);
    TMemoryStream binary;
    ObjectTextToBinary(text, binary);
    RegisterFormData("TfrmDemo", binary.Bytes());
}

const TMethodList& TfrmDemo::PublishedMethods() const {
    using P = TPublish<TfrmDemo>;
    using F = TfrmDemo;
    static const TMethodList list{
        P::Method("FormCreate", &F::FormCreate),     P::Method("FormKeyDown", &F::FormKeyDown),
        P::Method("FishMove", &F::FishMove),         P::Method("FishFinish", &F::FishFinish),
        P::Method("FishHit", &F::FishHit),           P::Method("DrifterMove", &F::DrifterMove),
        P::Method("BubbleFinish", &F::BubbleFinish),
    };
    return list;
}

const TFieldList& TfrmDemo::PublishedFields() const {
    using P = TPublish<TfrmDemo>;
    using F = TfrmDemo;
    static const TFieldList list{
        P::Field("sbStage", &F::sbStage),           P::Field("lblStatus", &F::lblStatus),
        P::Field("spriteFish", &F::spriteFish),     P::Field("spriteJelly", &F::spriteJelly),
        P::Field("spriteBubble", &F::spriteBubble),
    };
    return list;
}

void TfrmDemo::FormCreate(TObject*) {
    auto uniform = [this](int Low, int High) {
        return std::uniform_int_distribution<int>(Low, High)(random_);
    };
    const int width = sbStage->Width();
    const int height = sbStage->Height();
    // The templates stay hidden: they only hold the frames and sequences that the copies use.
    for (int i = 0; i < JellyCount; ++i)
        Spawn(*spriteJelly, uniform(0, width - 40), uniform(0, height), uniform(10, 50), "Drift");
    for (int i = 0; i < FishCount; ++i) {
        TSprite* fish = Spawn(*spriteFish, uniform(0, width - 48), uniform(20, height - 100),
                              uniform(0, 40), "SwimRight");
        if (uniform(0, 1)) TurnAround(*fish, "Swim", -1);
    }
    for (int i = 0; i < BubbleCount; ++i) SpawnBubble(uniform(0, height));
    ShowStatus();
}

TSprite* TfrmDemo::Spawn(TSprite& Template, int X, int Y, int Z, std::string_view Sequence) {
    TSprite* sprite = TSprite::CreateCopy(Template);
    sprite->Place(X, Y, Z, sprite->FrameIndex(), true);
    sprite->Play(Sequence, -1);
    return sprite;
}

void TfrmDemo::SpawnBubble(int Y) {
    const int x = std::uniform_int_distribution<int>(0, sbStage->Width() - 16)(random_);
    const int z = std::uniform_int_distribution<int>(0, 90)(random_);
    TSprite* bubble = Spawn(*spriteBubble, x, Y, z, "Rise");
    if (paused_) bubble->Stop();
}

template <typename F>
void TfrmDemo::ForEach(const TSprite& Template, F Action) {
    // Taken first: what the action does may change the stage's order.
    std::vector<TSprite*> copies;
    for (int i = 0; i < sbStage->SpriteCount(); ++i) {
        auto* sprite = dynamic_cast<TSprite*>(sbStage->Sprites(i));
        if (sprite && sprite != &Template && sprite->FrameList() == Template.FrameList())
            copies.push_back(sprite);
    }
    for (TSprite* sprite : copies) Action(*sprite);
}

// Fish stay inside the glass: the move event holds the target there.
void TfrmDemo::FishMove(TObject* Sender, int& X, int& Y) {
    const auto& fish = *static_cast<TSprite*>(Sender);
    X = std::clamp(X, 0, sbStage->Width() - fish.GetWidth());
    Y = std::clamp(Y, 10, sbStage->Height() - 90);
}

// At the end of every pass: a fish at the glass it faces turns around; one that has darted
// away swims on.
void TfrmDemo::FishFinish(TObject* Sender, int& RepeatCount) {
    auto& fish = *static_cast<TSprite*>(Sender);
    const int right = sbStage->Width() - fish.GetWidth();
    const bool atGlass = fish.MirrorX() ? fish.GetX() <= 0 : fish.GetX() >= right;
    if (atGlass) {
        TurnAround(fish, "Swim", -1);
    } else if (IsPlaying(fish, "Dart")) {
        fish.SetSequenceName(Heading(fish, "Swim"));
        fish.SetStepIndex(0);
    }
    RepeatCount = -1;
}

void TfrmDemo::FishHit(TObject* Sender, TSprite* HitWhom) {
    auto& fish = *static_cast<TSprite*>(Sender);
    if (HitWhom->Tag() == spriteBubble->Tag()) {
        if (!IsPlaying(*HitWhom, "Pop")) HitWhom->Play("Pop", 1);
    } else if (HitWhom->Tag() == spriteJelly->Tag() && !IsPlaying(fish, "Dart")) {
        TurnAround(fish, "Dart", 1);
    }
}

// Jellyfish and bubbles that rise out of the top come back in at the bottom.
void TfrmDemo::DrifterMove(TObject* Sender, int&, int& Y) {
    const auto& drifter = *static_cast<TSprite*>(Sender);
    if (Y + drifter.GetHeight() < 0) Y = sbStage->Height();
}

// A popped bubble frees itself, and a new one starts at the bottom.
void TfrmDemo::BubbleFinish(TObject* Sender, int&) {
    auto& bubble = *static_cast<TSprite*>(Sender);
    if (!IsPlaying(bubble, "Pop")) return;
    bubble.Release();
    SpawnBubble(sbStage->Height());
}

void TfrmDemo::FormKeyDown(TObject*, TKeyCode& Key, TShiftState) {
    switch (Key) {
    case '3':
        // Changing the settings repaints nothing by itself.
        sbStage->ThreeD().SetEnabled(!sbStage->ThreeD().Enabled());
        sbStage->Invalidate();
        break;
    case 'H': {
        const auto next = static_cast<THitTest>((static_cast<int>(spriteFish->HitTest()) + 1) % 3);
        spriteFish->SetHitTest(next);
        ForEach(*spriteFish, [next](TSprite& Fish) { Fish.SetHitTest(next); });
        break;
    }
    case 'M':
        ForEach(*spriteFish, [](TSprite& Fish) {
            TurnAround(Fish, IsPlaying(Fish, "Dart") ? "Dart" : "Swim", Fish.RepeatCount());
        });
        break;
    case VK_SPACE:
        paused_ = !paused_;
        for (const TSprite* kind : {spriteFish, spriteJelly, spriteBubble})
            ForEach(*kind, [this](TSprite& Sprite) { Sprite.Timer().SetEnabled(!paused_); });
        break;
    case VK_ESCAPE:
        Close();
        break;
    default:
        return;
    }
    ShowStatus();
}

void TfrmDemo::ShowStatus() {
    lblStatus->SetCaption(std::string("3D ") + (sbStage->ThreeD().Enabled() ? "on" : "off") +
                          "    hit test: " + HitTestName(spriteFish->HitTest()) +
                          (paused_ ? "    paused" : "") +
                          "    [3] 3D  [H] hit test  [M] mirror  [Space] pause  [Esc] quit");
}

} // namespace tav
