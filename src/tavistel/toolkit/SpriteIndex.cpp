/*
 * Keeps a list of sprites in depth order and finds those that meet an area. Each entry holds a
 * slot whose number stays put, while order_ and rank_ translate between slots and positions, so
 * reordering leaves the band bits alone. Changes noted by Moved are applied by Refile, which
 * Lookup runs first; Lookup then combines column and row bits, checks the filed rectangles and
 * leaves its result in found_. VisibleIn and Near read that result, while VisibleInLarge may
 * bypass it and ask the sprites directly.
 */
#include "tavistel/toolkit/SpriteIndex.h"

#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/toolkit/Sprframe.h"
#include "tavistel/toolkit/Spriteob.h"
#include "tavistel/toolkit/Sprsqnce.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace tav {

namespace {

// Right and Bottom are exclusive: rectangles that merely share an edge do not meet, and an empty
// one meets nothing.
bool Meet(const TRect& A, const TRect& B) {
    return std::max(A.Left, B.Left) < std::min(A.Right, B.Right) &&
           std::max(A.Top, B.Top) < std::min(A.Bottom, B.Bottom);
}

// The bit within a word; the caller picks the word with Slot / 64. Lookup uses it for positions
// too.
std::uint64_t BitOf(int Slot) {
    return std::uint64_t{1} << (Slot & 63);
}

// A scan of every sprite waits on memory for each one (after a frame's background copy none is
// cached); asking for them a few sprites ahead lets the waits overlap, and the drawing that
// follows finds them too. The lines asked for are those of the usual kind of sprite.
constexpr std::size_t ScanAhead = 6;

void Prefetch(const TVSprite* Sprite) {
    // Addresses, not pointers: a sprite of another kind may be smaller, and asking for memory
    // past it reads nothing.
    const auto at = reinterpret_cast<std::uintptr_t>(Sprite);
    for (std::uintptr_t line = 0; line < sizeof(TSprite); line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(at + line));
}

} // namespace

// Taking the stamp now keeps the first Refile from seeing a frame size change that never happened.
TSpriteIndex::TSpriteIndex() : framesStamp_(FrameSizeStamp()) {}

// High is exclusive, hence High - 1: 10 to 33 gives bands 0 to 2, but 10 to 32 only 0 and 1.
// Clamping puts -5 in band 0 and 5000 in band 255; an empty span gives the empty range.
TSpriteIndex::TBandRange TSpriteIndex::BandsOf(std::int32_t Low, std::int32_t High) {
    if (High <= Low) return {};
    return {std::clamp(Low >> BandShift, 0, Bands - 1),
            std::clamp((High - 1) >> BandShift, 0, Bands - 1)};
}

std::uint64_t TSpriteIndex::Version() const {
    // Both only grow, so their sum moves whenever either does.
    return version_ + FrameSizeStamp();
}

TVSprite* TSpriteIndex::Sprite(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError();
    return sprite_[static_cast<std::size_t>(order_[static_cast<std::size_t>(Index)])];
}

// A sprite added more than once has a chain of slots in order of adding, not of depth, so the
// whole chain is walked for the lowest position.
int TSpriteIndex::IndexOf(const TVSprite* Sprite) const {
    const int* found = firstSlot_.Find(Sprite);
    if (!found) return -1;
    int first = std::numeric_limits<int>::max();
    for (int slot = *found; slot != -1; slot = nextSame_[static_cast<std::size_t>(slot)])
        first = std::min(first, rank_[static_cast<std::size_t>(slot)]);
    return first;
}

