/** @file DistanceShape.h A flat shape kept as a distance field: an icon that stays sharp at any size and is
 * drawn in the interface's text batch. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// One byte a texel, 128 on the outline, more inside, less outside, falling by 128 over `spread` texels
// (the field is smooth, so bilinear sampling keeps its outline). Rows bottom up, as textures keep them. The
// interface keeps it beside the font's glyphs, so an image showing it costs no draw call of its own and
// takes its colour from the image. Never changes once made; a shared asset.
class DistanceShape {
public:
    // A field that is not `size` × `size` bytes is taken as empty (nothing is drawn).
    DistanceShape(std::string name, int size, std::vector<std::uint8_t> field);

    const std::string& Name() const { return name_; }
    int Size() const { return size_; }
    const std::vector<std::uint8_t>& Field() const { return field_; }
    // Unique for the process's life: what the interface keys its copy by.
    std::uint64_t Id() const { return id_; }

private:
    std::string name_;
    int size_ = 0;
    std::vector<std::uint8_t> field_;
    std::uint64_t id_ = 0;
};

} // namespace engine
