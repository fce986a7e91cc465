// TSprite: the toolkit's sprite component. It shows one frame of its own frame list at a time,
// plays the sequences of its own sequence list on a private timer, moves over a sprite box or
// straight over its owner form, and reports moves, finished sequences and hits through events.
//
// Every run-time change of position, depth, frame or visibility goes through Place: the move
// events may adjust the target, the new state is stored, the screen is brought up to date and
// the hit test runs. While a form designer edits the sprite (its design state) nothing moves.
#pragma once

#include "tavistel/platform/classes/Event.h"
#include "tavistel/platform/classes/Set.h"
#include "tavistel/platform/forms/Timer.h"
#include "tavistel/platform/graphics/Bitmap.h"
#include "tavistel/platform/graphics/Canvas.h"
#include "tavistel/toolkit/Sprframe.h"
#include "tavistel/toolkit/Sprsqnce.h"

#include <memory>
#include <string>
#include <string_view>

namespace tav {

class TSpriteBox;
class TSprite;

// How a sprite draws itself.
enum class TPlot {
    BufferBackground, // the old picture is removed and the background under it kept
    PlotTransparent   // frames are drawn through their masks
};
// The members of TPlot that a sprite uses; both by default.
using TPlotMode = TSet<TPlot>;

// How a sprite finds the sprites it touches: not at all, by their rectangles, or where both frames
// are opaque at one pixel.
enum class THitTest { htNone, htRect, htPixel };

// A move about to happen: the sprite, and the target's X and Y, which the handler may change.
using TOnMoveEvent = TEvent<TObject*, int&, int&>;
// A move about to happen, with the depth: the sprite, and the target's X, Y and Z.
using TOnMove3DEvent = TEvent<TObject*, int&, int&, int&>;
// The end of a pass of a sequence: the sprite, and the passes still to play (-1: endless), which
// the handler may change.
using TOnFinishSequence = TEvent<TObject*, int&>;
// A touch: the sprite that moved, and the sprite it touches.
using TOnHitEvent = TEvent<TObject*, TSprite*>;

// The version stamp of the data that this toolkit stores.
inline constexpr std::string_view SpriteVersion = "1.1d";

class TSprite : public TVSprite, public TSpriteLists {
public:
    // Hidden, at (0, 0) with Z 0, without a frame, with both plot-mode members, not attached,
    // with a stopped timer; empty lists, the frames' transparent colour black.
    explicit TSprite(TComponent* AOwner);
    // Frees the lists unless they are shared, leaves the box; erases nothing on the screen.
    ~TSprite() override;

    // A new hidden sprite of class T, owned by Source's owner, that uses Source's very frame
    // list and sequence list (Source must outlive it) and takes over Source's box, position,
    // depth, hit-test mode, sequence, repeat count, frame, mirroring, plot mode, tag,
    // background copy and event handlers.
    template <typename T = TSprite>
    static T* CreateCopy(TSprite& Source) {
        T* copy = new T(Source.Owner());
        try {
            copy->CopyFrom(Source);
        } catch (...) {
            delete copy;
            throw;
        }
        return copy;
    }

    std::string_view ClassName() const override { return "TSprite"; }
    // About, Transparent, SpriteBox, HitTest, Plotmode, FrameList, SequenceList, CurrentFrame,
    // FrameIndex, MirrorX, MirrorY, OnMove, OnMove3D, OnFinishSequence, OnHit.
    const TPropList& PublishedProperties() const override;

