#include "toolkit/SpriteIndex.h"

#include "platform/classes/Exceptions.h"
#include "toolkit/Sprframe.h"
#include "toolkit/Spriteob.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

namespace tav {

namespace {

// 64 x 64 cells of 64 pixels cover a stage of 4096 x 4096; whatever lies beyond (or at
// negative coordinates) is filed in the edge cells, which keeps every lookup right.
constexpr int CellShift = 6;
constexpr int GridCells = 64;

int CellOf(std::int32_t Coordinate) {
    return std::clamp(Coordinate >> CellShift, 0, GridCells - 1);
}

// Edges that only touch do not meet: a right edge of 10 and a left edge of 10 give 10 < 10. An
// empty rectangle meets nothing for the same reason.
bool Meet(const TRect& A, const TRect& B) {
    return std::max(A.Left, B.Left) < std::min(A.Right, B.Right) &&
           std::max(A.Top, B.Top) < std::min(A.Bottom, B.Bottom);
}

} // namespace

struct TSpriteIndex::TEntry {
    TVSprite* Sprite = nullptr;
    int Rank = 0;               // the position in depth order
    TEntry* NextSame = nullptr; // the next entry of the same sprite
    // Asked at every lookup: a sprite that does not report its moves, or one whose size could
    // not be read.
    bool Live = false;
    TRect Bounds;             // while in the grid
    TCellRange Cells;         // the cells that hold the entry; empty when none does
    std::uint32_t Lookup = 0; // the last lookup that looked at it
};

TSpriteIndex::TSpriteIndex()
    : cells_(static_cast<std::size_t>(GridCells * GridCells)), framesStamp_(FrameSizeStamp()) {}

TSpriteIndex::~TSpriteIndex() = default;

TVSprite* TSpriteIndex::Sprite(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError();
    return order_[static_cast<std::size_t>(Index)]->Sprite;
}

int TSpriteIndex::IndexOf(const TVSprite* Sprite) const {
    auto found = bySprite_.find(Sprite);
    if (found == bySprite_.end()) return -1;
    int first = found->second->Rank;
    for (const TEntry* e = found->second->NextSame; e; e = e->NextSame)
        first = std::min(first, e->Rank);
    return first;
}

void TSpriteIndex::Add(TVSprite* Sprite) {
    auto entry = std::make_unique<TEntry>();
    entry->Sprite = Sprite;
    entry->Rank = Count();
    TEntry*& first = bySprite_[Sprite];
    entry->NextSame = first;
    first = entry.get();
    order_.push_back(std::move(entry));
    Sync(*order_.back());
}

void TSpriteIndex::Delete(int Index) {
    if (Index < 0 || Index >= Count()) throw EListError();
    TEntry& entry = *order_[static_cast<std::size_t>(Index)];
    LeaveGrid(entry);
    SetLive(entry, false);
    TEntry** link = &bySprite_[entry.Sprite];
    while (*link != &entry) link = &(*link)->NextSame;
    *link = entry.NextSame;
    if (!bySprite_[entry.Sprite]) bySprite_.erase(entry.Sprite);
    order_.erase(order_.begin() + Index);
    for (std::size_t i = static_cast<std::size_t>(Index); i < order_.size(); ++i)
        order_[i]->Rank = static_cast<int>(i);
}

void TSpriteIndex::Exchange(int Index1, int Index2) {
    if (Index1 < 0 || Index1 >= Count() || Index2 < 0 || Index2 >= Count()) throw EListError();
    auto i = static_cast<std::size_t>(Index1);
    auto j = static_cast<std::size_t>(Index2);
    std::swap(order_[i], order_[j]);
    order_[i]->Rank = Index1;
    order_[j]->Rank = Index2;
}

void TSpriteIndex::Moved(const TVSprite& Sprite) {
    auto found = bySprite_.find(&Sprite);
    if (found == bySprite_.end()) return;
    for (TEntry* e = found->second; e; e = e->NextSame) Sync(*e);
}

TSpriteIndex::TCellRange TSpriteIndex::CellsOf(const TRect& Area) {
    if (IsRectEmpty(Area)) return {};
    return {CellOf(Area.Left), CellOf(Area.Top), CellOf(Area.Right - 1), CellOf(Area.Bottom - 1)};
}

void TSpriteIndex::Sync(TEntry& Entry) {
    TVSprite& sprite = *Entry.Sprite;
    // Only the toolkit's own sprite class is known to report its every move and to meet
    // rectangles by its bounds.
    const bool reports = typeid(sprite) == typeid(TSprite);
    std::optional<TRect> bounds;
    if (reports && sprite.Visible()) {
        try {
            bounds = sprite.GetBoundsRect();
        } catch (const EListError&) {
            // A frame index beyond its list: asked at every lookup, it fails there.
        }
    }
    SetLive(Entry, !reports || (sprite.Visible() && !bounds));
    Entry.Bounds = bounds.value_or(TRect{});
    const TCellRange cells = bounds ? CellsOf(*bounds) : TCellRange{};
    const TCellRange& had = Entry.Cells;
    if (cells.Left == had.Left && cells.Top == had.Top && cells.Right == had.Right &&
        cells.Bottom == had.Bottom)
        return;
    LeaveGrid(Entry);
    for (int y = cells.Top; y <= cells.Bottom; ++y)
        for (int x = cells.Left; x <= cells.Right; ++x) Cell(x, y).push_back(&Entry);
    Entry.Cells = cells;
}

void TSpriteIndex::LeaveGrid(TEntry& Entry) {
    const TCellRange& cells = Entry.Cells;
    for (int y = cells.Top; y <= cells.Bottom; ++y)
        for (int x = cells.Left; x <= cells.Right; ++x) {
            std::vector<TEntry*>& cell = Cell(x, y);
            auto at = std::find(cell.begin(), cell.end(), &Entry);
            *at = cell.back();
            cell.pop_back();
        }
    Entry.Cells = {};
}

void TSpriteIndex::SetLive(TEntry& Entry, bool Live) {
    if (Entry.Live == Live) return;
    Entry.Live = Live;
    if (Live)
        live_.push_back(&Entry);
    else
        live_.erase(std::find(live_.begin(), live_.end(), &Entry));
}

void TSpriteIndex::ResyncIfFramesChanged() {
    if (framesStamp_ == FrameSizeStamp()) return;
    for (auto& entry : order_) Sync(*entry);
    framesStamp_ = FrameSizeStamp();
}

const std::vector<TVSprite*>& TSpriteIndex::VisibleIn(const TRect& Area) {
    ResyncIfFramesChanged();
    found_.clear();
    const std::uint32_t lookup = ++lookup_;
    const TCellRange cells = CellsOf(Area);
    for (int y = cells.Top; y <= cells.Bottom; ++y)
        for (int x = cells.Left; x <= cells.Right; ++x)
            for (TEntry* entry : Cell(x, y)) {
                if (entry->Lookup == lookup) continue;
                entry->Lookup = lookup;
                if (Meet(entry->Bounds, Area)) found_.push_back(entry);
            }
    for (TEntry* entry : live_)
        if (entry->Sprite->Visible() && entry->Sprite->IntersectsRect(Area))
            found_.push_back(entry);
    std::sort(found_.begin(), found_.end(),
              [](const TEntry* a, const TEntry* b) { return a->Rank < b->Rank; });
    result_.clear();
    for (const TEntry* entry : found_) result_.push_back(entry->Sprite);
    return result_;
}

} // namespace tav
