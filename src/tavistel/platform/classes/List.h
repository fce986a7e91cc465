// TList: an ordered list of pointers that it does not own. Every index is checked: a bad one
// fails with "List index out of bounds" and leaves the list unchanged.
#pragma once

#include "tavistel/platform/classes/Exceptions.h"

#include <algorithm>
#include <vector>

namespace tav {

template <typename T>
class TList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    T* Items(int Index) const {
        Check(Index, Count());
        return items_[static_cast<std::size_t>(Index)];
    }
    T* operator[](int Index) const { return Items(Index); }
    void Put(int Index, T* Item) {
        Check(Index, Count());
        items_[static_cast<std::size_t>(Index)] = Item;
    }
    T* First() const { return Items(0); }
    T* Last() const { return Items(Count() - 1); }

    int Add(T* Item) {
        items_.push_back(Item);
        return Count() - 1;
    }
    // Index may be Count: the item is appended.
    void Insert(int Index, T* Item) {
        Check(Index, Count() + 1);
        items_.insert(items_.begin() + Index, Item);
    }
    void Delete(int Index) {
        Check(Index, Count());
        items_.erase(items_.begin() + Index);
    }
    // Removes the first entry that holds Item; returns its index, or -1 when there is none.
    int Remove(T* Item) {
        int index = IndexOf(Item);
        if (index >= 0) Delete(index);
        return index;
    }
    // The last entry that holds Item, or -1.
    int LastIndexOf(const T* Item) const {
        for (int i = Count() - 1; i >= 0; --i)
            if (items_[static_cast<std::size_t>(i)] == Item) return i;
        return -1;
    }
    int IndexOf(const T* Item) const {
        auto it = std::find(items_.begin(), items_.end(), Item);
        return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
    }
    void Exchange(int Index1, int Index2) {
        Check(Index1, Count());
        Check(Index2, Count());
        std::swap(items_[static_cast<std::size_t>(Index1)],
                  items_[static_cast<std::size_t>(Index2)]);
    }
    // Takes the item at CurIndex out and puts it back so that it ends at NewIndex.
    void Move(int CurIndex, int NewIndex) {
        Check(NewIndex, Count());
        T* item = Items(CurIndex);
        Delete(CurIndex);
        Insert(NewIndex, item);
    }
    void Clear() { items_.clear(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    static void Check(int Index, int Limit) {
        if (Index < 0 || Index >= Limit) throw EListError();
    }
    std::vector<T*> items_;
};

} // namespace tav
