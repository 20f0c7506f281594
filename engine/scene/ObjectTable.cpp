/** @file ObjectTable.cpp */
#include "engine/scene/ObjectTable.h"

#include <cassert>

#include "engine/scene/Object.h"

namespace engine {

// Lends numbered slots to objects and takes them back for reuse, keeping a generation per slot so
// that old handles stop matching.
ObjectTable::ObjectTable() {
    entries_.reserve(1024);
    entries_.emplace_back(); // slot 0 is never handed out
}

void ObjectTable::Admit(Object& object) {
    assert(object.slot_ == 0 && "An object is admitted to the table once");
    std::uint32_t slot;
    if (!free_.empty()) {
        // The slot freed last is reused first, with the generation Release left in it.
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    entries_[slot].object = &object;
    object.slot_ = slot;
    object.generation_ = entries_[slot].generation;
}

void ObjectTable::Forget(Object& object) {
    if (object.slot_ != 0) {
        Instance().Release(object);
    }
}

void ObjectTable::Release(Object& object) {
    Entry& entry = entries_[object.slot_];
    assert(entry.object == &object);
    entry.object = nullptr;
    // A handle holding generation 1 fails once this becomes 2.
    ++entry.generation;
    free_.push_back(object.slot_);
    // Makes a second Forget do nothing.
    object.slot_ = 0;
}

} // namespace engine