    // --- The abstract sprite ----------------------------------------------------------------
    // Each goes through Place when the value differs from the present one.
    void SetVisible(bool Value) override;
    // Through Place, as SetVisible.
    void SetX(int Value) override;
    // Through Place, as SetVisible.
    void SetY(int Value) override;
    // Through Place, as SetVisible; the box sorts the sprite to its new depth.
    void SetZ(int Value) override;
    // The current frame's size; -1 without a frame.
    int GetWidth() const override;
    // The current frame's height; -1 without a frame.
    int GetHeight() const override;
    // The current frame, mirrored as the sprite is, through its mask when PlotTransparent is
    // in Plotmode; nothing without a frame. Visibility is not consulted.
    void Draw(TCanvas& Canvas, int DX, int DY, const TRect& Origin) override;
    // The current frame as Draw draws it, Scale times its size.
    void DrawScaled(TCanvas& Canvas, int DX, int DY, const TRect& Origin,
                    const Real6& Scale) override;
    // Every change goes through Place or the design-time frame index, which tell the box. A
    // descendant that places or measures itself otherwise answers false.
    bool ReportsItsBounds() const override { return true; }

    // --- Published properties ---------------------------------------------------------------
    // Always reads the toolkit's own stamp; writing keeps the stored data's stamp in Version,
    // which decides how the sequence list's steps are read.
    std::string About() const { return std::string(SpriteVersion); }
    void SetAbout(const std::string& Value) { version_ = Value; }
    // The version text of the data that the sprite was read from (SetAbout), the toolkit's own for
    // a sprite made in code.
    const std::string& Version() const override { return version_; }
    // The frame list's transparent colour; setting it rebuilds every mask and draws nothing.
    TColor Transparent() const;
    void SetTransparent(TColor Value);
    // Attaching leaves the present box first; nothing is redrawn.
    TSpriteBox* SpriteBox() const { return spriteBox_; }
    void SetSpriteBox(TSpriteBox* Value);
    // How the sprite looks for the sprites it touches when it is placed; htNone by default.
    THitTest HitTest() const { return hitTest_; }
    void SetHitTest(THitTest Value) { hitTest_ = Value; }
    // How the sprite draws on its owner form when it has no box.
    TPlotMode Plotmode() const { return plotmode_; }
    void SetPlotmode(TPlotMode Value) { plotmode_ = Value; }
    // The sprite's frames: its own list, or its template's for a copy.
    TFrameList* FrameList() const override { return frameList_; }
    // Deep copies of Value.
    void SetFrameList(const TFrameList* Value);
    // The sprite's sequences: its own list, or its template's for a copy. Setting copies Value.
    TSequenceList* SequenceList() const { return sequenceList_; }
    void SetSequenceList(const TSequenceList* Value);
    // The current frame's name, empty without one. Setting looks the name up exactly; "None"
    // and (at run time) the empty text change nothing; an unknown name fails with ESprite.
    std::string CurrentFrame() const;
    void SetCurrentFrame(std::string_view Value);
    // At run time -1 changes nothing and any other index goes through Place unchecked; in
    // design mode the index is checked and stored.
    int FrameIndex() const { return frameIndex_; }
    void SetFrameIndex(int Value);
    // Changing either redraws the sprite.
    bool MirrorX() const { return mirrorX_; }
    void SetMirrorX(bool Value);
    // Changing it redraws the sprite: mirrored top to bottom.
    bool MirrorY() const { return mirrorY_; }
    void SetMirrorY(bool Value);

    // Before every move (Place), with the target's X and Y to change.
    TOnMoveEvent OnMove;
    // Before every move (Place), with the target's X, Y and Z to change.
    TOnMove3DEvent OnMove3D;
    // At the end of every pass of the sequence being played, with the passes still to play.
    TOnFinishSequence OnFinishSequence;
    // For each sprite of the box that this one touches after a move, when it has a hit test.
    TOnHitEvent OnHit;

    // --- Movement and redraw ----------------------------------------------------------------
    // Applies a change of position, depth, frame and visibility: OnMove and OnMove3D may
    // change the target, the state is stored (coordinates cut to 16 bits) and redrawn, on the
    // sprite box or on the owner form, and a visible sprite runs the hit test.
    void Place(int X, int Y, int Z, int FrameIndex, bool Visible);
    // Place where the sprite stands, when it is visible.
    void Redraw();
    // Stores Z and lets the box sort the sprite again; never redraws.
    void ChangeZ(int Value);

