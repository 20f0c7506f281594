/** @file Handle.h Non-owning, generation-checked references between objects. */
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/scene/Object.h"
#include "engine/scene/ObjectTable.h"

namespace engine {

// Non-owning handle to an object. It never dangles: once its target is destroyed it reads as none. Resolving
// is one bounds check and one generation compare.
class HandleBase {
public:
    HandleBase() = default;
    explicit HandleBase(const Object* object)
        : slot_(object != nullptr ? object->Slot() : 0),
          generation_(object != nullptr ? object->Generation() : 0) {}

    Object* Resolve() const { return ObjectTable::Instance().Resolve(slot_, generation_); }
    bool IsValid() const { return Resolve() != nullptr; }
    explicit operator bool() const { return IsValid(); }
    void Reset() { slot_ = generation_ = 0; }
    // Asks for the target's slot ahead of a Resolve (see ObjectTable::Prefetch).
    void Prefetch() const { ObjectTable::Instance().Prefetch(slot_); }

    // Same target, whether or not it is still alive.
    bool SameTarget(const HandleBase& other) const {
        return slot_ == other.slot_ && generation_ == other.generation_;
    }

protected:
    void Assign(const Object* object) {
        slot_ = object != nullptr ? object->Slot() : 0;
        generation_ = object != nullptr ? object->Generation() : 0;
    }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

template <class T> class Handle : public HandleBase {
public:
    Handle() = default;
    Handle(const T* target) : HandleBase(target) {} // NOLINT: converting from a pointer is the point

    Handle& operator=(const T* target) {
        Assign(target);
        return *this;
    }

    // The target, or nullptr once it is destroyed.
    T* Get() const { return static_cast<T*>(Resolve()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    bool operator==(const Handle& other) const { return SameTarget(other); }
    bool operator==(const T* target) const { return Get() == target; }

    // Rebinds to another object of the same type; used when copies remap their references.
    void RebindObject(Object* object) { Assign(object); }
};

} // namespace engine
