// TSpriteIndex: a sprite box's sprites in depth order, and a grid over the stage that finds
// the visible sprites meeting an area without looking at every sprite.
//
// A sprite of class TSprite itself reports each change of its visibility, position and frame
// (Moved), so the grid holds it by the rectangle it had then; a change in any frame's size
// makes the index read every such rectangle again. Every other sprite (other classes may
// place and measure themselves as they like) is asked its visibility and IntersectsRect at
// every lookup. Either way a lookup finds exactly the visible sprites whose IntersectsRect is
// true, in depth order.
#pragma once

#include "platform/graphics/Rect.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tav {

class TVSprite;

class TSpriteIndex {
public:
    TSpriteIndex();
    ~TSpriteIndex();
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
    // Sprite's visibility, position or size may have changed.
    void Moved(const TVSprite& Sprite);

    // The visible sprites whose IntersectsRect(Area) is true, in depth order. The vector is
    // the index's own, good until the next call.
    const std::vector<TVSprite*>& VisibleIn(const TRect& Area);

private:
    struct TEntry;
    struct TCellRange {
        int Left = 0, Top = 0, Right = -1, Bottom = -1; // inclusive; empty when Right < Left
    };

    static TCellRange CellsOf(const TRect& Area);
    std::vector<TEntry*>& Cell(int X, int Y) {
        return cells_[static_cast<std::size_t>(Y * 64 + X)];
    }
    // Reads the entry's sprite again and files the entry by what it found.
    void Sync(TEntry& Entry);
    void LeaveGrid(TEntry& Entry);
    void SetLive(TEntry& Entry, bool Live);
    void ResyncIfFramesChanged();

    std::vector<std::unique_ptr<TEntry>> order_;
    // The first entry of each sprite; entries of the same sprite are chained.
    std::unordered_map<const TVSprite*, TEntry*> bySprite_;
    std::vector<std::vector<TEntry*>> cells_;
    std::vector<TEntry*> live_;
    std::uint64_t framesStamp_;
    std::uint32_t lookup_ = 0;
    std::vector<TEntry*> found_;
    std::vector<TVSprite*> result_;
};

} // namespace tav
