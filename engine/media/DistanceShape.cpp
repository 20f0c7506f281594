/** @file DistanceShape.cpp */
#include "engine/media/DistanceShape.h"

#include <atomic>

namespace engine {

namespace {
// Atomic, so shapes constructed on different threads still get different ids.
std::atomic<std::uint64_t> nextId{1};
}

DistanceShape::DistanceShape(std::string name, int size, std::vector<std::uint8_t> field)
    : name_(std::move(name)), id_(nextId++) {
    // Widened before multiplying, so a large size cannot overflow int.
    if (size > 0 && field.size() == static_cast<std::size_t>(size) * static_cast<std::size_t>(size)) {
        size_ = size;
        field_ = std::move(field);
    }
}

} // namespace engine