int TSpriteIndex::NewSlot() {
    if (!free_.empty()) {
        const int slot = free_.back();
        free_.pop_back();
        return slot;
    }
    const int slot = static_cast<int>(sprite_.size());
    sprite_.push_back(nullptr);
    rank_.push_back(0);
    nextSame_.push_back(-1);
    bounds_.emplace_back();
    columns_.emplace_back();
    rows_.emplace_back();
    // Slot 0 makes words_ 1, slot 64 makes it 2, slot 128 makes it 4. The words of a band lie
    // together, so a wider band moves each later band's start, and the old words are copied band
    // by band; the added ones start at zero.
    if (slot / 64 >= words_) {
        // Room for twice as many slots in every band.
        const int words = std::max(1, 2 * words_);
        auto widen = [this, words](std::vector<std::uint64_t>& Bits, int Count) {
            std::vector<std::uint64_t> wider(static_cast<std::size_t>(Count * words));
            for (int band = 0; band < Count; ++band)
                std::copy_n(Bits.begin() + band * words_, words_, wider.begin() + band * words);
            Bits.swap(wider);
        };
        widen(columnBits_, Bands);
        widen(rowBits_, Bands);
        widen(askedBits_, 1);
        // Set last, because widen still reads the old width from words_ for all three arrays.
        words_ = words;
    }
    return slot;
}

void TSpriteIndex::Add(TVSprite* Sprite) {
    const int slot = NewSlot();
    const auto s = static_cast<std::size_t>(slot);
    sprite_[s] = Sprite;
    // Count() is still the size before the push below, which is the new entry's position.
    rank_[s] = Count();
    // The new slot becomes the head of the sprite's chain, with the former head, if there was one,
    // behind it.
    auto [first, added] = firstSlot_.Insert(Sprite, slot);
    nextSame_[s] = added ? -1 : *first;
    *first = slot;
    order_.push_back(slot);
    ++version_;
    ReadSprite(slot);
}

void TSpriteIndex::Delete(int Index) {
    if (Index < 0 || Index >= Count()) throw EListError();
    const int slot = order_[static_cast<std::size_t>(Index)];
    const auto s = static_cast<std::size_t>(slot);
    int& first = *firstSlot_.Find(sprite_[s]);
    // link points at whichever field holds the slot, the map's head or a nextSame_ entry, so one
    // assignment unlinks it in either case.
    int* link = &first;
    while (*link != slot) link = &nextSame_[static_cast<std::size_t>(*link)];
    *link = nextSame_[s];
    if (first == -1) firstSlot_.Erase(sprite_[s]);
    order_.erase(order_.begin() + Index);
    for (std::size_t i = static_cast<std::size_t>(Index); i < order_.size(); ++i)
        rank_[static_cast<std::size_t>(order_[i])] = static_cast<int>(i);
    // Clears the slot's band and asked bits, so that Lookup cannot find a free slot and NewSlot
    // hands it out clean.
    FileSlot(slot, TRect{}, false);
    sprite_[s] = nullptr;
    free_.push_back(slot);
    ++version_;
}

void TSpriteIndex::Exchange(int Index1, int Index2) {
    if (Index1 < 0 || Index1 >= Count() || Index2 < 0 || Index2 >= Count()) throw EListError();
    // These are references into order_, so after the swap each names the slot now at its index,
    // and the ranks come out right even when both indexes are equal.
    int& slot1 = order_[static_cast<std::size_t>(Index1)];
    int& slot2 = order_[static_cast<std::size_t>(Index2)];
    std::swap(slot1, slot2);
    rank_[static_cast<std::size_t>(slot1)] = Index1;
    rank_[static_cast<std::size_t>(slot2)] = Index2;
    ++version_;
}

void TSpriteIndex::Moved(const TVSprite& Sprite) {
    ++version_;
    if (allMoved_) return;
    // With 10 entries, five calls are recorded and the sixth switches to allMoved_. Repeated calls
    // for one sprite count each time.
    if (2 * moved_.size() >= order_.size()) {
        allMoved_ = true;
        moved_.clear();
        return;
    }
    moved_.push_back(&Sprite);
}

