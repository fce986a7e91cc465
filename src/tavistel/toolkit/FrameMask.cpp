// Building a frame's mask. The recipe is GDI's (copies with raster operations between the
// strips); the direct build gives the same pixels with one raster operation over the frame.
// The recipe remains for what the direct build does not cover: a monochrome strip, a clip
// region on the strip's canvas, a rectangle outside the strips.
#include "tavistel/platform/graphics/MaskBits.h"
#include "tavistel/platform/graphics/RasterMask.h"
#include "tavistel/toolkit/Sprframe.h"

#include <algorithm>
#include <utility>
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

// The first column from X on where the count of frames changes (Steps, one a column and one
// past the last), or Steps.size() when none does. Most columns change nothing: eight are
// looked at a time.
int NextStep(const std::vector<int>& Steps, int X) {
    const int end = static_cast<int>(Steps.size());
    const int* steps = Steps.data();
    for (; X + 8 <= end; X += 8) {
        int any = 0;
        for (int k = 0; k < 8; ++k) any |= steps[X + k];
        if (any != 0) break;
    }
    while (X < end && steps[X] == 0) ++X;
    return X;
}

// Makes every bit inside Area 0 (opaque).
void ClearMaskBits(TBitmapImage& Mask, const TRect& Area) {
    for (int y = Area.Top; y < Area.Bottom; ++y) {
        std::uint64_t* row = Mask.Bits.data() + y * Mask.BitStride;
        for (int x = Area.Left; x < Area.Right; x += 64)
            WriteMaskBits(row, x, std::min(64, Area.Right - x), 0);
    }
}

// Rows of the strip built at a time: 16 rows of 4096 pixels are 256 KiB.
constexpr int kBandRows = 16;

// Builds the mask for the rows [Top, Bottom), over which the count of frames over each column
// is the same on every row: the sum of Steps up to the column. Each run of covered columns is
// built once; where two frames or more cover it, a key other than black leaves opaque bits
// over the blackened pixels. Job has all but its area and indices; Indices are the strip's
// when they may be compared. Shared is room for the columns covered twice.
void BuildBand(TKeyMaskJob& Job, const TIndexVector* Indices, const std::vector<int>& Steps,
               int Top, int Bottom, std::vector<std::pair<int, int>>& Shared) {
    const int width = static_cast<int>(Steps.size()) - 1;
    int count = 0;
    int coveredFrom = 0;
    int sharedFrom = 0;
    for (int x = NextStep(Steps, 0); x <= width; x = NextStep(Steps, x + 1)) {
        const int before = count;
        count += Steps[static_cast<std::size_t>(x)];
        if (before == 0) coveredFrom = x;
        if (Job.Blacken && before < 2 && count >= 2) sharedFrom = x;
        if (Job.Blacken && before >= 2 && count < 2) Shared.push_back({sharedFrom, x});
        if (count > 0) continue;
        Job.Area = Rect(coveredFrom, Top, x, Bottom);
        // Comparing palette indices pays for its table of keys over a few thousand pixels;
        // many frames over few pixels make many small builds.
        const bool byIndex = Indices && (x - coveredFrom) * (Bottom - Top) >= 4096;
        Job.Indices = byIndex ? Indices->data() : nullptr;
        RunRaster(Job);
        for (const auto& [left, right] : Shared)
            ClearMaskBits(*Job.Mask, Rect(left, Top, right, Bottom));
        Shared.clear();
    }
}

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
    // opaque. Between two rows where frames begin or end that count is the same on every row,
    // so the strip falls into rectangles that one mask build each covers once.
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
        TKeyMaskJob job;
        job.Key = ColorToPixel(colour);
        job.Blacken = blacken;
        if (blacken) job.Writable = &strip_->MutableImage();
        job.Colour = &strip_->Image();
        const TIndexVector* indices = blacken ? nullptr : strip_->ExactIndices();
        job.Palette = &strip_->Palette();
        job.Mask = &mask_->MutableImage();
        const int width = job.Colour->Width;
        const int height = job.Colour->Height;
        // Changes of the count along a row, and the frames over the rows so far.
        std::vector<int> steps(static_cast<std::size_t>(width) + 1, 0);
        // The columns covered twice or more in a run of covered ones, until it is built.
        std::vector<std::pair<int, int>> shared;
        std::size_t next = 0;
        int active = 0;
        while (next < edges.size() && edges[next].Row < height) {
            const int top = edges[next].Row;
            for (; next < edges.size() && edges[next].Row == top; ++next) {
                const TCoverEdge& edge = edges[next];
                steps[static_cast<std::size_t>(edge.Left)] += edge.Step;
                steps[static_cast<std::size_t>(edge.Right)] -= edge.Step;
                active += edge.Step;
            }
            const int bottom = next < edges.size() ? std::min(edges[next].Row, height) : height;
            if (active == 0) continue;
            // A tall band goes a few rows at a time, so that the narrow runs of many frames
            // find its rows still in the cache.
            for (int y = top; y < bottom; y += kBandRows)
                BuildBand(job, indices, steps, y, std::min(bottom, y + kBandRows), shared);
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