    // --- Playback ---------------------------------------------------------------------------
    // The sequence selected by SetSequenceName or Play, or null.
    TSequence* CurrentSequence() const { return currentSequence_; }
    // The current sequence's name, empty without one.
    std::string GetSequenceName() const;
    // Selects a sequence by name (letter case does not count) and its first step; the empty
    // name selects none. Playback neither starts nor stops.
    void SetSequenceName(std::string_view Name);
    // Passes of the current sequence still to play; -1 plays endlessly.
    int RepeatCount() const { return repeatCount_; }
    void SetRepeatCount(int Value) { repeatCount_ = Value; }
    // The step on show; -1 makes the next tick show the first step without moving.
    int StepIndex() const { return stepIndex_; }
    void SetStepIndex(int Value) { stepIndex_ = Value; }
    // Selects the sequence, shows its first step's frame at once and plays RepeatCount passes
    // (-1 endlessly; 0 only shows the first frame). A sequence without steps fails with
    // ESprite.
    void Play(std::string_view SequenceName, int RepeatCount);
    // Stops playback where it stands.
    void Stop();
    // Hides the sprite and frees it at its next tick, which comes as soon as the system's
    // timers allow: a sprite may ask this from inside its own events, where it must not be
    // freed.
    void Release();
    // Release was called: the sprite frees itself at its next tick.
    bool FreePending() const { return freePending_; }
    // The timer's tick: moves by the step on show, shows the next step's frame and waits its
    // delay; counts finished passes and stops when none is left.
    void SequenceTick();
    // The sprite's own timer, which plays its sequences (its Enabled pauses and resumes playback).
    TTimer& Timer() const { return *timer_; }

    // --- Hits -------------------------------------------------------------------------------
    // Raises OnHit once for every other visible sprite of the box that this visible sprite
    // touches, in the box's depth order: by the bounding rectangles (htRect), or where both
    // frames are opaque at one pixel (htPixel).
    virtual void CheckHits();
    // The current frame's mask (its list's mask strip), or null without a frame.
    const TBitmap* CurrentMask() const;

    // The lists belong to another sprite (made by CreateCopy).
    bool SharesLists() const { return sharesLists_; }
    // The background under the sprite while it moves without a box; null until then.
    const TBitmap* Background() const { return background_.get(); }

protected:
    // The second half of CreateCopy; a descendant that adds state extends it.
    virtual void CopyFrom(TSprite& Source);

private:
    bool Designing() const;
    TFrame& Frame(int Index) const { return *frameList_->Frames(Index); }
    // The surface that Place draws on: the box's picture, or the owner form's canvas; null
    // for a sprite with neither, which has nowhere to draw and only keeps its state.
    TCanvas* TargetCanvas();
    void PlotFrame(TFrame& Frame, TCanvas& Canvas, int X, int Y);
    // The hit test against one sprite of the box, and against the box's sprites at indexes
    // First to Count - 1.
    void TestHit(TVSprite* Sprite);
    void TestHitsFrom(int First, int Count);
    void RedrawOnForm(TCanvas& Canvas, TFrame* OldFrame, const TRect& OldRect, TFrame* NewFrame,
                      const TRect& NewRect, bool Combined, const TRect& Union);
    // Ends a tick: the sprite frees itself.
    void FreeNow();

    std::string version_;
    std::unique_ptr<TFrameList> ownFrameList_;
    std::unique_ptr<TSequenceList> ownSequenceList_;
    TFrameList* frameList_;
    TSequenceList* sequenceList_;
    TSequence* currentSequence_ = nullptr;
    TPlotMode plotmode_{TPlot::BufferBackground, TPlot::PlotTransparent};
    int frameIndex_ = -1;
    TTimer* timer_ = nullptr; // a component that the sprite owns
    int repeatCount_ = 0;
    int stepIndex_ = 0;
    bool sharesLists_ = false;
    bool freePending_ = false;
    TSpriteBox* spriteBox_ = nullptr;
    THitTest hitTest_ = THitTest::htNone;
    bool mirrorY_ = false;
    bool mirrorX_ = false;
    std::unique_ptr<TBitmap> background_;
};

} // namespace tav
