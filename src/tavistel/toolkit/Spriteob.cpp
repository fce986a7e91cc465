// The sprite: making, copying and freeing it, its properties, frame selection and drawing.
#include "tavistel/toolkit/Spriteob.h"

#include "tavistel/platform/classes/Published.h"
#include "tavistel/platform/forms/Timer.h"
#include "tavistel/toolkit/Spritbox.h"
#include "tavistel/toolkit/TName.h"

#include <array>

namespace tav {

namespace {

// The names stand in the order of THitTest's enumerators, so a new enumerator needs its name at
// the same position.
constexpr std::array<std::string_view, 3> HitTestNames{"htNone", "htRect", "htPixel"};
constexpr std::array<std::string_view, 2> PlotNames{"BufferBackground", "PlotTransparent"};

// One shared object, made on the first call. Draw hands on this very object, so DrawScaled can
// recognise full size by its address before it compares values.
const Real6& FullSize() {
    static const Real6 one = Real6::FromExtended(1.0L);
    return one;
}

} // namespace

// The own lists hold only the ownership; all other code goes through frameList_ and sequenceList_,
// which CopyFrom can point at another sprite's lists. The owners are declared first in the class,
// so they exist when their raw pointers are taken here.
TSprite::TSprite(TComponent* AOwner)
    : TVSprite(AOwner), version_(SpriteVersion),
      ownFrameList_(std::make_unique<TFrameList>(clBlack)),
      ownSequenceList_(std::make_unique<TSequenceList>(this)), frameList_(ownFrameList_.get()),
      sequenceList_(ownSequenceList_.get()), timer_(new TTimer(this)) {
    timer_->SetEnabled(false);
    timer_->SetOnTimer([this](TObject*) { SequenceTick(); });
}

// In a copy both own lists are null, so the lists it shares with its template survive it.
TSprite::~TSprite() {
    ownFrameList_.reset();
    if (ownSequenceList_) ownSequenceList_->Clear();
    ownSequenceList_.reset();
    // The box keeps a pointer to this sprite and has to drop it before the object is gone.
    if (spriteBox_) spriteBox_->RemoveSprite(this);
    // The timer's handler captures this, so the timer is deleted while the sprite's members still
    // exist.
    delete timer_;
    background_.reset();
}

// The lists are switched first, because the sequence and the frame set further down are looked up
// in them. The event handlers come last, so placing the frame during the copy raises none of them.
void TSprite::CopyFrom(TSprite& Source) {
    ownSequenceList_.reset();
    ownFrameList_.reset();
    frameList_ = Source.frameList_;
    sequenceList_ = Source.sequenceList_;
    sharesLists_ = true;
    SetSpriteBox(Source.spriteBox_);
    // The base setters store the position directly; this class's own SetX and SetY would go
    // through Place.
    TVSprite::SetX(Source.GetX());
    TVSprite::SetY(Source.GetY());
    // Comes after the box is joined, so that the box sorts the copy to its new depth.
    ChangeZ(Source.GetZ());
    hitTest_ = Source.hitTest_;
    // Selecting by name also resets the step to 0: a copy of a sprite standing at step 3 begins at
    // the first step, and its timer stays stopped.
    SetSequenceName(Source.GetSequenceName());
    repeatCount_ = Source.repeatCount_;
    version_ = Source.About();
    SetFrameIndex(Source.frameIndex_);
    SetMirrorX(Source.mirrorX_);
    SetMirrorY(Source.mirrorY_);
    plotmode_ = Source.plotmode_;
    SetTag(Source.Tag());
    // The bitmap is duplicated because each sprite owns and frees its own background.
    if (Source.background_) {
        background_ = std::make_unique<TBitmap>();
        background_->Assign(Source.background_.get());
    }
    OnMove = Source.OnMove;
    OnMove3D = Source.OnMove3D;
    OnFinishSequence = Source.OnFinishSequence;
    OnHit = Source.OnHit;
}

const TPropList& TSprite::PublishedProperties() const {
    using P = TPublish<TSprite>;
    using S = TSprite;
    // Built once and shared by all sprites, with the inherited properties in front. SetAbout
    // supplies the version that StepsHaveDZ consults for reading steps, and SetCurrentFrame
    // searches the frames; About and FrameList are named ahead of what depends on them.
    static const TPropList list{
        TVSprite::PublishedProperties(),
        {
            P::String("About", &S::About, &S::SetAbout),
            P::Color("Transparent", &S::Transparent, &S::SetTransparent),
            P::Reference("SpriteBox", &S::SpriteBox, &S::SetSpriteBox),
            P::Enumeration("HitTest", &S::HitTest, &S::SetHitTest, HitTestNames),
            P::SetOf("Plotmode", &S::Plotmode, &S::SetPlotmode, PlotNames)
                .Default(TPlotMode{TPlot::BufferBackground, TPlot::PlotTransparent}),
            P::Object("FrameList", &S::FrameList),
            P::Object("SequenceList", &S::SequenceList),
            P::String("CurrentFrame", &S::CurrentFrame, &S::SetCurrentFrame),
            P::Integer("FrameIndex", &S::FrameIndex, &S::SetFrameIndex),
            P::Boolean("MirrorX", &S::MirrorX, &S::SetMirrorX),
            P::Boolean("MirrorY", &S::MirrorY, &S::SetMirrorY),
            P::Event("OnMove", &S::OnMove, &S::OnMove),
            P::Event("OnMove3D", &S::OnMove3D, &S::OnMove3D),
            P::Event("OnFinishSequence", &S::OnFinishSequence, &S::OnFinishSequence),
            P::Event("OnHit", &S::OnHit, &S::OnHit),
        }};
    return list;
}

bool TSprite::Designing() const {
    return ComponentState().Contains(TComponentStateItem::csDesigning);
}

// --- The abstract sprite ---

void TSprite::SetVisible(bool Value) {
    // Only a real change reaches Place, which receives the present values for everything else. The
    // setters for X, Y and Z work alike.
    if (Value != Visible()) Place(GetX(), GetY(), GetZ(), frameIndex_, Value);
}

void TSprite::SetX(int Value) {
    if (Value != GetX()) Place(Value, GetY(), GetZ(), frameIndex_, Visible());
}

void TSprite::SetY(int Value) {
    if (Value != GetY()) Place(GetX(), Value, GetZ(), frameIndex_, Visible());
}

void TSprite::SetZ(int Value) {
    if (Value != GetZ()) Place(GetX(), GetY(), Value, frameIndex_, Visible());
}

int TSprite::GetWidth() const {
    return frameIndex_ == -1 ? -1 : Frame(frameIndex_).FrameWidth();
}

int TSprite::GetHeight() const {
    return frameIndex_ == -1 ? -1 : Frame(frameIndex_).FrameHeight();
}

void TSprite::Draw(TCanvas& Canvas, int DX, int DY, const TRect& Origin) {
    DrawScaled(Canvas, DX, DY, Origin, FullSize());
}

void TSprite::DrawScaled(TCanvas& Canvas, int DX, int DY, const TRect& Origin, const Real6& Scale) {
    if (frameIndex_ == -1) return;
    // Most draws are at full size, whose number needs no converting.
    const long double scale =
        &Scale == &FullSize() || Scale == FullSize() ? 1.0L : Scale.ToExtended();
    // The position is relative to Origin's top left corner: with Origin.Left 100 and DX 15 the
    // frame is plotted at X 115.
    Frame(frameIndex_)
        .PlotEx(Canvas, Origin.Left + DX, Origin.Top + DY, mirrorX_, mirrorY_,
                plotmode_.Contains(TPlot::PlotTransparent), scale);
}

// --- Properties ---

TColor TSprite::Transparent() const {
    return frameList_->TransparentColor();
}

// The colour belongs to the list, so setting it on a copy changes the template and its other
// copies too.
void TSprite::SetTransparent(TColor Value) {
    frameList_->SetTransparentColor(Value);
}

// Leaving comes before joining, so even setting the same box again takes the sprite out and adds
// it anew. Null only detaches.
void TSprite::SetSpriteBox(TSpriteBox* Value) {
    if (spriteBox_) spriteBox_->RemoveSprite(this);
    spriteBox_ = Value;
    if (spriteBox_) spriteBox_->AddSprite(this);
}

// The contents are replaced inside the present list object, so frameList_ stays valid and sprites
// sharing the list see the new frames.
void TSprite::SetFrameList(const TFrameList* Value) {
    frameList_->Assign(Value);
}

void TSprite::SetSequenceList(const TSequenceList* Value) {
    sequenceList_->Assign(Value);
}

std::string TSprite::CurrentFrame() const {
    return frameIndex_ == -1 ? std::string() : Frame(frameIndex_).Name();
}

void TSprite::SetCurrentFrame(std::string_view Value) {
    const std::string name = CutName(Value);
    // Only the designer can take the frame away with an empty name; at run time the sprite keeps
    // the one it shows.
    if (name.empty()) {
        if (Designing()) SetFrameIndex(-1);
        return;
    }
    if (name == "None") return;
    const int index = frameList_->IndexOfName(name);
    if (index == -1) throw ESprite("Frame not found: " + name);
    SetFrameIndex(index);
}

// In design mode the index is stored without Place, and the box is told directly. With 4 frames
// the accepted range is -1 to 3; with an empty list only -1 passes.
void TSprite::SetFrameIndex(int Value) {
    if (Designing()) {
        const int last = frameList_->Count() - 1;
        if (Value < -1 || Value > last)
            throw ESprite("Frameindex should be between -1 and " + std::to_string(last));
        frameIndex_ = Value;
        if (spriteBox_) spriteBox_->SpriteMoved(*this);
        return;
    }
    if (Value != -1) Place(GetX(), GetY(), GetZ(), Value, Visible());
}

// The flag is stored before Redraw, since drawing reads it. A hidden sprite just keeps it for its
// next drawing.
void TSprite::SetMirrorX(bool Value) {
    if (Value == mirrorX_) return;
    mirrorX_ = Value;
    Redraw();
}

void TSprite::SetMirrorY(bool Value) {
    if (Value == mirrorY_) return;
    mirrorY_ = Value;
    Redraw();
}

void TSprite::Redraw() {
    if (Visible()) Place(GetX(), GetY(), GetZ(), frameIndex_, Visible());
}

// Calls the base SetZ, as this class's own would go through Place. The depth is stored before the
// box sorts, so that it sorts by the new value.
void TSprite::ChangeZ(int Value) {
    if (Value == GetZ()) return;
    TVSprite::SetZ(Value);
    if (spriteBox_) spriteBox_->ReorderSprite(this);
}

// The bitmap stays the property of the frame list; the caller only looks at it.
const TBitmap* TSprite::CurrentMask() const {
    return frameIndex_ == -1 ? nullptr : &Frame(frameIndex_).MaskBitmap();
}

// --- Sequences ---

std::string TSprite::GetSequenceName() const {
    return currentSequence_ ? currentSequence_->Name() : std::string();
}

// An unknown name makes SequenceByName throw before anything is assigned, so the earlier selection
// and its step remain. The pointer is borrowed from sequenceList_.
void TSprite::SetSequenceName(std::string_view Name) {
    const std::string name = CutName(Name);
    currentSequence_ = name.empty() ? nullptr : sequenceList_->SequenceByName(name);
    stepIndex_ = 0;
}

} // namespace tav
