/*
 * Keeps, copies and streams the sequences that a sprite plays, on three levels: a list of
 * sequences, a named sequence of steps, and a step with a frame name, offsets and a delay. Each
 * outer level stores a 16-bit count and then has its items write themselves, and reading follows
 * the same order. The sprite pointer is handed down from list to sequence to step, because it
 * supplies both the frames that a step's name is looked up in and the version that decides the
 * size of a stored step.
 */
#include "tavistel/toolkit/Sprsqnce.h"

#include "tavistel/platform/classes/Filer.h"
#include "tavistel/platform/classes/Identifiers.h"
#include "tavistel/toolkit/Sprframe.h"
#include "tavistel/toolkit/TName.h"

#include <algorithm>
#include <array>

namespace tav {

namespace {

// Name, DX, DY, DZ and a six-byte delay, 12 bytes after the name. Data without DZ has 10.
constexpr std::size_t StepRecordSize = NameRecordSize + 2 + 2 + 2 + 6;
constexpr std::string_view FirstVersionWithDZ = "1.1b";

// The low byte comes first, and the cast restores the sign: FE FF gives 65534, which becomes -2.
std::int16_t Int16At(const unsigned char* Bytes) {
    return static_cast<std::int16_t>(Bytes[0] | (Bytes[1] << 8));
}

// Returns the position after the two bytes, so that calls can follow one another through a record.
// The unsigned copy makes the shift independent of the sign.
unsigned char* PutInt16(unsigned char* Bytes, std::int16_t Value) {
    auto bits = static_cast<std::uint16_t>(Value);
    Bytes[0] = static_cast<unsigned char>(bits & 0xFF);
    Bytes[1] = static_cast<unsigned char>(bits >> 8);
    return Bytes + 2;
}

} // namespace

// Version texts compare byte by byte, unsigned, a proper prefix counting as smaller.
bool StepsHaveDZ(const TSpriteLists* Sprite) {
    // "1.1a" and the shorter "1.1" sort before "1.1b" and have no DZ, while "1.1d" has it. Without
    // a sprite the version is empty, which sorts first, so the answer is false.
    std::string_view version = Sprite ? std::string_view(Sprite->Version()) : std::string_view();
    return !std::lexicographical_compare(version.begin(), version.end(), FirstVersionWithDZ.begin(),
                                         FirstVersionWithDZ.end(), [](char a, char b) {
                                             return static_cast<unsigned char>(a) <
                                                    static_cast<unsigned char>(b);
                                         });
}

// --- TFrameRef ---

void TFrameRef::SetFrameName(std::string_view Name) {
    frameName_ = CutName(Name);
}

// The name is looked up at every call and no index is kept, so a step follows its frame when the
// list changes. Without a sprite or a frame list the result is -1.
int TFrameRef::FrameIndex() const {
    TFrameList* frames = sprite_ ? sprite_->FrameList() : nullptr;
    return frames ? frames->IndexOfName(frameName_) : -1;
}

// A null source or one of another class fails the cast and is left to the base class. The sprite
// pointer is copied as well, so both steps look their frame up in the same list.
void TFrameRef::Assign(const TPersistent* Source) {
    auto* step = dynamic_cast<const TFrameRef*>(Source);
    if (!step) {
        TPersistent::Assign(Source);
        return;
    }
    frameName_ = step->frameName_;
    sprite_ = step->sprite_;
    dx_ = step->dx_;
    dy_ = step->dy_;
    dz_ = step->dz_;
    delay_ = step->delay_;
}

void TFrameRef::DefineProperties(TFiler& Filer) {
    TPersistent::DefineProperties(Filer);
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& Stream) { ReadData(Stream); },
        [this](TStream& Stream) { WriteData(Stream); }, true);
}

void TFrameRef::ReadData(TStream& Stream) {
    // The sprite's version must already be set when its steps are read, as it alone selects the
    // layout.
    const bool hasDZ = StepsHaveDZ(sprite_);
    std::array<unsigned char, StepRecordSize> record;
    // Taking two bytes too many from data without DZ would eat into the next step and shift
    // everything after it.
    Stream.ReadBuffer(record.data(), hasDZ ? StepRecordSize : StepRecordSize - 2);
    frameName_ = NameFromRecord(record.data());
    const unsigned char* at = record.data() + NameRecordSize;
    dx_ = Int16At(at);
    dy_ = Int16At(at + 2);
    at += 4;
    if (hasDZ) {
        dz_ = Int16At(at);
        at += 2;
    } else {
        // Set explicitly, so that a step read again does not keep an earlier depth offset.
        dz_ = 0;
    }
    std::array<std::uint8_t, 6> delay;
    std::copy_n(at, delay.size(), delay.begin());
    delay_ = Real6::FromBytes(delay);
}

// Always writes the full record with DZ. That agrees with the stamp that TSprite's About returns,
// "1.1d", which StepsHaveDZ accepts.
void TFrameRef::WriteData(TStream& Stream) const {
    std::array<unsigned char, StepRecordSize> record;
    NameToRecord(frameName_, record.data());
    unsigned char* at = record.data() + NameRecordSize;
    at = PutInt16(at, dx_);
    at = PutInt16(at, dy_);
    at = PutInt16(at, dz_);
    std::copy(delay_.Bytes().begin(), delay_.Bytes().end(), at);
    Stream.WriteBuffer(record.data(), record.size());
}

