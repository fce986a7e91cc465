// The abstract sprite, and the animation steps of a sprite: frame references (one step each),
// sequences of steps and the sprite's list of sequences, with the stream format of that list.
#pragma once

#include "tavistel/platform/classes/Component.h"
#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/graphics/Canvas.h"
#include "tavistel/platform/graphics/Rect.h"
#include "tavistel/toolkit/PersistentList.h"
#include "tavistel/toolkit/Real6.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tav {

class TFiler;
class TFrameList;

// The exception class of the sprite code and of looking up sequences by name.
class ESprite : public Exception {
public:
    using Exception::Exception;
};

// What steps and sequences need of the sprite they belong to: the frame list that resolves
// frame names, and the version text of the sprite's stored data, which decides the form of
// the step records being read. The sprite implements it.
class TSpriteLists {
public:
    virtual ~TSpriteLists() = default;
    // The frame list whose names the steps look up.
    virtual TFrameList* FrameList() const = 0;
    // The version text of the sprite's stored data ("1.1d"), which decides the step records' form.
    virtual const std::string& Version() const = 0;
};

// Whether the step records read for this sprite carry DZ (93 bytes) or not (the older 91):
// its version text is not below "1.1b". Without a sprite they do not.
bool StepsHaveDZ(const TSpriteLists* Sprite);

// The sprite as the sprite box and the hit test see it: visibility, a position and a depth of
// 16 bits each, a size, and drawing. Setters keep the low 16 bits of what they are given.
class TVSprite : public TComponent {
public:
    using TComponent::TComponent;

    std::string_view ClassName() const override { return "TVSprite"; }

    // Whether the sprite shows; a new one is hidden.
    bool Visible() const { return visible_; }

    // The setters store the value; a sprite's own setters place it anew (TSprite::Place).
    virtual void SetVisible(bool Value);
    // The horizontal position of the top-left corner, in the box's (flat) coordinates.
    virtual void SetX(int Value);
    // The vertical position of the top-left corner, downwards.
    virtual void SetY(int Value);
    // The depth: a larger Z lies farther back and is drawn first.
    virtual void SetZ(int Value);
    // The horizontal position of the top-left corner.
    virtual int GetX() const;
    // The vertical position of the top-left corner.
    virtual int GetY() const;
    // The depth.
    virtual int GetZ() const;
    // The position through GetX/GetY and SetX/SetY, so that overrides of those apply.
    virtual int GetLeft() const;
    virtual void SetLeft(int Value);
    // The position's vertical part, through GetY and SetY.
    virtual int GetTop() const;
    virtual void SetTop(int Value);
    // The size of what the sprite shows now, in pixels.
    virtual int GetWidth() const = 0;
    // The height of what the sprite shows now.
    virtual int GetHeight() const = 0;
    // Draws with the top-left corner at (Origin.Left + DX, Origin.Top + DY).
    virtual void Draw(TCanvas& Canvas, int DX, int DY, const TRect& Origin) = 0;
    // Draws as Draw does, Scale times the size (the perspective stage's projection).
    virtual void DrawScaled(TCanvas& Canvas, int DX, int DY, const TRect& Origin,
                            const Real6& Scale) = 0;
    // Whether the bounding rectangle and R have a non-empty intersection.
    virtual bool IntersectsRect(const TRect& R) const;
    // Whether the sprite tells its box of every change of its visibility and bounding
    // rectangle (TSpriteBox::SpriteMoved) and meets rectangles by that rectangle: the box may
    // then find it by the rectangle it last told. Without that, the box asks the sprite its
    // visibility and IntersectsRect whenever it looks for sprites.
    virtual bool ReportsItsBounds() const { return false; }

    // (GetLeft, GetTop, GetLeft + GetWidth, GetTop + GetHeight).
    TRect GetBoundsRect() const;

private:
    bool visible_ = false;
    std::int16_t x_ = 0;
    std::int16_t y_ = 0;
    std::int16_t z_ = 0;
};

// One step of a sequence: the frame to show (by name, looked up anew every time), the move
// that leads to it and how long it stays.
class TFrameRef : public TPersistent {
public:
    // A step of Sprite's sequences (or of none); its frame name is empty and it has no move or
    // delay.
    explicit TFrameRef(TSpriteLists* Sprite) : sprite_(Sprite) {}

    std::string_view ClassName() const override { return "TFrameRef"; }

    // The name of the frame to show, looked up in the sprite's frame list at every use.
    const std::string& FrameName() const { return frameName_; }
    // Keeps the first 80 characters.
    void SetFrameName(std::string_view Name);
    // The sprite whose frame list resolves the name.
    TSpriteLists* Sprite() const { return sprite_; }
    // The index of FrameName in the sprite's frame list, -1 when it is not there or there is
    // no sprite.
    int FrameIndex() const;

