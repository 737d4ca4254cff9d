#pragma once

#include "host/core/Transform.h"

#include <cstdint>

namespace Host::Ui {

namespace detail {
extern uint64_t drawChangeCount;
extern uint64_t groupChangeCount;
extern uint64_t sortingChangeCount;
} // namespace detail

// Counts the changes that the draw list reads and no layout pass does: a graphic's colour, tint or raycast
// flag, a group's opacity or raycast blocking, a canvas's sorting. What a layout reads (rects, texts,
// sprites) counts as a change of the tree (Host::TreeChanges). Main thread only.
inline uint64_t DrawChanges() {
    return detail::drawChangeCount;
}
inline void NoteDrawChange() {
    ++detail::drawChangeCount;
}

// Counts the changes of a canvas group's values (opacity, interactable, raycast blocking, ignoring the
// groups above). What the groups over an object say together changes with these and with the tree's shape
// (Host::StructureChanges).
inline uint64_t GroupChanges() {
    return detail::groupChangeCount;
}
inline void NoteGroupChange() {
    ++detail::groupChangeCount;
    ++detail::drawChangeCount;
}

// Counts the changes of a canvas's sorting order (which reorder the layers).
inline uint64_t SortingChanges() {
    return detail::sortingChangeCount;
}
inline void NoteSortingChange() {
    ++detail::sortingChangeCount;
    ++detail::drawChangeCount;
}

// Sets `field` to `value`; true (and nothing else done) when it was different.
template <class T> bool Assign(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace Host::Ui
