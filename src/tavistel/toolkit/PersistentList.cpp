/*
 * Frees the items that an owning list holds.
 */
#include "tavistel/toolkit/PersistentList.h"

namespace tav {

TPersistentList::~TPersistentList() {
    TPersistentList::Clear();
}

void TPersistentList::Clear() {
    for (TPersistent* item : items_) delete item;
    items_.Clear();
}

void TPersistentList::Delete(int Index) {
    TPersistent* item = items_.Items(Index);
    // Unlisted before deletion, so its destructor runs with the list already updated.
    items_.Delete(Index);
    delete item;
}

} // namespace tav
