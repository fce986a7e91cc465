// The sprite box's drawing: its paint handler, redraw requests composed on the parent form's
// store, the clipping of the form's canvas to the box, and the projection.
#include "tavistel/platform/forms/Form.h"
#include "tavistel/toolkit/Sprframe.h"
#include "tavistel/toolkit/Spritbox.h"
#include "tavistel/toolkit/Spriteob.h"
#include "tavistel/toolkit/Sprsqnce.h"

#include <algorithm>
#include <limits>

namespace tav {

namespace {

// Round(Scale x Size), an exact half to even, kept within the 32-bit range.
int ScaledSize(const Real6& Scale, int Size) {
    const long double scaled = Scale.ToExtended() * Size;
    constexpr long double limit = std::numeric_limits<int>::max();
    return static_cast<int>(RoundHalfEven(std::clamp(scaled, -limit, limit)));
}

int Clamped(std::int64_t Value) {
    return static_cast<int>(std::clamp<std::int64_t>(Value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// (PX, PY) with the projected size.
TRect ProjectedRect(const TThreeD& ThreeD, int X, int Y, int Z, int Width, int Height,
                    Real6& Scale) {
    int px = 0;
    int py = 0;
    ThreeD.Project(X, Y, Z, px, py, Scale);
    return Rect(px, py, Clamped(std::int64_t{px} + ScaledSize(Scale, Width)),
                Clamped(std::int64_t{py} + ScaledSize(Scale, Height)));
}

// The pixel of a picture Size pixels long that a stretch copy onto Drawn pixels shows at
// offset At of them: the one under that pixel's centre, as the raster engine maps them.
int SourcePixel(int At, int Drawn, int Size, bool Mirror) {
    const std::int64_t j = Mirror ? Drawn - 1 - At : At;
    return static_cast<int>((2 * j + 1) * Size / (2 * std::int64_t{Drawn}));
}

// Whether Sprite, drawn over Drawn, shows a pixel of its own at (X, Y) inside it.
bool ShowsPixelAt(const TVSprite& Sprite, const TRect& Drawn, int X, int Y) {
    const auto* sprite = dynamic_cast<const TSprite*>(&Sprite);
    if (!sprite) return true; // a sprite of another kind is known by its rectangle alone
    const TFrame& frame = *sprite->FrameList()->Frames(sprite->FrameIndex());
    if (!sprite->Plotmode().Contains(TPlot::PlotTransparent)) return true;
    const int x = frame.StripLeft() +
                  SourcePixel(X - Drawn.Left, Drawn.Width(), frame.FrameWidth(), sprite->MirrorX());
    const int y = frame.StripTop() + SourcePixel(Y - Drawn.Top, Drawn.Height(), frame.FrameHeight(),
                                                 sprite->MirrorY());
    // Drawing leaves out what lies beyond the mask strip; a mask made colour is not drawn
    // through as a mask.
    const TBitmap& mask = frame.MaskBitmap();
    if (!mask.Monochrome() || x < 0 || y < 0 || x >= mask.Width() || y >= mask.Height())
        return false;
    return !mask.Image().Bit(x, y);
}

} // namespace

TVSprite* TSpriteBox::SpriteAt(int X, int Y) const {
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return nullptr;
    for (int i = SpriteCount() - 1; i >= 0; --i) {
        TVSprite& sprite = *Sprites(i);
        if (!sprite.Visible() || sprite.GetWidth() <= 0 || sprite.GetHeight() <= 0) continue;
        TRect drawn = Rect(sprite.GetX(), sprite.GetY(), sprite.GetX() + sprite.GetWidth(),
                           sprite.GetY() + sprite.GetHeight());
        if (threeD_->Enabled()) {
            Real6 scale;
            drawn = ProjectedRect(*threeD_, sprite.GetX(), sprite.GetY(), sprite.GetZ(),
                                  sprite.GetWidth(), sprite.GetHeight(), scale);
            if (!(scale.ToExtended() > 0)) continue;
        }
        if (X < drawn.Left || X >= drawn.Right || Y < drawn.Top || Y >= drawn.Bottom) continue;
        if (ShowsPixelAt(sprite, drawn, X, Y)) return &sprite;
    }
    return nullptr;
}

// ClipToBox for as long as it lives, on a form canvas already fetched.
class TSpriteBox::TFormClip {
public:
    TFormClip(TSpriteBox& Box, TCanvas* Form) : box_(Box), form_(Form) { box_.ClipCanvas(form_); }
    ~TFormClip() { box_.RestoreCanvas(form_); }
    TFormClip(const TFormClip&) = delete;
    TFormClip& operator=(const TFormClip&) = delete;

private:
    TSpriteBox& box_;
    TCanvas* form_;
};

TForm* TSpriteBox::DirectForm() const {
    TWinControl* parent = Parent();
    TForm* form = parent ? parent->ParentForm() : nullptr;
    return form == parent ? form : nullptr;
}

TCanvas* TSpriteBox::FormCanvas() const {
    TForm* form = DirectForm();
    return form ? &form->Canvas() : nullptr;
}

void TSpriteBox::ClipToBox() {
    ClipCanvas(FormCanvas());
}

void TSpriteBox::RestoreClip() {
    RestoreCanvas(FormCanvas());
}

void TSpriteBox::ClipCanvas(TCanvas* Form) {
    if (!Form || clipActive_) return;
    clipActive_ = true;
    savedClip_ = Form->ClipRect();
    savedHadRegion_ = Form->HasClipRegion();
    Form->SelectClipRect(BoundsRect());
}

void TSpriteBox::RestoreCanvas(TCanvas* Form) {
    if (!Form || !clipActive_) return;
    clipActive_ = false;
    // A Form that had no clip region gets none back, so that it keeps following its size.
    if (savedHadRegion_)
        Form->SelectClipRect(savedClip_);
    else
        Form->SelectNoClip();
}

void TSpriteBox::Paint() {
    TImage::Paint();
    TCanvas* canvas = FormCanvas();
    if (!canvas) return;
    const TRect origin = Rect(Left(), Top(), Width(), Height());
    // Sprites are drawn inside the box and inside what is being painted: beyond that, controls
    // in front of the box that are not painted again would be drawn over.
    TRect inside = BoundsRect();
    if (canvas->HasClipRegion() && !IntersectRect(inside, inside, canvas->ClipRect())) return;
    const int count = SpriteCount();
    for (int i = 0; i < count; ++i) {
        TVSprite& sprite = *Sprites(i);
        if (!sprite.Visible()) continue;
        TFormClip clip(*this, canvas);
        canvas->SelectClipRect(inside);
        if (!threeD_->Enabled()) {
            sprite.Draw(*canvas, sprite.GetX(), sprite.GetY(), origin);
            continue;
        }
        int px = 0;
        int py = 0;
        Real6 scale;
        threeD_->Project(sprite.GetX(), sprite.GetY(), sprite.GetZ(), px, py, scale);
        // At or behind the viewer's plane (no scale, or a negative one) nothing is seen, as
        // the redraw requests leave such sprites out.
        if (scale.ToExtended() > 0) sprite.DrawScaled(*canvas, px, py, origin, scale);
    }
}

void TSpriteBox::RedrawRect(const TRect& Area, int Z) {
    TRect area = Area;
    if (threeD_->Enabled() && Z != NoProjection) {
        Real6 scale;
        area = ProjectedRect(*threeD_, Area.Left, Area.Top, Z, Area.Width(), Area.Height(), scale);
    }
    TBitmap* temp = TempBitmap();
    TForm* form = DirectForm();
    if (!temp || temp->Empty() || !form) return;
    // Only what lies inside the box reaches the form.
    TRect inside;
    if (!IntersectRect(inside, area, Rect(0, 0, Width(), Height()))) return;
    if (batchDepth_ > 0)
        gathered_.Add(inside);
    else
        Compose(inside, *form, temp->Canvas());
}

TSpriteBox::TUpdateBatch::~TUpdateBatch() noexcept(false) {
    if (--box_.batchDepth_ > 0) return;
    if (std::uncaught_exceptions() == exceptions_) {
        box_.ComposeGathered();
        return;
    }
    // What was asked for before the exception is drawn still, as it would have been at once.
    try {
        box_.ComposeGathered();
    } catch (...) { // the exception under way is the one to go on
    }
}

void TSpriteBox::ComposeGathered() {
    if (gathered_.Empty()) return;
    const TRect whole = Rect(0, 0, Width(), Height());
    const std::vector<TRect> areas = gathered_.ToCompose(whole);
    gathered_.Clear();
    TBitmap* temp = TempBitmap();
    TForm* form = DirectForm();
    if (!temp || temp->Empty() || !form) return;
    TForm::TUpdateBatch batch(*form);
    for (const TRect& area : areas) {
        // The box may have shrunk since the area was asked for.
        TRect inside;
        if (IntersectRect(inside, area, whole)) Compose(inside, *form, temp->Canvas());
    }
}

// The form's canvas lent to the composition: the colours that drawing a monochrome mask
// depends on are the scratch bitmap's, and the canvas gets back what it had.
class TSpriteBox::TLentCanvas {
public:
    TLentCanvas(TCanvas& Form, const TCanvas& Scratch)
        : form_(Form), mode_(Form.CopyMode()), text_(Form.SetTextColor(Scratch.TextColor())),
          background_(Form.SetBackgroundColor(Scratch.BackgroundColor())) {}
    ~TLentCanvas() {
        form_.SetCopyMode(mode_);
        form_.SetTextColor(text_);
        form_.SetBackgroundColor(background_);
    }
    TLentCanvas(const TLentCanvas&) = delete;
    TLentCanvas& operator=(const TLentCanvas&) = delete;

private:
    TCanvas& form_;
    TCopyMode mode_;
    TColor text_;
    TColor background_;
};

void TSpriteBox::Compose(const TRect& Area, TForm& Form, const TCanvas& Scratch) {
    // Composed in place on the form's store: the same pixels as composing in the scratch
    // bitmap and copying the result over, without that copy, and shown as one update.
    TCanvas& canvas = Form.Canvas();
    TForm::TUpdateBatch batch(Form);
    TLentCanvas lent(canvas, Scratch);
    TFormClip clip(*this, &canvas);
    const int left = Left() + Area.Left;
    const int top = Top() + Area.Top;
    const TRect onForm = Rect(left, top, left + Area.Width(), top + Area.Height());
    canvas.SelectClipRect(onForm);
    DrawBackground(canvas, Area, left, top);
    DrawSprites(canvas, Area, left, top);
    // Controls in front of the box (a score line, a button) stay on top of the sprites.
    Form.PaintControlsAbove(*this, onForm);
}

const std::vector<TVSprite*>& TSpriteBox::VisibleSpritesIn(const TRect& Area) {
    // Half the box or more: a batch that moved most sprites composes the whole box.
    TRect inside;
    const bool large =
        IntersectRect(inside, Area, Rect(0, 0, Width(), Height())) &&
        2 * std::int64_t{inside.Width()} * inside.Height() >= std::int64_t{Width()} * Height();
    return large ? sprites_.VisibleInLarge(Area) : sprites_.VisibleIn(Area);
}

void TSpriteBox::DrawSprites(TCanvas& Target, const TRect& Area, int X, int Y) {
    // Sprites are drawn whole; Target's clipping keeps them inside the area. The origin is
    // where the box's top-left corner falls on Target.
    const TRect origin = Rect(X - Area.Left, Y - Area.Top, Width(), Height());
    if (!threeD_->Enabled()) {
        for (TVSprite* sprite : VisibleSpritesIn(Area))
            sprite->Draw(Target, sprite->GetX(), sprite->GetY(), origin);
    } else {
        const int count = SpriteCount();
        for (int i = 0; i < count; ++i) {
            TVSprite& sprite = *Sprites(i);
            if (!sprite.Visible()) continue;
            Real6 scale;
            const TRect projected =
                ProjectedRect(*threeD_, sprite.GetX(), sprite.GetY(), sprite.GetZ(),
                              sprite.GetWidth(), sprite.GetHeight(), scale);
            TRect common;
            if (IntersectRect(common, projected, Area))
                sprite.DrawScaled(Target, projected.Left, projected.Top, origin, scale);
        }
    }
}

void TSpriteBox::DrawBackground(TCanvas& Target, const TRect& Area, int X, int Y) {
    const int width = Area.Width();
    const int height = Area.Height();
    auto* picture = dynamic_cast<TBitmap*>(Picture().Graphic());
    // Where the picture has no pixels (none at all, an empty one, or beyond its edge) the
    // stage is black.
    const bool covered = picture && Area.Left >= 0 && Area.Top >= 0 &&
                         Area.Right <= picture->Width() && Area.Bottom <= picture->Height();
    if (!covered) BitBlt(Target, X, Y, width, height, nullptr, 0, 0, BLACKNESS);
    if (picture && !picture->Empty())
        BitBlt(Target, X, Y, width, height, &picture->Canvas(), Area.Left, Area.Top, SRCCOPY);
    Target.SetCopyMode(SRCCOPY);
}

} // namespace tav
