// TSpriteBox: the toolkit's stage, an image control whose picture is the background over which
// its sprites move. It keeps the attached sprites in depth order (a larger Z farther back,
// drawn first), paints them over its picture on the parent form's canvas, and serves the
// sprites' requests to redraw the areas that they leave and enter: each request is composed on
// the form's store and reaches the window as one update. With its 3D
// settings on, positions and sizes are projected in perspective.
//
// The box does not own its sprites. Sprites reach the box only through a form whose direct
// child it is; a box on any other parent paints its picture alone.
#pragma once

#include "tavistel/platform/classes/Persistent.h"
#include "tavistel/platform/forms/Image.h"
#include "tavistel/platform/graphics/Canvas.h"
#include "tavistel/platform/graphics/Rect.h"
#include "tavistel/toolkit/Real6.h"
#include "tavistel/toolkit/RedrawAreas.h"
#include "tavistel/toolkit/SpriteIndex.h"

#include <exception>
#include <memory>
#include <vector>

namespace tav {

class TForm;

class TVSprite;

// The depth of a redraw request that is never projected.
inline constexpr int NoProjection = -9999;

// The perspective of a sprite box: the vanishing point (XDis, YDis), the depth offset ZDis and
// the factor DiaF; the scale at depth Z is DiaF / (ZDis + Z). Setting a value repaints nothing.
class TThreeD : public TPersistent {
public:
    std::string_view ClassName() const override { return "TThreeD"; }
    // Enabled, XDis, YDis, ZDis, DiaF, always stored.
    const TPropList& PublishedProperties() const override;

    // Whether the box projects its sprites; off by default.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value) { enabled_ = Value; }
    // The vanishing point's X, in box coordinates.
    int XDis() const { return xDis_; }
    void SetXDis(int Value) { xDis_ = Value; }
    // The vanishing point's Y, in box coordinates.
    int YDis() const { return yDis_; }
    void SetYDis(int Value) { yDis_ = Value; }
    // The depth offset: the scale at depth Z is DiaF / (ZDis + Z).
    int ZDis() const { return zDis_; }
    void SetZDis(int Value) { zDis_ = Value; }
    // The factor of the scale: DiaF / (ZDis + Z) at depth Z.
    int DiaF() const { return diaF_; }
    void SetDiaF(int Value) { diaF_ = Value; }

    // PX = XDis + (X - XDis) * DiaF div (ZDis + Z), PY likewise, the division truncating
    // toward zero; Scale = DiaF / (ZDis + Z) held to 40 bits. The products are exact (64-bit)
    // and the results keep their low 32 bits. At ZDis + Z = 0, the viewer's own plane, nothing
    // can be shown: the point is the vanishing point and the scale 0.
    void Project(int X, int Y, int Z, int& PX, int& PY, Real6& Scale) const;

private:
    bool enabled_ = false;
    int xDis_ = 0;
    int yDis_ = 0;
    int zDis_ = 0;
    int diaF_ = 0;
};

class TSpriteBox : public TImage {
public:
    // 210 x 210 pixels, no sprites, 3D off with all four numbers 0.
    explicit TSpriteBox(TComponent* AOwner);
    // Detaches every sprite, last first; the sprites live on.
    ~TSpriteBox() override;

    std::string_view ClassName() const override { return "TSpriteBox"; }
    // The image's properties, then ThreeD.
    const TPropList& PublishedProperties() const override;

    // The perspective settings (the box keeps them); changing them repaints nothing: Invalidate the
    // box after.
    TThreeD& ThreeD() const { return *threeD_; }
    // The box holds Value from now on and frees the settings that it held.
    void SetThreeD(std::unique_ptr<TThreeD> Value);

