// Place: the one way a sprite's position, depth, frame and visibility change at run time, and
// how the screen follows. The area that the sprite leaves and the area that it enters are
// redrawn one after the other, or as their union in one piece when they overlap.
#include "tavistel/platform/forms/Form.h"
#include "tavistel/toolkit/Spritbox.h"
#include "tavistel/toolkit/Spriteob.h"

namespace tav {

namespace {

TRect FrameRect(int X, int Y, const TFrame& Frame) {
    return Rect(X, Y, X + Frame.FrameWidth(), Y + Frame.FrameHeight());
}

void Copy(TCanvas& Dest, int X, int Y, int Width, int Height, TCanvas& Source, int XSrc, int YSrc) {
    BitBlt(Dest, X, Y, Width, Height, &Source, XSrc, YSrc, SRCCOPY);
}

} // namespace

TCanvas* TSprite::TargetCanvas() {
    if (spriteBox_) return &spriteBox_->Canvas();
    if (!Owner()) return nullptr;
    auto* form = dynamic_cast<TForm*>(Owner());
    if (!form) throw EInvalidCast();
    if (!background_) background_ = std::make_unique<TBitmap>();
    if (background_->Width() == 0) {
        int width = 0;
        int height = 0;
        frameList_->GetMaxSize(width, height);
        background_->SetSize(width, height);
    }
    return &form->Canvas();
}

// The frame is drawn mirrored as the sprite is on every path, so that a mirrored sprite looks
// the same on a box, on its form and without its background buffer.
void TSprite::PlotFrame(TFrame& Frame, TCanvas& Canvas, int X, int Y) {
    Frame.PlotEx(Canvas, X, Y, mirrorX_, mirrorY_, plotmode_.Contains(TPlot::PlotTransparent),
                 1.0L);
}

void TSprite::Place(int X, int Y, int Z, int NewFrameIndex, bool NewVisible) {
    if (Designing()) return;
    OnMove(this, X, Y);
    OnMove3D(this, X, Y, Z);
    if (freePending_) return;
    TCanvas* canvas = TargetCanvas();
    // Without its background buffer a sprite on a box changes the stage (its place, and the
    // box's picture that it draws on) without asking for a redraw: what an update batch has
    // gathered so far is drawn first, from the stage as it stands before.
    if (spriteBox_ && !plotmode_.Contains(TPlot::BufferBackground)) spriteBox_->ComposeGathered();

    const bool oldVisible = Visible();
    TVSprite::SetVisible(NewVisible);
    const int oldX = GetX();
    TVSprite::SetX(X);
    const int oldY = GetY();
    TVSprite::SetY(Y);
    const int oldZ = GetZ();
    ChangeZ(Z);
    const int oldFrameIndex = frameIndex_;
    frameIndex_ = NewFrameIndex;
    if (spriteBox_) spriteBox_->SpriteMoved(*this);

    TFrame* oldFrame = oldVisible && oldFrameIndex != -1 ? &Frame(oldFrameIndex) : nullptr;
    TFrame* newFrame = Visible() && frameIndex_ != -1 ? &Frame(frameIndex_) : nullptr;

    if (!plotmode_.Contains(TPlot::BufferBackground)) {
        // Nothing is erased: the old picture stays where it was.
        if (newFrame && canvas) PlotFrame(*newFrame, *canvas, GetX(), GetY());
    } else if (canvas) {
        const TRect oldRect = oldFrame ? FrameRect(oldX, oldY, *oldFrame) : TRect{};
        const TRect newRect = newFrame ? FrameRect(GetX(), GetY(), *newFrame) : TRect{};
        TRect both;
        bool combined = false;
        if (oldFrame && newFrame) {
            UnionRect(both, oldRect, newRect);
            // The two sizes together exceed the union exactly when the rectangles overlap.
            // A 3D stage always takes the two areas apart: each of them, projected, is
            // exactly the sprite's picture there, while the projection of their union, whose
            // corner and size are rounded on their own, can miss the old picture's last
            // column or row and leave it on the screen (and with a change of depth the two
            // are projected differently anyway).
            // Without a sprite box the union is composed in the scratch bitmap, whose sides
            // stop at kMaxTempSide: a larger union is drawn as the two areas.
            combined =
                oldFrame->FrameWidth() + newFrame->FrameWidth() > both.Width() &&
                oldFrame->FrameHeight() + newFrame->FrameHeight() > both.Height() &&
                !(spriteBox_ && spriteBox_->ThreeD().Enabled()) &&
                (spriteBox_ || (both.Width() <= kMaxTempSide && both.Height() <= kMaxTempSide));
        }
        if (spriteBox_) {
            if (combined) {
                spriteBox_->RedrawRect(both, GetZ());
            } else {
                if (oldFrame) spriteBox_->RedrawRect(oldRect, oldZ);
                if (newFrame) spriteBox_->RedrawRect(newRect, GetZ());
            }
        } else {
            RedrawOnForm(*canvas, oldFrame, oldRect, newFrame, newRect, combined, both);
        }
    }
    if (Visible()) CheckHits();
}

void TSprite::RedrawOnForm(TCanvas& Canvas, TFrame* OldFrame, const TRect& OldRect,
                           TFrame* NewFrame, const TRect& NewRect, bool Combined,
                           const TRect& Union) {
    TCanvas& saved = background_->Canvas();
    if (!Combined) {
        if (OldFrame)
            Copy(Canvas, OldRect.Left, OldRect.Top, OldRect.Width(), OldRect.Height(), saved, 0, 0);
        if (NewFrame) {
            Copy(saved, 0, 0, NewRect.Width(), NewRect.Height(), Canvas, NewRect.Left, NewRect.Top);
            PlotFrame(*NewFrame, Canvas, NewRect.Left, NewRect.Top);
        }
        return;
    }
    // Composed in the scratch bitmap, so that the form receives one copy.
    TCanvas& temp = TempBitmap()->Canvas();
    const int left = Union.Left;
    const int top = Union.Top;
    Copy(temp, 0, 0, Union.Width(), Union.Height(), Canvas, left, top);
    Copy(temp, OldRect.Left - left, OldRect.Top - top, OldRect.Width(), OldRect.Height(), saved, 0,
         0);
    Copy(saved, 0, 0, NewRect.Width(), NewRect.Height(), temp, NewRect.Left - left,
         NewRect.Top - top);
    PlotFrame(*NewFrame, temp, NewRect.Left - left, NewRect.Top - top);
    Copy(Canvas, left, top, Union.Width(), Union.Height(), temp, 0, 0);
}

} // namespace tav
