/** @file ObjectTable.h The slot table behind handles: resolves (slot, generation) to a live object in
 * constant time. */
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Object;

// One table for the whole process, on the game thread. Freeing a slot bumps its generation, so every handle
// made before reads as none, also across engine instances (a test's engine never sees a previous test's
// objects).
class ObjectTable {
public:
    // In the header: every handle's read comes through here, thousands of times a frame.
    static ObjectTable& Instance() {
        static ObjectTable table;
        return table;
    }

    void Admit(Object& object);
    static void Forget(Object& object);

    Object* Resolve(std::uint32_t slot, std::uint32_t generation) const {
        if (slot >= entries_.size()) {
            return nullptr;
        }
        const Entry& entry = entries_[slot];
        return entry.generation == generation ? entry.object : nullptr;
    }

    // Asks the memory for the slot ahead of a Resolve, for walks over thousands of handles; reads nothing.
    void Prefetch(std::uint32_t slot) const {
        if (slot < entries_.size()) {
            __builtin_prefetch(&entries_[slot]);
        }
    }

    // Live objects, for leak checks in tests.
    std::size_t LiveCount() const { return entries_.size() - 1 - free_.size(); }

private:
    ObjectTable();
    void Release(Object& object);

    struct Entry {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
};

} // namespace engine