// --- TSequence ---

void TSequence::SetName(std::string_view Value) {
    name_ = CutName(Value);
}

// Index -1 stands for the state before the first step and needs at least one step in the sequence.
// SequenceTick then moves by zero, counts up to 0 and shows the first step where the sprite
// stands.
void TSequence::GetStep(int Index, int& FrameIndex, int& DX, int& DY, int& DZ, Real6& Delay) const {
    if (Index == -1) {
        FrameIndex = Steps(0)->FrameIndex();
        DX = DY = DZ = 0;
        Delay = Real6();
        return;
    }
    const TFrameRef& step = *Steps(Index);
    FrameIndex = step.FrameIndex();
    DX = step.DX();
    DY = step.DY();
    DZ = step.DZ();
    Delay = step.Delay();
}

void TSequence::Assign(const TPersistent* Source) {
    auto* sequence = dynamic_cast<const TSequence*>(Source);
    if (!sequence) {
        TPersistentList::Assign(Source);
        return;
    }
    // Clear would otherwise remove the very steps that are about to be copied.
    if (sequence == this) return;
    name_ = sequence->name_;
    totalTime_ = sequence->totalTime_;
    sprite_ = sequence->sprite_;
    Clear();
    for (int i = 0; i < sequence->Count(); ++i) {
        // Each step is a new object handed over to this list, so later changes to the source's
        // steps do not reach it.
        auto step = std::make_unique<TFrameRef>(sprite_);
        step->Assign(sequence->Steps(i));
        Add(std::move(step));
    }
}

void TSequence::DefineProperties(TFiler& Filer) {
    TPersistentList::DefineProperties(Filer);
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& Stream) { ReadData(Stream); },
        [this](TStream& Stream) { WriteData(Stream); }, true);
}

// Steps are added behind those already present. A count of zero or less adds none.
void TSequence::ReadData(TStream& Stream) {
    name_ = ReadName(Stream);
    const int count = Stream.ReadLE<std::int16_t>();
    for (int i = 0; i < count; ++i) {
        auto step = std::make_unique<TFrameRef>(sprite_);
        step->ReadData(Stream);
        Add(std::move(step));
    }
}

void TSequence::WriteData(TStream& Stream) const {
    WriteName(Stream, name_);
    Stream.WriteLE(static_cast<std::int16_t>(Count()));
    for (int i = 0; i < Count(); ++i) Steps(i)->WriteData(Stream);
}

// --- TSequenceList ---

int TSequenceList::IndexOfName(std::string_view Name) const {
    // Stored names are cut to a maximum length, so the wanted name is cut as well; otherwise an
    // overlong name could not find the sequence that was given it. Letter case does not count, and
    // among equal names the first wins.
    std::string_view name = Name.substr(0, MaxNameLength);
    for (int i = 0; i < Count(); ++i)
        if (SameText(Sequences(i)->Name(), name)) return i;
    return -1;
}

// Throws instead of returning null, so callers such as TSprite::Play can use the result at once.
TSequence* TSequenceList::SequenceByName(std::string_view Name) const {
    int index = IndexOfName(Name);
    if (index < 0) throw ESprite("SequenceByName: " + CutName(Name) + " not found");
    return Sequences(index);
}

void TSequenceList::Assign(const TPersistent* Source) {
    auto* list = dynamic_cast<const TSequenceList*>(Source);
    if (!list) {
        TPersistentList::Assign(Source);
        return;
    }
    if (list == this) return;
    sprite_ = list->sprite_;
    Clear();
    for (int i = 0; i < list->Count(); ++i) {
        auto sequence = std::make_unique<TSequence>(sprite_);
        // Brings over the name and total time too, and makes new steps, so the two lists share no
        // sequence.
        sequence->Assign(list->Sequences(i));
        Add(std::move(sequence));
    }
}

void TSequenceList::DefineProperties(TFiler& Filer) {
    TPersistentList::DefineProperties(Filer);
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& Stream) { ReadData(Stream); },
        [this](TStream& Stream) { WriteData(Stream); }, true);
}

// Nothing in the data marks where an item ends. Two sequences of 3 and 1 steps are stored as 2, a
// name, 3, three records, a name, 1, one record, so every item must read exactly what it wrote.
void TSequenceList::ReadData(TStream& Stream) {
    const int count = Stream.ReadLE<std::int16_t>();
    for (int i = 0; i < count; ++i) {
        auto sequence = std::make_unique<TSequence>(sprite_);
        sequence->ReadData(Stream);
        Add(std::move(sequence));
    }
}

// The order here must stay in step with ReadData, on this level and in TSequence.
void TSequenceList::WriteData(TStream& Stream) const {
    Stream.WriteLE(static_cast<std::int16_t>(Count()));
    for (int i = 0; i < Count(); ++i) Sequences(i)->WriteData(Stream);
}

} // namespace tav
