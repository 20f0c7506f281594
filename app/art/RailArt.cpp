/** @file RailArt.cpp */
#include "app/art/RailArt.h"

#include "app/art/ArtMesh.h"
#include "app/art/CityTextures.h"
#include "engine/media/Mesh.h"

namespace kestrova::art {

using engine::Vector3;
using Kind = CityTextures::Kind;

// Builds everything from one simplified line, so bed, shoulder and rails bend at the same points.
// Slot 0 takes the bed and its shoulder, slot 1 the rails.
std::shared_ptr<engine::Mesh> RailArt::TrackMesh(const std::vector<Vector3>& line) {
    ArtMesh mesh;
    const std::vector<Vector3> simple = SimplifyLine(line, 0.02f);
    mesh.Slot(0).Ribbon(simple, -kBedHalfWidth, kBedHalfWidth, 0.015f,
                        CityTextures::BandOf(Kind::Ballast, 2.6f));
    // A wider shoulder of loose stones either side, below the bed.
    mesh.Ribbon(simple, -kBedHalfWidth - 0.8f, kBedHalfWidth + 0.8f, 0.008f,
                CityTextures::BandOf(Kind::Gravel, 4.0f));
    constexpr float kHead = 0.04f;
    constexpr float kTop = 0.16f;
    // Each rail is centred half the gauge from the line, at -0.75 and 0.75, and its top is 0.08
    // wide.
    for (const float side : {-kGauge * 0.5f, kGauge * 0.5f}) {
        mesh.Slot(1).Ribbon(simple, side - kHead, side + kHead, kTop, CityTextures::BandOf(Kind::Plain));
        for (const float edge : {-kHead, kHead}) {
            const std::vector<Vector3> foot = OffsetLine(simple, side + edge);
            for (std::size_t i = 1; i < foot.size(); ++i) {
                // The sign of `edge`, not of `side`, picks the direction, since both rails need a
                // face on either side.
                const Vector3 outward = RightOf(foot[i] - foot[i - 1]) * (edge > 0.0f ? 1.0f : -1.0f);
                // The faces rise from the bed's height, 0.015, by 0.145 to meet the rail's top at
                // 0.16.
                mesh.Wall(foot[i - 1] + Vector3::Up * 0.015f, foot[i] + Vector3::Up * 0.015f, kTop - 0.015f,
                          CityTextures::BandOf(Kind::Plain), outward);
            }
        }
    }
    return mesh.Build("Track");
}

} // namespace kestrova::art
