// Sequence playback on the sprite's own timer. A step's frame stays on show for the step's
// delay; when it ends, the sprite moves by the step's offsets and shows the next step.
#include "tavistel/platform/forms/Timer.h"
#include "tavistel/toolkit/Real6.h"
#include "tavistel/toolkit/Spriteob.h"
#include "tavistel/toolkit/TName.h"

#include <cstdint>

namespace tav {

namespace {

std::uint32_t DelayMs(const Real6& Delay) {
    const long double ms = Delay.ToExtended() * 1000;
    // A negative delay, like 0, gives no further ticks; a delay beyond the timer's range waits
    // as long as the timer can.
    if (!(ms > 0)) return 0;
    if (ms >= static_cast<long double>(UINT32_MAX)) return UINT32_MAX;
    return static_cast<std::uint32_t>(RoundHalfEven(ms));
}

struct TStep {
    int FrameIndex = -1;
    int DX = 0;
    int DY = 0;
    int DZ = 0;
    Real6 Delay;
};

TStep StepOf(const TSequence& Sequence, int Index) {
    TStep step;
    Sequence.GetStep(Index, step.FrameIndex, step.DX, step.DY, step.DZ, step.Delay);
    return step;
}

} // namespace

void TSprite::Play(std::string_view SequenceName, int RepeatCount) {
    if (sequenceList_->SequenceByName(SequenceName)->Count() == 0)
        throw ESprite("Play: sequence " + CutName(SequenceName) + " has no steps");
    SetSequenceName(SequenceName);
    repeatCount_ = RepeatCount;
    const TStep first = StepOf(*currentSequence_, 0);
    Place(GetX(), GetY(), GetZ(), first.FrameIndex, Visible());
    timer_->SetInterval(DelayMs(first.Delay));
    timer_->SetEnabled(RepeatCount != 0);
}

void TSprite::Stop() {
    timer_->SetEnabled(false);
}

void TSprite::Release() {
    SetVisible(false);
    freePending_ = true;
    timer_->SetInterval(1);
    timer_->SetEnabled(true);
}

void TSprite::FreeNow() {
    timer_->SetEnabled(false);
    timer_->SetOnTimer({});
    delete this;
}

void TSprite::SequenceTick() {
    if (freePending_) {
        FreeNow();
        return;
    }
    if (!timer_->Enabled()) return;
    if (!currentSequence_) {
        // Nothing left to play: the sequence was deselected while the timer ran.
        timer_->SetEnabled(false);
        return;
    }
    const TStep shown = StepOf(*currentSequence_, stepIndex_);
    ++stepIndex_;
    if (stepIndex_ == currentSequence_->Count()) {
        stepIndex_ = 0;
        if (repeatCount_ != -1) --repeatCount_;
        OnFinishSequence(this, repeatCount_);
        if (freePending_) {
            FreeNow();
            return;
        }
        if (repeatCount_ == 0) timer_->SetEnabled(false);
    }
    if (!timer_->Enabled()) return;
    const TStep next = StepOf(*currentSequence_, stepIndex_);
    Place(GetX() + shown.DX, GetY() + shown.DY, GetZ() + shown.DZ, next.FrameIndex, Visible());
    timer_->SetInterval(DelayMs(next.Delay));
}

} // namespace tav
