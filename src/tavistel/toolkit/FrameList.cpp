/*
 * Keeps a list's frames as rectangles in one shared colour strip, with a mask bitmap of the same
 * layout beside it. Removing a frame closes its gap in both bitmaps. A transparent colour other
 * than 0 lies blackened in the strip, so a colour change or a write first brings it back through
 * the mask. Reading takes records and strip from the stream and builds the mask anew.
 */
#include "tavistel/platform/classes/Filer.h"
#include "tavistel/toolkit/Sprframe.h"
#include "tavistel/toolkit/TName.h"

#include <algorithm>

namespace tav {

TFrameList::TFrameList(TColor TransparentColor)
    : transparentColor_(TransparentColor), strip_(std::make_unique<TIOBitmap>()),
      mask_(std::make_unique<TIOBitmap>()) {
    mask_->SetMonochrome(true);
    WatchStrip(*strip_);
    WatchStrip(*mask_);
}

TFrameList::~TFrameList() {
    Clear();
}

void TFrameList::WatchStrip(TIOBitmap& Bitmap) {
    Bitmap.OnChange = [this](TGraphic&) { MaskChanged(); };
}

// The copy gets its handler after Assign, so MaskChanged is called by hand once the new mask is in
// place. The old bitmap dies here: references to it must be fetched again.
void TFrameList::ReplaceMask() {
    auto fresh = std::make_unique<TIOBitmap>();
    fresh->Assign(mask_.get());
    WatchStrip(*fresh);
    mask_ = std::move(fresh);
    MaskChanged();
}

int TFrameList::IndexOfName(std::string_view Name) const {
    std::string_view name = Name.substr(0, MaxNameLength);
    for (int i = 0; i < Count(); ++i)
        if (Frames(i)->Name() == name) return i;
    return -1;
}

int TFrameList::Add(std::unique_ptr<TFrame> Frame) {
    return AddItem(std::move(Frame));
}

void TFrameList::SetTransparentColor(TColor Color) {
    // BuildMask restores the old colour from transparentColor_ before it classifies by the new
    // one, so the field changes only after the last frame.
    for (int i = 0; i < Count(); ++i) Frames(i)->BuildMask(Color, false);
    transparentColor_ = Color;
}

void TFrameList::GetMaxSize(int& MaxWidth, int& MaxHeight) const {
    MaxWidth = 0;
    MaxHeight = 0;
    for (int i = 0; i < Count(); ++i) {
        MaxWidth = std::max(MaxWidth, Frames(i)->FrameWidth());
        MaxHeight = std::max(MaxHeight, Frames(i)->FrameHeight());
    }
}

void TFrameList::RemoveFrame(TFrame& Frame) {
    if (clearing_) return;
    const int x = Frame.StripLeft();
    const int y = Frame.StripTop();
    const int w = Frame.FrameWidth();
    if (w == 0) return; // nothing moves
    // Take widths 10, 15 and 5 at lefts 0, 10 and 25: removing the second moves the third to 10,
    // copies columns 25 to 29 down to 10, and cuts the strip from 30 to 15.
    for (int i = 0; i < Count(); ++i) {
        TFrame& other = *Frames(i);
        if (&other != &Frame && other.StripLeft() > x)
            other.stripLeft_ = static_cast<std::int16_t>(other.stripLeft_ - w);
    }
    MaskChanged();
    for (TIOBitmap* bitmap : {strip_.get(), mask_.get()}) {
        const int width = bitmap->Width();
        const int height = bitmap->Height();
        TCanvas& canvas = bitmap->Canvas();
        BitBlt(canvas, x, y, width - (x + w), height - y, &canvas, x + w, y, SRCCOPY);
        bitmap->SetWidth(width - w);
    }
}

void TFrameList::Clear() {
    if (Count() == 0) return;
    // While this is set RemoveFrame returns at once, so no frame is shifted within strips that are
    // about to be emptied.
    clearing_ = true;
    TPersistentList::Clear();
    mask_->SetWidth(0);
    mask_->SetHeight(0);
    strip_->SetWidth(0);
    strip_->SetHeight(0);
    clearing_ = false;
}

void TFrameList::Assign(const TPersistent* Source) {
    auto* source = dynamic_cast<const TFrameList*>(Source);
    if (!source) {
        TPersistentList::Assign(Source);
        return;
    }
    // Clear would empty the source too if it were this list.
    if (source == this) return;
    Clear();
    transparentColor_ = source->transparentColor_;
    hasFrames_ = source->hasFrames_;
    clearing_ = false;
    strip_->Assign(source->strip_.get());
    mask_->Assign(source->mask_.get());
    for (int i = 0; i < source->Count(); ++i) {
        auto frame = std::make_unique<TFrame>(this);
        frame->Assign(source->Frames(i));
        Add(std::move(frame));
    }
}

void TFrameList::DefineProperties(TFiler& Filer) {
    TPersistentList::DefineProperties(Filer);
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& Stream) { ReadData(Stream); },
        [this](TStream& Stream) { WriteData(Stream); }, true);
}

// BuildMasksAsRead uses a frame's left and right as indices into a table of strip width + 1
// entries, so they are checked first: in a strip 30 wide, a right edge of 31 throws.
void TFrameList::CheckFramesInsideStrip() const {
    for (int i = 0; i < Count(); ++i) {
        const TFrame& frame = *Frames(i);
        const TRect r = frame.StripRect();
        const bool sized = frame.FrameWidth() >= 0 && frame.FrameHeight() >= 0;
        // A frame without pixels (a new frame sits at -1, -1 with no size) covers nothing of
        // any strip: it fits wherever it claims to be.
        const bool empty = frame.FrameWidth() == 0 || frame.FrameHeight() == 0;
        const bool inside =
            r.Left >= 0 && r.Top >= 0 && r.Right <= strip_->Width() && r.Bottom <= strip_->Height();
        if (!sized || !(empty || inside))
            throw EFrame("FrameList.ReadData: frame " + frame.Name() + " lies outside the strip");
    }
}

void TFrameList::ReadData(TStream& Stream) {
    // The reader makes the whole list: frames read before would not fit the new strip.
    Clear();
    hasFrames_ = false;
    const int count = Stream.ReadLE<std::int16_t>();
    for (int i = 0; i < count; ++i) {
        auto frame = std::make_unique<TFrame>(this);
        frame->ReadRecord(Stream);
        Add(std::move(frame));
    }
    if (!hasFrames_) return;
    strip_->ReadData(Stream);
    CheckFramesInsideStrip();
    mask_->SetSize(strip_->Width(), strip_->Height());
    for (int i = 0; i < count; ++i) Frames(i)->ResizeTempBitmap();
    BuildMasksAsRead();
}

void TFrameList::WriteData(TStream& Stream) {
    const TColor color = transparentColor_;
    // Colour 0 blackens nothing, so this puts the blackened pixels back and the stream gets their
    // real colour. BuildMasksAsRead counts on that, as it restores nothing. Both ways out set the
    // old colour again.
    SetTransparentColor(0);
    try {
        Stream.WriteLE(static_cast<std::int16_t>(Count()));
        for (int i = 0; i < Count(); ++i) Frames(i)->WriteData(Stream);
        strip_->WriteData(Stream);
    } catch (...) {
        SetTransparentColor(color);
        throw;
    }
    SetTransparentColor(color);
}

} // namespace tav