    // The horizontal move after the step, in pixels.
    int DX() const { return dx_; }
    // The vertical move after the step, downwards.
    int DY() const { return dy_; }
    // The move in depth after the step (deeper when positive).
    int DZ() const { return dz_; }
    // The setters keep the low 16 bits.
    void SetDX(int Value) { dx_ = static_cast<std::int16_t>(Value); }
    // Keeps the low 16 bits.
    void SetDY(int Value) { dy_ = static_cast<std::int16_t>(Value); }
    // Keeps the low 16 bits.
    void SetDZ(int Value) { dz_ = static_cast<std::int16_t>(Value); }
    // Seconds.
    const Real6& Delay() const { return delay_; }
    void SetDelay(const Real6& Value) { delay_ = Value; }

    // From a TFrameRef: every field, the sprite link included.
    void Assign(const TPersistent* Source) override;
    // "Data": one step record, always written.
    void DefineProperties(TFiler& Filer) override;

    // The 93-byte step record; a sprite whose version text is below "1.1b" (or no sprite)
    // reads the older 91-byte record without DZ.
    void ReadData(TStream& Stream);
    void WriteData(TStream& Stream) const;

private:
    std::string frameName_;
    TSpriteLists* sprite_;
    std::int16_t dx_ = 0;
    std::int16_t dy_ = 0;
    std::int16_t dz_ = 0;
    Real6 delay_;
};

// A named list of steps that a sprite plays (TSprite::Play); it owns its steps.
class TSequence : public TPersistentList {
public:
    // An empty sequence named "New Sequence", of Sprite's (or of none).
    explicit TSequence(TSpriteLists* Sprite) : sprite_(Sprite) {}

    std::string_view ClassName() const override { return "TSequence"; }

    // The name that Play and SequenceByName look for.
    const std::string& Name() const { return name_; }
    // Keeps the first 80 characters.
    void SetName(std::string_view Value);
    // Kept in memory only: copied by Assign, never stored.
    const Real6& TotalTime() const { return totalTime_; }
    void SetTotalTime(const Real6& Value) { totalTime_ = Value; }
    // The sprite whose frames the steps show.
    TSpriteLists* Sprite() const { return sprite_; }

    // 0 to Count - 1; "List index out of bounds" otherwise.
    TFrameRef* Steps(int Index) const { return static_cast<TFrameRef*>(Item(Index)); }
    // The sequence owns Step from now on.
    int Add(std::unique_ptr<TFrameRef> Step) { return AddItem(std::move(Step)); }

    // Step Index's frame index, moves and delay. Index -1 gives the first step's frame index
    // with no move and no delay (the picture before any move); it needs a step.
    void GetStep(int Index, int& FrameIndex, int& DX, int& DY, int& DZ, Real6& Delay) const;

    // From a TSequence: name, total time, sprite link and a copy of every step.
    void Assign(const TPersistent* Source) override;
    // "Data": one sequence record, always written.
    void DefineProperties(TFiler& Filer) override;

    // The sequence record: the name, a step count and the step records. Reading appends.
    void ReadData(TStream& Stream);
    void WriteData(TStream& Stream) const;

private:
    std::string name_ = "New Sequence";
    Real6 totalTime_;
    TSpriteLists* sprite_;
};

// A sprite's sequences, found by name; it owns them.
class TSequenceList : public TPersistentList {
public:
    // An empty list of Sprite's sequences (or of none).
    explicit TSequenceList(TSpriteLists* Sprite) : sprite_(Sprite) {}

    std::string_view ClassName() const override { return "TSequenceList"; }

    // The sprite whose sequences these are.
    TSpriteLists* Sprite() const { return sprite_; }
    // 0 to Count - 1; "List index out of bounds" otherwise.
    TSequence* Sequences(int Index) const { return static_cast<TSequence*>(Item(Index)); }
    // The list owns Sequence from now on.
    int Add(std::unique_ptr<TSequence> Sequence) { return AddItem(std::move(Sequence)); }

    // The first sequence whose name equals Name (cut to 80 characters) with the letters a to z
    // taken as capitals; -1 when there is none.
    int IndexOfName(std::string_view Name) const;
    // The same sequence; ESprite "SequenceByName: <name> not found" when there is none.
    TSequence* SequenceByName(std::string_view Name) const;

    // From a TSequenceList: its sprite link and a copy of every sequence.
    void Assign(const TPersistent* Source) override;
    // "Data": ReadData and WriteData, always written.
    void DefineProperties(TFiler& Filer) override;

    // The "Data" stream: a count, then the sequence records. Reading appends.
    void ReadData(TStream& Stream);
    void WriteData(TStream& Stream) const;

private:
    TSpriteLists* sprite_;
};

} // namespace tav
