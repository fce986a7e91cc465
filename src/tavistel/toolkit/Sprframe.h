// Frames and frame lists: the pictures of a sprite. A frame list keeps the pictures of all its
// frames side by side in one colour strip and their transparency masks in one monochrome strip
// of the same size; a frame is a named rectangle of both strips that builds its own part of
// the mask and draws itself, mirrored, scaled and transparent if asked.
#pragma once

#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/graphics/Bitmap.h"
#include "tavistel/platform/graphics/Canvas.h"
#include "tavistel/platform/graphics/RasterMask.h"
#include "tavistel/platform/graphics/Rect.h"
#include "tavistel/toolkit/PersistentList.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

class TFiler;
class TFrameList;

class EFrame : public Exception {
public:
    using Exception::Exception;
};

// The scratch bitmap that all frames of the process share: it exists while at least one frame
// exists (null otherwise) and is at least (2w - 1) x (2h - 1) for every frame of w x h pixels
// read so far, but no side longer than kMaxTempSide, so that it stays within the picture
// budget. Sprites and the sprite box compose redraw areas in it. Frames ask it to grow and it
// grows when it is fetched here, so a list that is read but never drawn costs no pixels.
TBitmap* TempBitmap();
inline constexpr int kMaxTempSide = 8192; // 8192 x 8192 is kMaxPicturePixels
// The number of frames that exist.
int FrameCount();
// Moves on whenever a frame is made or destroyed or takes a new size, anywhere in the process:
// whoever keeps sprite sizes compares it to know when to measure again.
std::uint64_t FrameSizeStamp();

// The bitmap class of a frame list's two strips. Its "Data" is the bitmap's own (a 4-byte
// length, then a BMP file) but accepts only the 12- and 40-byte bitmap headers.
class TIOBitmap : public TBitmap {
public:
    std::string_view ClassName() const override { return "TIOBitmap"; }
    void ReadData(TStream& Stream) override;
};

// One picture of a frame list. The frame object's own bitmap stays empty; its pixels are the
// rectangle (StripLeft, StripTop, StripLeft + FrameWidth, StripTop + FrameHeight) of its
// list's strips.
class TFrame : public TBitmap {
public:
    // The frame is not added to the list's items: the caller appends it. Fails with EFrame when
    // FrameList is null.
    explicit TFrame(TFrameList* FrameList);
    // Closes the frame's gap in its list's strips (unless the list is clearing).
    ~TFrame() override;

    std::string_view ClassName() const override { return "TFrame"; }

    // From a TFrame: its name and rectangle, not its list and no pixel. Anything else goes to
    // the bitmap's Assign.
    void Assign(const TPersistent* Source) override;
    // The 90-byte frame record. Reading a record sizes TempBitmap for it at once; the frame
    // list's reader does that only for frames that lie inside its strip.
    void ReadData(TStream& Stream) override;
    void WriteData(TStream& Stream) const override;

    // PlotEx unmirrored at scale 1.
    virtual void Plot(TCanvas& Canvas, int X, int Y, bool Transparent);
    // Draws the frame with its top-left corner at (X, Y), its size multiplied by Scale (rounded
    // half to even), mirrored within the same rectangle when asked. Transparent: pixels under
    // the mask's white bits leave the destination alone. The canvas keeps the copy mode of the
    // last step (SRCPAINT when transparent, else SRCCOPY).
    virtual void PlotEx(TCanvas& Canvas, int X, int Y, bool MirrorX, bool MirrorY, bool Transparent,
                        long double Scale);

    // The name that steps and IndexOfName find the frame by.
    const std::string& Name() const { return name_; }
    // Keeps the first 80 characters.
    void SetName(std::string_view Value);
    // The list whose strips hold the frame's pixels.
    TFrameList* FrameList() const { return frameList_; }
    // The frame's left edge in its list's strips.
    int StripLeft() const { return stripLeft_; }
    // The frame's top edge in its list's strips.
    int StripTop() const { return stripTop_; }
    // The frame's width in pixels.
    int FrameWidth() const { return frameWidth_; }
    // The frame's height in pixels.
    int FrameHeight() const { return frameHeight_; }
    TRect StripRect() const;

    // The list's colour strip, which holds the frame's picture.
    TIOBitmap& StripBitmap() const;
    // Fetch it afresh after BuildMask, which replaces the mask bitmap object.
    TIOBitmap& MaskBitmap() const;
    // The canvas of the list's colour strip.
    TCanvas& StripCanvas() const;

    // Rebuilds the mask inside the frame's rectangle for transparent colour Color: white where
    // the picture has that colour, black elsewhere; for a colour other than black those picture
    // pixels become black. Fresh: the picture is as stored, never blackened; otherwise it was
    // last built for the list's current transparent colour.
    void BuildMask(TColor Color, bool Fresh);
    // Grows TempBitmap to at least (2 x FrameWidth - 1) x (2 x FrameHeight - 1) by the time
    // it is next fetched.
    void ResizeTempBitmap();

private:
    friend class TFrameList;

