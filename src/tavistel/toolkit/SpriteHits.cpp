// Hit testing: at the end of every Place of a visible sprite, the sprite compares itself with
// the other visible sprites of its box.
#include "tavistel/toolkit/MaskOverlap.h"
#include "tavistel/toolkit/Spritbox.h"
#include "tavistel/toolkit/Spriteob.h"

namespace tav {

namespace {

// Where the overlap I lies in the sprite's mask strip.
struct TMaskPart {
    const TBitmap* Mask;
    int X;
    int Y;
};

TMaskPart PartOf(const TSprite& Sprite, const TRect& I) {
    const TFrame& frame = *Sprite.FrameList()->Frames(Sprite.FrameIndex());
    return {Sprite.CurrentMask(), I.Left - Sprite.GetLeft() + frame.StripLeft(),
            I.Top - Sprite.GetTop() + frame.StripTop()};
}

// Two sprites hit where both their frames are opaque at the same pixel: that is what a user
// sees touch. The masks are read as they are stored, unmirrored.
bool PixelsMeet(const TSprite& S, const TSprite& O, const TRect& I) {
    const TMaskPart s = PartOf(S, I);
    const TMaskPart o = PartOf(O, I);
    return OpaqueOverlap(*s.Mask, s.X, s.Y, *o.Mask, o.X, o.Y, I.Width(), I.Height());
}

} // namespace

void TSprite::CheckHits() {
    if (!OnHit) return;
    if (hitTest_ != THitTest::htRect && hitTest_ != THitTest::htPixel) return;
    if (!spriteBox_) return;
    const int count = spriteBox_->SpriteCount();
    // The box's index names the few sprites near this one, which are the ones that the test
    // of every sprite in depth order would find; once a handler changes the stage, the test
    // goes on that way from the next index.
    TRect bounds;
    try {
        bounds = GetBoundsRect();
    } catch (const EListError&) {
        TestHitsFrom(0, count); // fails where the plain loop would
        return;
    }
    TSpriteBox* box = spriteBox_;
    std::vector<std::pair<int, TVSprite*>> near;
    box->SpritesNear(bounds, near);
    const std::uint64_t version = box->SpritesVersion();
    for (const auto& [index, other] : near) {
        TestHit(other);
        if (spriteBox_ != box) return; // a handler took the sprite off its box
        if (box->SpritesVersion() != version) {
            TestHitsFrom(index + 1, count);
            return;
        }
    }
}

void TSprite::TestHitsFrom(int First, int Count) {
    for (int i = First; i < Count; ++i) TestHit(spriteBox_->Sprites(i));
}

void TSprite::TestHit(TVSprite* Sprite) {
    auto* other = dynamic_cast<TSprite*>(Sprite);
    if (!other || other == this || !other->Visible()) return;
    TRect overlap;
    if (!IntersectRect(overlap, other->GetBoundsRect(), GetBoundsRect())) return;
    if (hitTest_ == THitTest::htRect || PixelsMeet(*this, *other, overlap)) OnHit(this, other);
}

} // namespace tav
