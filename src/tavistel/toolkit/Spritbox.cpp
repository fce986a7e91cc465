/*
 * Projects stage points into perspective and keeps a sprite box's list in depth order, largest Z
 * first. Adding a sprite or changing its Z runs the same loop: DepthStep compares it with its
 * neighbours and BubbleSprite swaps it one place at a time until neither is out of order. The list
 * holds plain pointers, so the destructor detaches the sprites without destroying them.
 */
#include "tavistel/toolkit/Spritbox.h"

#include "tavistel/platform/classes/Published.h"
#include "tavistel/toolkit/Spriteob.h"

namespace tav {

// --- TThreeD ---

const TPropList& TThreeD::PublishedProperties() const {
    using P = TPublish<TThreeD>;
    using T = TThreeD;
    static const TPropList list{TPersistent::PublishedProperties(),
                                {
                                    P::Boolean("Enabled", &T::Enabled, &T::SetEnabled),
                                    P::Integer("XDis", &T::XDis, &T::SetXDis),
                                    P::Integer("YDis", &T::YDis, &T::SetYDis),
                                    P::Integer("ZDis", &T::ZDis, &T::SetZDis),
                                    P::Integer("DiaF", &T::DiaF, &T::SetDiaF),
                                }};
    return list;
}

// With XDis 100, DiaF 200 and ZDis 100, a point at X 300 and Z 300 has depth 400, so PX is 100 +
// 200 * 200 / 400 = 200 and Scale is 0.5.
void TThreeD::Project(int X, int Y, int Z, int& PX, int& PY, Real6& Scale) const {
    const std::int64_t depth = std::int64_t{zDis_} + Z;
    if (depth == 0) {
        PX = xDis_;
        PY = yDis_;
        Scale = Real6();
        return;
    }
    // Integer division truncates toward zero, as the projection asks.
    PX = static_cast<int>(xDis_ + (std::int64_t{X} - xDis_) * diaF_ / depth);
    PY = static_cast<int>(yDis_ + (std::int64_t{Y} - yDis_) * diaF_ / depth);
    Scale = Real6::FromExtended(static_cast<long double>(diaF_) / static_cast<long double>(depth));
}

// --- TSpriteBox ---

TSpriteBox::TSpriteBox(TComponent* AOwner) : TImage(AOwner), threeD_(std::make_unique<TThreeD>()) {
    SetBounds(Left(), Top(), 210, 210);
}

TSpriteBox::~TSpriteBox() {
    // Counting down keeps i valid while entries leave the list.
    for (int i = SpriteCount() - 1; i >= 0; --i) {
        TVSprite* sprite = Sprites(i);
        if (auto* own = dynamic_cast<TSprite*>(sprite); own && own->SpriteBox() == this)
            own->SetSpriteBox(nullptr);
        else
            sprites_.Delete(i);
    }
}

const TPropList& TSpriteBox::PublishedProperties() const {
    using P = TPublish<TSpriteBox>;
    static const TPropList list{
        TImage::PublishedProperties(),
        {
            P::Object("ThreeD", [](const TSpriteBox& Box) { return Box.threeD_.get(); }),
        }};
    return list;
}

void TSpriteBox::SetThreeD(std::unique_ptr<TThreeD> Value) {
    // A null Value keeps the current settings, so threeD_ can be dereferenced without a test.
    if (Value) threeD_ = std::move(Value);
}

void TSpriteBox::AddSprite(TVSprite* Sprite) {
    // Areas gathered earlier in a batch are drawn before the new sprite can show in them.
    ComposeGathered();
    sprites_.Add(Sprite);
    BubbleSprite(SpriteCount() - 1);
}

void TSpriteBox::RemoveSprite(TVSprite* Sprite) {
    const int index = sprites_.IndexOf(Sprite);
    if (index < 0) return;
    // A sprite that leaves shows nowhere any more, but what was drawn before it left stays.
    ComposeGathered();
    sprites_.Delete(index);
}

void TSpriteBox::ReorderSprite(TVSprite* Sprite) {
    const int index = sprites_.IndexOf(Sprite);
    if (index >= 0) BubbleSprite(index);
}

int TSpriteBox::DepthStep(int Index) const {
    if (SpriteCount() == 1) return 0;
    const int z = Sprites(Index)->GetZ();
    // Strict comparisons leave equal depths alone, which also lets the loop in BubbleSprite end.
    if (Index > 0 && Sprites(Index - 1)->GetZ() < z) return -1;
    if (Index == SpriteCount() - 1) return 0;
    if (Sprites(Index + 1)->GetZ() > z) return 1;
    return 0;
}

// The other sprites must already be in order. Appending Z 7 to 9, 5, 5 takes two steps of -1 and
// gives 9, 7, 5, 5.
void TSpriteBox::BubbleSprite(int Index) {
    for (int step = DepthStep(Index); step != 0; step = DepthStep(Index)) {
        sprites_.Exchange(Index, Index + step);
        Index += step;
    }
}

} // namespace tav