void TSpriteIndex::ReadSprite(int Slot) {
    TVSprite& sprite = *sprite_[static_cast<std::size_t>(Slot)];
    // Tested before visibility: a sprite that does not report its changes would not tell when it
    // is shown again, so it stays asked even while hidden.
    if (!sprite.ReportsItsBounds()) {
        FileSlot(Slot, TRect{}, true);
        return;
    }
    if (!sprite.Visible()) {
        FileSlot(Slot, TRect{}, false);
        return;
    }
    try {
        FileSlot(Slot, sprite.GetBoundsRect(), false);
    } catch (const EListError&) {
        FileSlot(Slot, TRect{}, true); // a frame index beyond its list: asked, it fails there
    }
}

void TSpriteIndex::MarkBands(std::vector<std::uint64_t>& Bits, const TBandRange& Range, int Slot,
                             bool On) {
    const std::uint64_t bit = BitOf(Slot);
    for (int band = Range.First; band <= Range.Last; ++band) {
        std::uint64_t& word = Bits[static_cast<std::size_t>(band * words_ + Slot / 64)];
        word = On ? word | bit : word & ~bit;
    }
}

void TSpriteIndex::FileSlot(int Slot, const TRect& Bounds, bool Asked) {
    const auto s = static_cast<std::size_t>(Slot);
    bounds_[s] = Bounds;
    const TBandRange columns = BandsOf(Bounds.Left, Bounds.Right);
    const TBandRange rows = BandsOf(Bounds.Top, Bounds.Bottom);
    // A rectangle empty in one direction gets no bits in the other either.
    const bool placed = columns.Last >= columns.First && rows.Last >= rows.First;
    const TBandRange newColumns = placed ? columns : TBandRange{};
    const TBandRange newRows = placed ? rows : TBandRange{};
    // columns_ still holds the old range here, which is what tells MarkBands which bits to clear:
    // going from bands 0 to 2 to bands 1 to 3 clears the first three, then sets the last three.
    if (!(newColumns == columns_[s])) {
        MarkBands(columnBits_, columns_[s], Slot, false);
        MarkBands(columnBits_, newColumns, Slot, true);
        columns_[s] = newColumns;
    }
    if (!(newRows == rows_[s])) {
        MarkBands(rowBits_, rows_[s], Slot, false);
        MarkBands(rowBits_, newRows, Slot, true);
        rows_[s] = newRows;
    }
    std::uint64_t& asked = askedBits_[s / 64];
    asked = Asked ? asked | BitOf(Slot) : asked & ~BitOf(Slot);
}

void TSpriteIndex::Refile() {
    if (framesStamp_ != FrameSizeStamp()) {
        framesStamp_ = FrameSizeStamp();
        ++version_;
        allMoved_ = true;
    }
    if (allMoved_) {
        for (int slot : order_) ReadSprite(slot);
    } else {
        // A sprite that has left since it moved is no longer in the map; one that has come back
        // in its place is filed twice, to the same effect.
        for (const TVSprite* sprite : moved_)
            if (const int* found = firstSlot_.Find(sprite))
                for (int slot = *found; slot != -1;
                     slot = nextSame_[static_cast<std::size_t>(slot)])
                    ReadSprite(slot);
    }
    moved_.clear();
    allMoved_ = false;
}

