// Feeds arbitrary bytes to a frame list's "Data" reader. A list that reads must write bytes
// that read back to the same frames and strip, and every frame must draw exactly as the two
// raster copies of the plain recipe at every drawing level, also after a colour change and a
// removed frame. Bytes that the tools take for a frame list by their shape must read to their
// last byte.
#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/graphics/Canvas.h"
#include "tavistel/platform/graphics/RasterLevel.h"
#include "tavistel/toolkit/Sprframe.h"
#include "tools/spritepack/DataShape.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace tav;

void Require(bool Condition) {
    if (!Condition) std::abort();
}

void CheckDrawingAtLevel(TFrameList& List, bool MirrorX, bool MirrorY) {
    for (int i = 0; i < List.Count(); ++i) {
        TFrame& frame = *List.Frames(i);
        TBitmap fast, plain;
        fast.SetSize(48, 40);
        fast.Canvas().Brush.Color = clGray;
        fast.Canvas().FillRect(Rect(0, 0, 48, 40));
        plain.Assign(&fast);
        frame.PlotEx(fast.Canvas(), i - 3, 2 - i, MirrorX, MirrorY, true, 1.0L);
        TRect dest = Rect(i - 3, 2 - i, i - 3 + frame.FrameWidth(), 2 - i + frame.FrameHeight());
        if (MirrorX) std::swap(dest.Left, dest.Right);
        if (MirrorY) std::swap(dest.Top, dest.Bottom);
        plain.Canvas().SetCopyMode(SRCAND);
        plain.Canvas().CopyRect(dest, frame.MaskBitmap().Canvas(), frame.StripRect());
        plain.Canvas().SetCopyMode(SRCPAINT);
        plain.Canvas().CopyRect(dest, frame.StripCanvas(), frame.StripRect());
        Require(fast.Image().Pixels == plain.Image().Pixels);
    }
}

// At every drawing level, the reference included: each keeps its own ways (runs, mask words).
void CheckDrawing(TFrameList& List, bool MirrorX, bool MirrorY) {
    const TRasterLevel previous = DrawingRasterLevel();
    SetDrawingRasterLevel(TRasterLevel::Reference);
    CheckDrawingAtLevel(List, MirrorX, MirrorY);
    for (TRasterLevel level : SupportedRasterLevels()) {
        SetDrawingRasterLevel(level);
        CheckDrawingAtLevel(List, MirrorX, MirrorY);
    }
    SetDrawingRasterLevel(previous);
}

bool Disjoint(const TFrameList& List) {
    if (List.Count() > 64) return false; // not worth the pairs
    for (int i = 0; i < List.Count(); ++i)
        for (int j = i + 1; j < List.Count(); ++j) {
            TRect common;
            if (IntersectRect(common, List.Frames(i)->StripRect(), List.Frames(j)->StripRect()))
                return false;
        }
    return true;
}

void CheckRoundTrip(TFrameList& List) {
    TMemoryStream written;
    List.WriteData(written);
    TFrameList back(List.TransparentColor());
    written.SetPosition(0);
    back.ReadData(written);
    Require(back.Count() == List.Count());
    for (int i = 0; i < List.Count(); ++i) {
        Require(back.Frames(i)->Name() == List.Frames(i)->Name());
        Require(back.Frames(i)->StripRect() == List.Frames(i)->StripRect());
    }
    // Frames that share no pixel give back the stored pictures, and so the same masks. Palette
    // strips may hold colours that their palette lacks (indices past its end read as black),
    // which the writer maps to the nearest entry; true-colour strips come back exactly.
    // Compared as stored: blackened pixels could hide a difference.
    if (!Disjoint(List)) return;
    const TColor colour = List.TransparentColor();
    List.SetTransparentColor(clBlack);
    back.SetTransparentColor(clBlack);
    bool sameStrip = back.Strip().Image().Pixels == List.Strip().Image().Pixels;
    List.SetTransparentColor(colour);
    back.SetTransparentColor(colour);
    if (List.Strip().PixelFormat() >= pf24bit) Require(sameStrip);
    if (sameStrip) Require(back.Mask().Image().Bits == List.Mask().Image().Bits);
}

bool ShapedLikeFrames(const std::uint8_t* Data, std::size_t Size) {
    try {
        spritepack::CheckFrameListShape({reinterpret_cast<const char*>(Data), Size});
        return true;
    } catch (const spritepack::EDataShape&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    // The first byte picks the transparent colour: black, or one of a few others.
    if (Size == 0) return 0;
    const TColor colours[] = {clBlack, clWhite, clRed, 0x00808080};
    TFrameList list(colours[Data[0] % 4]);
    try {
        TReadOnlyMemoryStream stream(Data + 1, Size - 1);
        list.ReadData(stream);
        // An empty list may carry the four zero bytes of an empty strip, which it never reads.
        if (ShapedLikeFrames(Data + 1, Size - 1))
            Require(stream.Remaining() == 0 || list.Count() == 0);
    } catch (const Exception&) {
        // Whatever the failed read kept must still draw and rebuild safely.
        CheckDrawing(list, false, false);
        list.SetTransparentColor(clBlack);
        return 0;
    }
    CheckRoundTrip(list);
    CheckDrawing(list, Data[0] & 4, Data[0] & 8);
    list.SetTransparentColor(colours[(Data[0] >> 4) % 4]);
    CheckDrawing(list, Data[0] & 8, Data[0] & 4);
    if (list.Count() > 0) {
        list.Delete(list.Count() / 2);
        CheckDrawing(list, false, true);
    }
    return 0;
}
