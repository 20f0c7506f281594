/** @file RailArt.h The look of the railway's tracks: a ballast bed with its sleepers, and two rails. */
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {
class Mesh;
}

namespace kestrova::art {

// One still mesh per track, in world space: the bed lies just under the roads' asphalt, so where the track
// crosses a road the road shows between the rails, as at a level crossing.
class RailArt {
public:
    static constexpr float kGauge = 1.5f;
    static constexpr float kBedHalfWidth = 1.7f;

    // Sub-meshes: the bed (atlas ballast), the rails (steel).
    static std::shared_ptr<engine::Mesh> TrackMesh(const std::vector<engine::Vector3>& line);
};

} // namespace kestrova::art
