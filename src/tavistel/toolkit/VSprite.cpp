/*
 * Keeps a sprite's plain state and derives its rectangle from it. Left and Top go through the
 * virtual X and Y accessors and the rectangle through Left, Top and the size, so overriding GetX
 * also moves the hit test.
 */
#include "tavistel/toolkit/Sprsqnce.h"

namespace tav {

void TVSprite::SetVisible(bool Value) {
    visible_ = Value;
}

void TVSprite::SetX(int Value) {
    // Values beyond 16 bits wrap: 40000 is kept as -25536.
    x_ = static_cast<std::int16_t>(Value);
}

void TVSprite::SetY(int Value) {
    y_ = static_cast<std::int16_t>(Value);
}

void TVSprite::SetZ(int Value) {
    z_ = static_cast<std::int16_t>(Value);
}

int TVSprite::GetX() const {
    return x_;
}

int TVSprite::GetY() const {
    return y_;
}

int TVSprite::GetZ() const {
    return z_;
}

int TVSprite::GetLeft() const {
    return GetX();
}

void TVSprite::SetLeft(int Value) {
    SetX(Value);
}

int TVSprite::GetTop() const {
    return GetY();
}

void TVSprite::SetTop(int Value) {
    SetY(Value);
}

bool TVSprite::IntersectsRect(const TRect& R) const {
    TRect common;
    return IntersectRect(common, GetBoundsRect(), R);
}

TRect TVSprite::GetBoundsRect() const {
    return Rect(GetLeft(), GetTop(), GetLeft() + GetWidth(), GetTop() + GetHeight());
}

} // namespace tav
