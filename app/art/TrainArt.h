/** @file TrainArt.h The look of the trains: a locomotive with a cab, passenger coaches with rows of windows,
 * and tank wagons, all on bogies. */
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {
class Mesh;
}

namespace kestrova::art {

// Each mesh fills the box its collider has (`size`, its foot `lift` above the rails' feet, +z ahead), and
// its sub-meshes take the colours Colors gives, body first. Made once per kind and shared by every train
// of the pool, so a train of any length is one instanced draw per part.
class TrainArt {
public:
    enum class Kind { Locomotive, Coach, Tanker };

    static std::shared_ptr<engine::Mesh> Mesh(Kind kind, const engine::Vector3& size, float lift);
    // The colours of its sub-meshes, with `body` the paint.
    static std::vector<engine::Color> Colors(Kind kind, const engine::Color& body);
};

} // namespace kestrova::art
