// TSpriteIndex: a sprite box's sprites in depth order, and a quick way to find the visible
// ones that meet an area.
//
// A sprite that reports its bounds (TVSprite::ReportsItsBounds) tells of each change of its
// visibility, position and frame (Moved), so the index files it under its rectangle again
// before the next lookup; a change in any frame's size makes the index read every rectangle
// again. Filing waits for a lookup: a batch that moves every sprite and then draws the whole
// stage never files at all: once most sprites have moved, the index no longer keeps count
// of which, and a lookup of a large area asks every sprite in depth order instead. The stage is
// cut into bands of columns and bands of rows, and each band keeps one bit for every filed
// sprite that reaches into it: the sprites that may meet an area are those with a bit in one
// of its column bands and in one of its row bands, found 64 at a step. Every other sprite
// (which may place and measure itself as it likes) is asked its visibility and IntersectsRect
// at every lookup. Either way a lookup finds exactly the visible sprites whose IntersectsRect
// is true, in depth order.
#pragma once

#include "tavistel/platform/graphics/Rect.h"
#include "tavistel/toolkit/PointerMap.h"

#include <cstdint>
#include <vector>

namespace tav {

class TVSprite;

class TSpriteIndex {
public:
    TSpriteIndex();
    TSpriteIndex(const TSpriteIndex&) = delete;
    TSpriteIndex& operator=(const TSpriteIndex&) = delete;

    int Count() const { return static_cast<int>(order_.size()); }
    // "List index out of bounds" outside 0 .. Count - 1.
    TVSprite* Sprite(int Index) const;
    // The first position of Sprite, or -1.
    int IndexOf(const TVSprite* Sprite) const;

    void Add(TVSprite* Sprite);
    void Delete(int Index);
    void Exchange(int Index1, int Index2);
    // Sprite's visibility, position or size may have changed: it is filed again before the
    // next lookup.
    void Moved(const TVSprite& Sprite);

    // The visible sprites whose IntersectsRect(Area) is true, in depth order. The vector is
    // the index's own, good until the next call.
    const std::vector<TVSprite*>& VisibleIn(const TRect& Area);
    // The same, for an area that most sprites meet: when most have moved since the last
    // lookup, they are asked in depth order instead of being filed first.
    const std::vector<TVSprite*>& VisibleInLarge(const TRect& Area);
    // Into Near, with their positions in depth order: the visible filed sprites whose
    // rectangles meet Area, and every sprite that is asked at each lookup, unasked. What a
    // sprite's own test of the others would look at first.
    void Near(const TRect& Area, std::vector<std::pair<int, TVSprite*>>& Near);
    // Moves on at every change of the list, of what the index knows of a sprite and of any
    // frame's size.
    std::uint64_t Version() const;

private:
    // Bands of 16 pixels cover a stage of 4096 x 4096; whatever lies beyond, or at negative
    // coordinates, falls in the edge bands, which keeps every lookup right.
    static constexpr int BandShift = 4;
    static constexpr int Bands = 256;
    struct TBandRange {
        int First = 0, Last = -1; // inclusive; empty when Last < First
        bool operator==(const TBandRange&) const = default;
    };
    static TBandRange BandsOf(std::int32_t Low, std::int32_t High);

    // Each entry of the list has a slot, which keeps its place while the order changes.
    int NewSlot();
    // Reads the slot's sprite again: files it under its rectangle, or marks it to be asked.
    void ReadSprite(int Slot);
    // Bounds is the rectangle the slot is found by (empty: none); Asked marks a slot whose
    // sprite is asked at every lookup.
    void FileSlot(int Slot, const TRect& Bounds, bool Asked);
    void MarkBands(std::vector<std::uint64_t>& Bits, const TBandRange& Range, int Slot, bool On);
    // Files again what has moved since the last lookup, and everything after a change of a
    // frame's size.
    void Refile();
    // The slots whose filed rectangles meet Area, and every asked slot, as (position, slot) in
    // depth order, into found_.
    void Lookup(const TRect& Area);
    // Whether the visible sprite in Slot meets Area, as its filed rectangle would say once it
    // is filed again.
    bool MeetsNow(int Slot, const TRect& Area) const;

    std::vector<int> order_; // the slot of each position, in depth order
    std::vector<TVSprite*> sprite_;
    std::vector<int> rank_;     // the position of each slot's entry
    std::vector<int> nextSame_; // the next slot of the same sprite, or -1
    std::vector<int> free_;
    // The rectangle each slot is found by, with its bands; none for a free slot or a hidden
    // sprite.
    std::vector<TRect> bounds_;
    std::vector<TBandRange> columns_, rows_;
    // One bit a slot: in each band (band-major, words_ words a band), and for the slots whose
    // sprites are asked at every lookup.
    int words_ = 0;
    std::vector<std::uint64_t> columnBits_, rowBits_, askedBits_;
    TPointerMap firstSlot_; // each sprite's latest slot
    std::uint64_t framesStamp_;
    std::uint64_t version_ = 0;
    // The sprites that moved since the last lookup (some perhaps twice, or gone since), or, once
    // that would be half the list, every slot.
    std::vector<const TVSprite*> moved_;
    bool allMoved_ = false;
    std::vector<std::pair<int, int>> found_;
    std::vector<std::uint64_t> foundAt_; // a bit a position: the found ones, in depth order
    std::vector<TVSprite*> result_;
};

} // namespace tav
