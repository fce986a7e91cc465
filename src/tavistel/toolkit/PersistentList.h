// TPersistentList: the toolkit's owning list, the base of frame lists, sequences and sequence
// lists. The list destroys its items on Clear and on its own destruction.
#pragma once

#include "tavistel/platform/classes/List.h"
#include "tavistel/platform/classes/Persistent.h"

#include <memory>

namespace tav {

class TPersistentList : public TPersistent {
public:
    TPersistentList() = default;
    ~TPersistentList() override;
    TPersistentList(const TPersistentList&) = delete;
    TPersistentList& operator=(const TPersistentList&) = delete;

    std::string_view ClassName() const override { return "TPersistentList"; }

    // The number of items.
    int Count() const { return items_.Count(); }
    // Destroys every item, first to last, then empties the list.
    virtual void Clear();
    // Takes the item at Index out of the list and destroys it ("List index out of bounds" for
    // a bad index).
    void Delete(int Index);

protected:
    // The item at Index, 0 to Count - 1 ("List index out of bounds" otherwise).
    TPersistent* Item(int Index) const { return items_.Items(Index); }
    // The list owns Item from now on.
    int AddItem(std::unique_ptr<TPersistent> Item) {
        int index = items_.Add(Item.get());
        Item.release();
        return index;
    }

private:
    TList<TPersistent> items_;
};

} // namespace tav