    // Counts the frame in FrameCount for exactly the frame's lifetime, failed creation included.
    struct TLifeCount {
        TLifeCount();
        ~TLifeCount();
        TLifeCount(const TLifeCount&) = delete;
        TLifeCount& operator=(const TLifeCount&) = delete;
    };

    void ReadRecord(TStream& Stream);
    bool InsideStrips() const;
    // Whether the raster operations can work on the frame directly: it lies inside its strips,
    // the strip holds colour pixels and the mask bits.
    bool RasterReady() const;
    // What drawing knows of the frame and its rectangle of the strips, derived from them on
    // the first draw after a change (TFrameList::MaskChanged).
    struct TDrawingCaches {
        // The frame is RasterReady and at least 1 x 1; nothing below is known otherwise.
        bool Ready = false;
        // Every white mask bit lies over a black strip pixel, as a mask build with a colour
        // other than black leaves them: drawing may then leave the transparent pixels alone
        // without reading them.
        bool Clean = false;
        // Some mask bit is black: with the usual colours, a clean frame without one changes
        // nothing where it is drawn.
        bool AnyOpaque = true;
        // A clean frame's opaque runs, where copying them beats copying through the mask.
        std::optional<TOpaqueRuns> Runs;
        // Bit L: the runs pay at raster level L (RunsPay), found once rather than every draw.
        std::uint8_t RunsPayAt = 0;
    };
    // The caches as of the list's mask stamp: a compare on every draw, derived afresh after a
    // change.
    const TDrawingCaches& DrawingCaches();
    const TDrawingCaches& DeriveDrawingCaches();
    void BuildMaskDirect(TColor Color, bool Fresh);
    void BuildMaskByRecipe(TColor Color, bool Fresh);
    void PlotExByRecipe(TCanvas& Canvas, const TRect& Dest, bool Transparent);
    // An unscaled transparent draw onto Dest in one raster operation, when the frame lies
    // inside its strips and the canvas is another colour picture; false when the recipe has
    // to do it.
    bool PlotThroughMask(TCanvas& Canvas, int X, int Y, bool MirrorX, bool MirrorY);

    TLifeCount lifeCount_;
    std::string name_;
    TFrameList* frameList_;
    std::int16_t stripLeft_ = -1;
    std::int16_t stripTop_ = -1;
    std::int16_t frameWidth_ = 0;
    std::int16_t frameHeight_ = 0;
    TDrawingCaches caches_;
    // The list's mask stamp when caches_ were derived; 0 (no stamp) before the first draw.
    std::uint64_t cachesAt_ = 0;
};

// A sprite's frames: their pictures side by side in one colour strip, their masks in one monochrome
// strip of the same size, all for one transparent colour. It owns its frames.
class TFrameList : public TPersistentList {
public:
    // An empty list whose masks are built for TransparentColor.
    explicit TFrameList(TColor TransparentColor);
    ~TFrameList() override;

    std::string_view ClassName() const override { return "TFrameList"; }

    // 0 to Count - 1; "List index out of bounds" otherwise.
    TFrame* Frames(int Index) const { return static_cast<TFrame*>(Item(Index)); }
    // The first frame whose name equals Name (cut to 80 characters) exactly, case included;
    // -1 when there is none.
    int IndexOfName(std::string_view Name) const;
    // The list owns Frame from now on; Frame must belong to this list.
    int Add(std::unique_ptr<TFrame> Frame);
    // Appends Picture to the right of the strips as a new frame named Name and builds its mask,
    // as AddSheet does for a sheet of one cell. The strip grows to the tallest frame; rows below
    // a shorter frame are white.
    // A strip that would pass the picture budget (kMaxPicturePixels) fails with
    // EInvalidGraphic, the list unchanged.
    TFrame* AddPicture(std::string_view Name, const TBitmap& Picture);
    // Adds one frame for every whole cell of CellWidth x CellHeight pixels of Sheet (pixels
    // beyond the last whole column or row of cells are left out), left to right and top to
    // bottom, named Name0, Name1, ..., appended in that order to the right of the strips, which
    // stay one row as the stored format has them. Returns the number of frames added.
    //
    // From a picture with alpha (a PNG with transparency) the masks come from the alpha, a pixel
    // being opaque from 128 up, and the list's transparent colour becomes one that no opaque
    // pixel of any of its frames has: the current one while it can stay, else clFuchsia, else
    // the first free colour. The frames' transparent pixels take that colour, so that what the
    // list writes reads back with the same masks for it. From a picture without alpha the
    // masks are built for the list's transparent colour.
    //
    // Fails with EFrame, adding nothing, for a cell smaller than 1 x 1, names longer than 80
    // characters, more frames, columns or rows than the strip holds (32767 each), or a sheet
    // whose opaque pixels take every colour.
    int AddSheet(std::string_view Name, const TBitmap& Sheet, int CellWidth, int CellHeight);

