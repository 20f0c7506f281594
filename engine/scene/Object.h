/** @file Object.h The base of everything that lives in the engine's object table: game objects and components. */
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class ObjectTable;

// An object is owned by whoever made it (a scene, a game object); the object table only lends it out to
// handles. Its slot and generation are set when the table admits it.
class Object {
public:
    Object() = default;
    Object(const Object& other) : name_(other.name_) {}
    Object& operator=(const Object& other) {
        name_ = other.name_;
        return *this;
    }
    virtual ~Object();

    // A component answers with its game object's name.
    virtual const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Slot index in the object table; 0 until the object is admitted (slot 0 is never used, so a handle
    // with index 0 reads as none).
    std::uint32_t Slot() const { return slot_; }
    std::uint32_t Generation() const { return generation_; }

private:
    friend class ObjectTable;
    std::string name_;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

} // namespace engine
