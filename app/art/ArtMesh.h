/** @file ArtMesh.h Builds the city's meshes face by face, each face with texture coordinates into the city's
 * atlas, so that a whole neighbourhood merges into one draw. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Mesh;
}

namespace kestrova::art {

// A horizontal band of the atlas (CityTextures): u repeats along it, v stays between its edges, so a road or
// a row of windows tiles along its length with one texture for the whole city.
struct Band {
    float v0 = 0.0f;
    float v1 = 1.0f;
    // Metres of the surface one turn of the band's u covers.
    float period = 1.0f;
};

// Faces get their own vertices (edges stay sharp under light). Every position goes through the current
// frame (SetFrame), so a part can be placed and turned without a transform of its own. The winding of a
// face does not matter: the renderer orients triangles by their normals.
class ArtMesh {
public:
    // Which sub-mesh (material slot) what follows goes into.
    ArtMesh& Slot(int subMesh);
    // Positions and normals given from now on are turned by `rotation` and moved by `origin`.
    ArtMesh& SetFrame(const engine::Vector3& origin,
                      const engine::Quaternion& rotation = engine::Quaternion::Identity);
    ArtMesh& ResetFrame() { return SetFrame({}, engine::Quaternion::Identity); }

    // A face with its own texture coordinates, corner by corner.
    ArtMesh& Quad(const engine::Vector3 (&corners)[4], const engine::Vector3& normal,
                  const engine::Vector2 (&uvs)[4]);
    // A face of one colour: every corner on the middle of `band`.
    ArtMesh& Flat(const engine::Vector3 (&corners)[4], const engine::Vector3& normal, const Band& band);
    ArtMesh& Triangle(const engine::Vector3 (&corners)[3], const engine::Vector3& normal, const Band& band);
    // An upright wall from `a` to `b` (both at its foot), `height` tall; the band runs along it from
    // `uStart` metres, its v from the wall's foot to its top. The normal faces `outward`.
    ArtMesh& Wall(const engine::Vector3& a, const engine::Vector3& b, float height, const Band& band,
                  const engine::Vector3& outward, float uStart = 0.0f);
    // A box of one band's colour; `rotation` turns it about its centre.
    ArtMesh& Box(const engine::Vector3& centre, const engine::Vector3& size, const Band& band,
                 const engine::Quaternion& rotation = engine::Quaternion::Identity);
    // An upright prism of `sides` sides standing on `base` (a cylinder at 8 or more), capped at the top.
    ArtMesh& Cylinder(const engine::Vector3& base, float radius, float height, int sides, const Band& band,
                      float topRadius = -1.0f);
    // A flat disc of `sides` facing `normal`, centred on `centre`: a lamp's glass, a clock's face.
    ArtMesh& Disc(const engine::Vector3& centre, const engine::Vector3& normal, float radius, int sides,
                  const Band& band);
    // A roof ridge along z: a triangular prism over the footprint `size` (x, z), `height` tall.
    ArtMesh& Gable(const engine::Vector3& base, const engine::Vector3& size, const Band& roof,
                   const Band& ends);
    // A pyramid over a square footprint `width` wide standing on `base`.
    ArtMesh& Pyramid(const engine::Vector3& base, float width, float height, const Band& band);
    // A flat strip along a line, `left` to `right` metres across it (negative to the left), `height` above
    // the line's points; the band's u runs along the line from `uStart`, its v from left to right.
    ArtMesh& Ribbon(const std::vector<engine::Vector3>& line, float left, float right, float height,
                    const Band& band, float uStart = 0.0f);

    std::size_t TriangleCount() const;
    bool Empty() const { return vertices_.empty(); }
    std::shared_ptr<engine::Mesh> Build(std::string name) const;

private:
    engine::Vector3 Place(const engine::Vector3& local) const;

    std::vector<engine::Vector3> vertices_;
    std::vector<engine::Vector3> normals_;
    std::vector<engine::Vector2> uvs_;
    std::vector<std::vector<std::uint32_t>> subMeshes_{1};
    std::size_t slot_ = 0;
    engine::Vector3 origin_;
    engine::Quaternion rotation_ = engine::Quaternion::Identity;
};

// The right of a direction of travel on the ground.
engine::Vector3 RightOf(const engine::Vector3& direction);
// The line with the points dropped that lie within `tolerance` metres of the straight run between the kept
// ones: a straight road of a thousand points becomes two.
std::vector<engine::Vector3> SimplifyLine(const std::vector<engine::Vector3>& line, float tolerance = 0.03f);
// The line `offset` to the right of its way.
std::vector<engine::Vector3> OffsetLine(const std::vector<engine::Vector3>& line, float offset);

} // namespace kestrova::art
