/*
 * Reports the backend's screen size afresh on each call and passes on cursor changes.
 */
#include "platform/forms/Screen.h"

#include "platform/seam/Backend.h"

namespace tav {

TScreen* Screen = nullptr;

std::int32_t TScreen::Width() const {
    return system_.ScreenSize().Width;
}

std::int32_t TScreen::Height() const {
    return system_.ScreenSize().Height;
}

void TScreen::SetCursor(TCursor Value) {
    if (Value == cursor_) return;
    const bool wasEmpty = cursor_ == crNone;
    cursor_ = Value;
    // Only a switch to or from crNone reaches the backend.
    if ((Value == crNone) != wasEmpty) system_.SetEmptyCursor(Value == crNone);
}

} // namespace tav
