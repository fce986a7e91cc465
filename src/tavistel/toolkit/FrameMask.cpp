// Building a frame's mask. The recipe is GDI's (copies with raster operations between the
// strips); the direct build gives the same pixels with one raster operation over the frame.
// The recipe remains for what the direct build does not cover: a monochrome strip, a clip
// region on the strip's canvas, a rectangle outside the strips.
#include "tavistel/platform/graphics/RasterMask.h"
#include "tavistel/toolkit/Sprframe.h"

#include <algorithm>
#include <vector>

namespace tav {

namespace {

// Where a frame's rows begin (Step +1) or end (Step -1): the columns [Left, Right) gain or
// lose one frame over them from row Row on.
struct TCoverEdge {
    int Row;
    int Left;
    int Right;
    int Step;
};

} // namespace

void TFrame::BuildMask(TColor Color, bool Fresh) {
    TFrameList& list = *frameList_;
    // The mask's change notices tell the list (TFrameList::MaskChanged), also of the bits that
    // this frame shares with others.
    list.ReplaceMask();
    if (RasterReady() && !list.StripCanvas().HasClipRegion())
        BuildMaskDirect(Color, Fresh);
    else
        BuildMaskByRecipe(Color, Fresh);
}

void TFrame::BuildMaskDirect(TColor Color, bool Fresh) {
    TFrameList& list = *frameList_;
    TIOBitmap& strip = list.Strip();
    TIOBitmap& mask = list.Mask();
    TCanvas& canvas = strip.Canvas();
    TKeyMaskJob job;
    job.Area = StripRect();
    job.Key = ColorToPixel(Color);
    job.Blacken = Color != 0;
    job.Restore = list.TransparentColor() != 0 && !Fresh;
    job.Restored = ColorToPixel(list.TransparentColor());
    job.RestoredText = ColorToPixel(canvas.TextColor());
    if (!IsRectEmpty(job.Area)) {
        // A strip just read and left as it is: its palette indices tell the same as its pixels.
        const TIndexVector* indices = strip.ExactIndices();
        const bool changesPixels = job.Restore || job.Blacken;
        if (indices && !changesPixels) {
            job.Indices = indices->data();
            job.Palette = &strip.Palette();
        }
        if (changesPixels) job.Writable = &strip.MutableImage();
        job.Colour = &strip.Image();
        job.Mask = &mask.MutableImage();
        RunRaster(job);
        if (changesPixels) strip.Changed();
        mask.Changed();
    }
    // The strip canvas ends with the colours that the recipe leaves in it.
    if (job.Blacken) {
        canvas.SetBackgroundColor(clWhite);
        canvas.SetTextColor(clBlack);
    } else {
        canvas.SetBackgroundColor(Color);
    }
}

void TFrame::BuildMaskByRecipe(TColor Color, bool Fresh) {
    TFrameList& list = *frameList_;
    TCanvas& strip = list.StripCanvas();
    TCanvas& mask = list.Mask().Canvas();
    TRect r = StripRect();
    auto copy = [&](TCanvas& Dest, const TCanvas* Source, TCopyMode Rop) {
        BitBlt(Dest, r.Left, r.Top, r.Width(), r.Height(), Source, r.Left, r.Top, Rop);
    };
    // Undo the last blackening: white mask bits OR the old transparent colour back in.
    if (list.TransparentColor() != 0 && !Fresh) {
        TColor previous = strip.SetBackgroundColor(list.TransparentColor());
        copy(strip, &mask, SRCPAINT);
        strip.SetBackgroundColor(previous);
    }
    // Classify: pixels of the strip canvas's background colour give white bits.
    strip.SetBackgroundColor(Color);
    copy(mask, &strip, SRCCOPY);
    if (Color == 0) return;
    // Blacken: AND the strip with the inverted mask (white over opaque pixels).
    copy(mask, nullptr, DSTINVERT);
    strip.SetBackgroundColor(clWhite);
    strip.SetTextColor(clBlack);
    copy(strip, &mask, SRCAND);
    copy(mask, nullptr, DSTINVERT);
}

void TFrameList::BuildMasksAsRead() {
    // A monochrome strip or a clip region takes each frame's recipe in turn.
    if (strip_->Monochrome() || !mask_->Monochrome() || strip_->Canvas().HasClipRegion()) {
        for (int i = 0; i < Count(); ++i) Frames(i)->BuildMask(transparentColor_, true);
        return;
    }
    // Frames in turn would each classify their whole rectangle, so that overlapping frames
    // cost their summed areas (minutes for thousands over one strip). What they leave depends
    // only on how many frames cover a pixel: the first to cover it classifies it and, for a
    // key other than black, blackens it when it has the key, so that any later one finds it
    // opaque. One pass over the rows with the count of frames over each column gives the same.
    std::vector<TCoverEdge> edges;
    for (int i = 0; i < Count(); ++i) {
        const TRect r = Frames(i)->StripRect();
        if (IsRectEmpty(r)) continue;
        edges.push_back({r.Top, r.Left, r.Right, +1});
        edges.push_back({r.Bottom, r.Left, r.Right, -1});
    }
    ReplaceMask();
    const TColor colour = transparentColor_;
    const bool blacken = colour != 0;
    if (!edges.empty()) {
        std::sort(edges.begin(), edges.end(),
                  [](const TCoverEdge& A, const TCoverEdge& B) { return A.Row < B.Row; });
        const std::uint32_t key = ColorToPixel(colour);
        TBitmapImage* pixels = blacken ? &strip_->MutableImage() : nullptr;
        const TBitmapImage& colours = strip_->Image();
        TBitmapImage& bits = mask_->MutableImage();
        // Changes of the count along a row, and the count itself.
        std::vector<int> steps(static_cast<std::size_t>(colours.Width) + 1, 0);
        std::size_t next = 0;
        int active = 0;
        for (int y = edges.front().Row; y < colours.Height && next < edges.size(); ++y) {
            for (; next < edges.size() && edges[next].Row == y; ++next) {
                const TCoverEdge& edge = edges[next];
                steps[static_cast<std::size_t>(edge.Left)] += edge.Step;
                steps[static_cast<std::size_t>(edge.Right)] -= edge.Step;
                active += edge.Step;
            }
            if (active == 0) continue;
            const std::uint32_t* row = colours.Pixels.data() + colours.Offset(0, y);
            std::uint32_t* writable =
                pixels ? pixels->Pixels.data() + pixels->Offset(0, y) : nullptr;
            int count = 0;
            for (int x = 0; x < colours.Width; ++x) {
                count += steps[static_cast<std::size_t>(x)];
                if (count == 0) continue;
                const bool keyed = row[x] == key;
                bits.SetBit(x, y, keyed && (!blacken || count == 1));
                if (blacken && keyed) writable[x] = 0;
            }
        }
        if (blacken) strip_->Changed();
        mask_->Changed();
    }
    // The strip canvas ends with the colours that the recipe leaves in it.
    TCanvas& canvas = strip_->Canvas();
    if (blacken) {
        canvas.SetBackgroundColor(clWhite);
        canvas.SetTextColor(clBlack);
    } else {
        canvas.SetBackgroundColor(colour);
    }
}

} // namespace tav