    // --- The sprites in depth order ---------------------------------------------------------
    // The number of attached sprites, visible or not.
    int SpriteCount() const { return sprites_.Count(); }
    // 0 holds the largest Z; "List index out of bounds" outside 0 .. SpriteCount - 1.
    TVSprite* Sprites(int Index) const { return sprites_.Sprite(Index); }
    // Appends the sprite and lets it sink to its depth place, behind the sprites of its Z;
    // no test for a sprite already there, no redraw.
    void AddSprite(TVSprite* Sprite);
    // Takes out the first entry of the sprite, if any; no redraw.
    void RemoveSprite(TVSprite* Sprite);
    // Moves an attached sprite to its depth place after its Z changed; no redraw.
    void ReorderSprite(TVSprite* Sprite);
    // Where the sprite at Index has to move: -1 toward the front of the list, +1 toward its
    // end, 0 nowhere. Equal depths never change places.
    int DepthStep(int Index) const;
    // Moves the sprite at Index step by step to its depth place.
    void BubbleSprite(int Index);
    // A TSprite tells its box each time its visibility, position or frame has been stored, so
    // that the box finds it again by its rectangle.
    void SpriteMoved(TVSprite& Sprite) { sprites_.Moved(Sprite); }
    // The visible sprites whose rectangles meet Area, in depth order (the box's own list, to
    // be used before the next change of any sprite).
    const std::vector<TVSprite*>& VisibleSpritesIn(const TRect& Area);
    // What a sprite's hit test looks at first: the visible sprites whose rectangles meet Area
    // and those that the box cannot place without asking them, with their indexes, in depth
    // order.
    void SpritesNear(const TRect& Area, std::vector<std::pair<int, TVSprite*>>& Near) {
        sprites_.Near(Area, Near);
    }
    // Moves on at every change of the list and of a sprite's visibility or rectangle.
    std::uint64_t SpritesVersion() const { return sprites_.Version(); }
    // The front-most visible sprite that shows a pixel of its own at (X, Y), box coordinates
    // (the coordinates of the box's mouse events), or null: the sprite whose picture the box
    // draws there, by its frame's mask, mirrored and, with ThreeD on, projected and scaled as it
    // is drawn. A transparent pixel is no hit; a sprite drawn without PlotTransparent shows its
    // whole rectangle. The sprites' HitTest does not count, and a point outside the box meets
    // no sprite.
    TVSprite* SpriteAt(int X, int Y) const;

    // --- Drawing ----------------------------------------------------------------------------
    // Redraws Area (box coordinates, projected at depth Z in 3D unless Z is NoProjection) at
    // once: the picture under it and every visible sprite that meets it, in depth order,
    // inside the box's rectangle on the parent form, which shows it as one update. Nothing
    // without a parent form or without any frame. Under an update batch the area is only
    // gathered, to be composed when the batch ends.
    virtual void RedrawRect(const TRect& Area, int Z);

    // While one lives, the box's redraw requests are gathered instead of drawn; everything
    // else happens at once as ever (sprites store their state, sort themselves and raise their
    // events). When the outermost one ends, the box composes the gathered areas from the stage
    // as it then stands, once: overlapping areas merged, or the whole box in one piece when
    // that costs no more, shown as one update. The pixels are those that the requests drawn
    // one by one leave: every change that shows goes with a request for each area it changes.
    // Where the box composes more than was asked for, it shows what the next paint would.
    class TUpdateBatch {
    public:
        // Gathers Box's redraw requests until the outermost batch of the box ends.
        explicit TUpdateBatch(TSpriteBox& Box)
            : box_(Box), exceptions_(std::uncaught_exceptions()) {
            ++box_.batchDepth_;
        }
        // Composing may fail as a redraw request may, except while an exception leaves the
        // batch: that one goes on.
        ~TUpdateBatch() noexcept(false);
        TUpdateBatch(const TUpdateBatch&) = delete;
        TUpdateBatch& operator=(const TUpdateBatch&) = delete;

    private:
        TSpriteBox& box_;
        int exceptions_;
    };
    // Composes what an update batch has gathered so far, so that a change that shows without
    // a request of its own (a sprite leaving the stage, a picture drawn on the stage) comes
    // after it as it would without the batch. Nothing outside a batch.
    void ComposeGathered();
    // The picture, then every visible sprite whole, clipped to the box, on the form's canvas.
    void Paint() override;
    // The canvas of the parent form when the box's direct parent is a form, else null.
    TCanvas* FormCanvas() const;
    // Clips the form's canvas to the box's rectangle; the pair does not nest: a second call
    // before RestoreClip does nothing.
    void ClipToBox();
    // Gives the form's canvas back the clipping it had before ClipToBox.
    void RestoreClip();

private:
    class TFormClip;
    class TLentCanvas;
    // The parent when it is a form: only the direct parent counts.
    TForm* DirectForm() const;
    // ClipToBox and RestoreClip on the form's canvas, already fetched (or null).
    void ClipCanvas(TCanvas* Form);
    void RestoreCanvas(TCanvas* Form);
    // Draws Area (inside the box) on Form, with the colours of the scratch bitmap's canvas.
    void Compose(const TRect& Area, TForm& Form, const TCanvas& Scratch);
    // The picture under Area, and the visible sprites that meet it, drawn with Area's top-left
    // corner at (X, Y) of Target.
    void DrawBackground(TCanvas& Target, const TRect& Area, int X, int Y);
    void DrawSprites(TCanvas& Target, const TRect& Area, int X, int Y);

    bool clipActive_ = false;
    TRect savedClip_;
    bool savedHadRegion_ = false;
    std::unique_ptr<TThreeD> threeD_;
    TSpriteIndex sprites_;
    int batchDepth_ = 0;
    TRedrawAreas gathered_;
};

} // namespace tav