    // The colour that is transparent in every frame's picture.
    TColor TransparentColor() const { return transparentColor_; }
    // Rebuilds every frame's mask for Color, even when Color is the current colour.
    void SetTransparentColor(TColor Color);
    // The width of the widest frame and the height of the tallest; 0 and 0 without frames.
    void GetMaxSize(int& MaxWidth, int& MaxHeight) const;

    // The colour strip of all the frames' pictures.
    TIOBitmap& Strip() const { return *strip_; }
    // The monochrome strip of all the frames' masks: 1 (white) transparent, 0 opaque.
    TIOBitmap& Mask() const { return *mask_; }
    // The colour strip's canvas.
    TCanvas& StripCanvas() const { return strip_->Canvas(); }
    // Clear is destroying the frames.
    bool Clearing() const { return clearing_; }
    // A frame was read or added since the list was last cleared.
    bool HasFrames() const { return hasFrames_; }

    // Called by a dying frame: moves everything right of the frame's rectangle to the left by
    // its width in both strips and shortens them; nothing while the list is clearing.
    void RemoveFrame(TFrame& Frame);
    // Destroys the frames and empties both strips; an empty list is left as it is.
    void Clear() override;
    // From a TFrameList: a copy of its frames, colour and both strips (shared until changed).
    void Assign(const TPersistent* Source) override;
    // "Data": ReadData and WriteData, always written.
    void DefineProperties(TFiler& Filer) override;

    // Replaces the frames with those of a "Data" stream and its strip and builds the masks. A frame
    // rectangle that does not lie inside the strip fails with EFrame before any mask is built.
    void ReadData(TStream& Stream);
    // Writes the pictures as they were read: the transparent colour is put back into them for
    // the writing and taken out again afterwards, also when writing fails.
    void WriteData(TStream& Stream);

private:
    friend class TFrame;

    // The one place where whatever frames cache for drawing (TFrame::TDrawingCaches, and any
    // cache added beside it) goes stale. Every change of the mask or the strip comes here: the
    // bitmaps' change notices (any writer, the list's own builds and moves included), a new
    // mask object, and a frame that takes a new rectangle. It moves the mask stamp on (from 1;
    // 0 is no stamp); each
    // frame derives its caches again from the strips on its next draw, so that a change made
    // through one frame (a mask build over a rectangle that others share) reaches all.
    void MaskChanged() { ++maskStamp_; }
    std::uint64_t MaskStamp() const { return maskStamp_; }
    void WatchStrip(TIOBitmap& Bitmap);
    void ReplaceMask();
    void CheckFramesInsideStrip() const;
    // AddSheet's work for the cells of Sheet, named by Names.
    void AppendCells(const TBitmap& Sheet, const std::vector<TRect>& Cells,
                     const std::vector<std::string>& Names);
    // A transparent colour that no opaque pixel of the frames and of those Cells of Sheet has.
    TColor FreeColor(const TBitmap& Sheet, const std::vector<TRect>& Cells) const;
    // Makes Color the transparent colour without changing any mask: the transparent pixels of
    // every frame take it. No opaque pixel may have it.
    void Rekey(TColor Color);
    // Every frame's BuildMask(TransparentColor(), true) in frame order, over a strip just
    // read, in time proportional to the strip's pixels and the frames, whatever their overlap.
    void BuildMasksAsRead();

    TColor transparentColor_;
    std::unique_ptr<TIOBitmap> strip_;
    std::unique_ptr<TIOBitmap> mask_;
    bool clearing_ = false;
    bool hasFrames_ = false;
    std::uint64_t maskStamp_ = 1;
};

// Inline: every draw asks these.
inline TRect TFrame::StripRect() const {
    return Rect(stripLeft_, stripTop_, stripLeft_ + frameWidth_, stripTop_ + frameHeight_);
}

inline TIOBitmap& TFrame::StripBitmap() const {
    return frameList_->Strip();
}

inline TIOBitmap& TFrame::MaskBitmap() const {
    return frameList_->Mask();
}

inline TCanvas& TFrame::StripCanvas() const {
    return frameList_->StripCanvas();
}

inline bool TFrame::InsideStrips() const {
    if (stripLeft_ < 0 || stripTop_ < 0 || frameWidth_ < 0 || frameHeight_ < 0) return false;
    TRect r = StripRect();
    const TBitmapImage& strip = frameList_->Strip().Image();
    const TBitmapImage& mask = frameList_->Mask().Image();
    return r.Right <= std::min(strip.Width, mask.Width) &&
           r.Bottom <= std::min(strip.Height, mask.Height);
}

inline const TFrame::TDrawingCaches& TFrame::DrawingCaches() {
    return cachesAt_ == frameList_->MaskStamp() ? caches_ : DeriveDrawingCaches();
}

inline bool TFrame::RasterReady() const {
    return InsideStrips() && !frameList_->Strip().Monochrome() && frameList_->Mask().Monochrome();
}

} // namespace tav