void TSpriteIndex::Lookup(const TRect& Area) {
    Refile();
    found_.clear();
    const TBandRange columns = BandsOf(Area.Left, Area.Right);
    const TBandRange rows = BandsOf(Area.Top, Area.Bottom);
    // An empty area finds nothing, not even the asked slots.
    if (columns.Last < columns.First || rows.Last < rows.First) return;
    const std::size_t words = static_cast<std::size_t>(words_);
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t inColumns = 0;
        for (int band = columns.First; band <= columns.Last; ++band)
            inColumns |= columnBits_[static_cast<std::size_t>(band) * words + w];
        std::uint64_t inRows = 0;
        for (int band = rows.First; band <= rows.Last; ++band)
            inRows |= rowBits_[static_cast<std::size_t>(band) * words + w];
        const std::uint64_t asked = askedBits_[w];
        // Sharing a column band and a row band makes a slot a candidate only: spans 0 to 5 and 10
        // to 15 both lie in band 0 without touching, so Meet decides. Asked slots skip that test,
        // having no filed rectangle. bits & (bits - 1) drops the lowest set bit.
        for (std::uint64_t bits = (inColumns & inRows) | asked; bits != 0; bits &= bits - 1) {
            const std::size_t slot = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            if ((asked >> (slot & 63)) & 1 || Meet(bounds_[slot], Area))
                found_.emplace_back(rank_[slot], static_cast<int>(slot));
        }
    }
    // Many found are put in depth order through a bit for each position, faster than sorting;
    // a few are sorted, which reads no more of the list.
    const std::size_t positionWords = (order_.size() + 63) / 64;
    // With 100 found, sorting is chosen once the list exceeds 51200 entries, that is 800 position
    // words.
    if (found_.size() < 64 || found_.size() * 8 < positionWords) {
        std::sort(found_.begin(), found_.end());
        return;
    }
    foundAt_.assign(positionWords, 0);
    for (const auto& [rank, slot] : found_)
        foundAt_[static_cast<std::size_t>(rank) / 64] |= BitOf(rank);
    found_.clear();
    for (std::size_t w = 0; w < positionWords; ++w)
        for (std::uint64_t bits = foundAt_[w]; bits != 0; bits &= bits - 1) {
            const std::size_t rank = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            found_.emplace_back(static_cast<int>(rank), order_[rank]);
        }
}

// Has to agree with what ReadSprite and VisibleIn would conclude together, or the two ways of
// looking up would differ. When GetBoundsRect throws, control falls through to IntersectsRect.
bool TSpriteIndex::MeetsNow(int Slot, const TRect& Area) const {
    const TVSprite& sprite = *sprite_[static_cast<std::size_t>(Slot)];
    if (!sprite.Visible()) return false;
    if (sprite.ReportsItsBounds()) {
        try {
            return Meet(sprite.GetBoundsRect(), Area);
        } catch (const EListError&) { // filed as asked, and asked it fails
        }
    }
    return sprite.IntersectsRect(Area);
}

const std::vector<TVSprite*>& TSpriteIndex::VisibleInLarge(const TRect& Area) {
    // The loop below leaves allMoved_ set, so the next Lookup still files everything.
    if (!allMoved_) return VisibleIn(Area);
    // Filing every sprite would read each of them once; asking them reads no more, and leaves
    // the filing to a lookup that needs it.
    result_.clear();
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + ScanAhead < count)
            Prefetch(sprite_[static_cast<std::size_t>(order_[i + ScanAhead])]);
        const int slot = order_[i];
        if (MeetsNow(slot, Area)) result_.push_back(sprite_[static_cast<std::size_t>(slot)]);
    }
    return result_;
}

const std::vector<TVSprite*>& TSpriteIndex::VisibleIn(const TRect& Area) {
    result_.clear();
    Lookup(Area);
    for (const auto& [rank, slot] : found_) {
        TVSprite* sprite = sprite_[static_cast<std::size_t>(slot)];
        const bool asked = (askedBits_[static_cast<std::size_t>(slot) / 64] >> (slot & 63)) & 1;
        // Lookup has already matched a filed slot's rectangle against Area; an asked one is still
        // untested and is questioned here.
        if (!asked || (sprite->Visible() && sprite->IntersectsRect(Area))) {
            // Those found are drawn next: asked for together, they come together.
            Prefetch(sprite);
            result_.push_back(sprite);
        }
    }
    return result_;
}

// The result goes into the caller's own vector, so a hit handler that causes another lookup, which
// reuses found_, does not disturb the list that TSprite::CheckHits is walking. Asked sprites may
// be hidden or far away; TestHit sorts them out.
void TSpriteIndex::Near(const TRect& Area, std::vector<std::pair<int, TVSprite*>>& Near) {
    Lookup(Area);
    Near.clear();
    for (const auto& [rank, slot] : found_)
        Near.emplace_back(rank, sprite_[static_cast<std::size_t>(slot)]);
}

} // namespace tav
