/** @file BuildingArt.cpp */
#include "app/art/BuildingArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/art/ArtMesh.h"
#include "app/art/ArtPalette.h"
#include "app/art/CityTextures.h"
#include "engine/media/Mesh.h"
#include "engine/scene/GameObject.h"

namespace kestrova::art {

using engine::Color;
using engine::Vector3;
using Kind = CityTextures::Kind;

namespace {

// Turns a city block into a single still mesh with a colour per material slot. Block sends box
// shapes to BuildingMesh, which cuts the footprint into one to four sections and has Section lay
// the walls and roof of each; other shapes go to PropMesh, as a tree or a round tower. The choices
// for a building come from a seed made of the block's index, so the same index and size give the
// same building. Slot numbers tie the geometry to the colour lists in Block, so the two have to
// change together.
constexpr float kGroundFloor = 3.6f;

// The shifts fold high bits into low ones, which matters because Pick keeps only the low 16. Zero
// stays zero.
std::uint32_t Mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// A number in 0..1 from the seed and a salt: the same block always draws the same numbers.
float Pick(std::uint32_t seed, std::uint32_t salt) {
    // Both ends are reachable, 65535 / 65535 being exactly 1, so callers that scale this to an
    // index take a remainder afterwards.
    return static_cast<float>(Mix(seed * 0x9e3779b9u + salt) & 0xffffu) / 65535.0f;
}

// The order counts: BuildingMesh treats index 3, glass, as the facade without shops, and swaps it
// for index 1, offices, on low sections.
const Kind kFacades[] = {Kind::Flats, Kind::Offices, Kind::OldWindows, Kind::Glass};

} // namespace

bool BuildingArt::LooksLikeTree(const Color& color) {
    return color.g > color.r + 0.1f && color.g > color.b + 0.1f;
}

void BuildingArt::Section(ArtMesh& mesh, const Vector3& centre, const Vector3& size, int facade, int wallSlot,
                          bool shops, bool pitched) {
    const float hx = size.x * 0.5f;
    const float hz = size.z * 0.5f;
    // A section stands on y = 0 whatever centre.y holds; size.y is its full height, up to the
    // ridge when pitched.
    const Vector3 foot{centre.x, 0.0f, centre.z};
    // The four sides, corner to corner, with their outward normals.
    const Vector3 corners[4] = {foot + Vector3{-hx, 0.0f, -hz}, foot + Vector3{hx, 0.0f, -hz},
                                foot + Vector3{hx, 0.0f, hz}, foot + Vector3{-hx, 0.0f, hz}};
    // Entry i belongs to the side from corner i to corner i + 1: side 0 runs along -hz and so
    // faces Back.
    const Vector3 normals[4] = {Vector3::Back, Vector3::Right, Vector3::Forward, Vector3::Left};
    const Kind upper = kFacades[static_cast<std::size_t>(facade) % std::size(kFacades)];
    const float wallTop = pitched ? size.y * 0.7f : size.y;
    const float ground = std::min(kGroundFloor, wallTop);
    // Only whole floors count, and their height is then stretched to fill the wall. With 6.4 m
    // above the ground floor and room for two floors, each becomes 3.2 m and no strip is left
    // under the roof.
    const int floors = std::max(0, static_cast<int>((wallTop - ground) / CityTextures::kFloorHeight));
    const float floorHeight = floors > 0 ? (wallTop - ground) / static_cast<float>(floors) : 0.0f;
    for (int side = 0; side < 4; ++side) {
        const Vector3& a = corners[side];
        const Vector3& b = corners[(side + 1) % 4];
        // Windows start half a bay in, so the corners are wall.
        const float inset = CityTextures::kBayWidth * 0.5f;
        mesh.Slot(shops ? kShops : wallSlot)
            .Wall(a, b, ground, CityTextures::BandOf(shops ? Kind::Shops : upper), normals[side], inset);
        mesh.Slot(wallSlot);
        for (int f = 0; f < floors; ++f) {
            const Vector3 lift = Vector3::Up * (ground + floorHeight * static_cast<float>(f));
            mesh.Wall(a + lift, b + lift, floorHeight, CityTextures::BandOf(upper), normals[side], inset);
        }
        // Too little wall for a whole floor: the strip up to the roof is closed with plain wall,
        // or there would be a gap.
        if (floors == 0 && wallTop > ground) {
            const Vector3 lift = Vector3::Up * ground;
            mesh.Wall(a + lift, b + lift, wallTop - ground, CityTextures::BandOf(Kind::Plain), normals[side]);
        }
    }
    if (pitched) {
        // The walls stopped at 70% of the height, so the gable takes the remaining 30% and its
        // ridge ends at size.y.
        mesh.Slot(kTiles).Gable(foot + Vector3::Up * wallTop, {size.x, size.y - wallTop, size.z},
                                CityTextures::BandOf(Kind::Tiles, 3.0f), CityTextures::BandOf(Kind::Plain));
        return;
    }
    const Vector3 top = foot + Vector3::Up * size.y;
    const Vector3 roof[4] = {top + Vector3{-hx, 0.0f, -hz}, top + Vector3{hx, 0.0f, -hz},
                             top + Vector3{hx, 0.0f, hz}, top + Vector3{-hx, 0.0f, hz}};
    const Band gravel = CityTextures::BandOf(Kind::Gravel, 6.0f);
    // Gravel repeats along x only. Across z it spans the band once, however deep the roof, because
    // a v beyond the band's edges would run into other parts of the atlas.
    const engine::Vector2 uvs[4] = {{0.0f, gravel.v0},
                                    {size.x / gravel.period, gravel.v0},
                                    {size.x / gravel.period, gravel.v1},
                                    {0.0f, gravel.v1}};
    mesh.Slot(kRoof).Quad(roof, Vector3::Up, uvs);
    // A stair house and a plant room on larger roofs, inside the footprint and below the block's top.
    if (size.x > 12.0f && size.z > 12.0f && size.y > 8.0f) {
        mesh.Slot(kTrim).Box(top + Vector3{-hx * 0.4f, -0.9f, hz * 0.3f}, {3.0f, 1.6f, 4.0f},
                             CityTextures::BandOf(Kind::Plain));
        mesh.Box(top + Vector3{hx * 0.35f, -0.5f, -hz * 0.35f}, {4.0f, 0.8f, 2.5f},
                 CityTextures::BandOf(Kind::Plain));
    }
}

std::shared_ptr<engine::Mesh> BuildingArt::BuildingMesh(const Vector3& size, std::uint32_t seed) {
    ArtMesh mesh;
    mesh.Slot(kCount - 1).Slot(kWalls);
    // Split the footprint into sections along its long sides, each at least 14 m across.
    const int columns = size.x >= 28.0f ? 2 : 1;
    const int rows = size.z >= 28.0f ? 2 : 1;
    // The cut falls between 40% and 60% of the width: at 28 m the narrower part is 11.2 to 14 m.
    // With a single column the split is the right edge, so column 0 covers everything.
    const float splitX =
        columns == 2 ? -size.x * 0.5f + size.x * (0.4f + 0.2f * Pick(seed, 1)) : size.x * 0.5f;
    const float splitZ = rows == 2 ? -size.z * 0.5f + size.z * (0.4f + 0.2f * Pick(seed, 2)) : size.z * 0.5f;
    // One section gets the block's full height. Of four, a pick of 0.6 gives 2.4, hence index 2
    // (column 1, row 0); the remainder brings a pick of exactly 1 back to 0.
    const int tallest =
        static_cast<int>(Pick(seed, 3) * static_cast<float>(columns * rows)) % (columns * rows);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const int index = c * rows + r;
            const float x0 = c == 0 ? -size.x * 0.5f : splitX;
            const float x1 = c == 0 ? splitX : size.x * 0.5f;
            const float z0 = r == 0 ? -size.z * 0.5f : splitZ;
            const float z1 = r == 0 ? splitZ : size.z * 0.5f;
            // Each section uses three salts from here, and steps of 7 keep them apart: 10 to 12,
            // then 17 to 19. Salts 1 to 3 are taken by the splits and the tallest section.
            const auto salt = static_cast<std::uint32_t>(10 + index * 7);
            const bool top = index == tallest;
            float height = top ? size.y : size.y * (0.5f + 0.4f * Pick(seed, salt));
            // Lower sections keep room for a ground floor and one more, but never rise above the
            // block: if size.y is 3, the inner minimum is 3 and so is the result.
            height = std::max(std::min(size.y, kGroundFloor + CityTextures::kFloorHeight), height);
            int facade = static_cast<int>(Pick(seed, salt + 1) * 4.0f) % 4;
            // Glass towers only where the section is tall enough to read as one.
            if (facade == 3 && height < 20.0f) {
                facade = 1;
            }
            // The tallest section stays flat-roofed, whatever its height.
            const bool pitched = !top && height < 14.0f && Pick(seed, salt + 2) < 0.5f;
            const int wall = top ? kWalls : (index % 2 == 0 ? kWallsLight : kWallsDark);
            Section(mesh, {(x0 + x1) * 0.5f, 0.0f, (z0 + z1) * 0.5f}, {x1 - x0, height, z1 - z0}, facade,
                    wall, facade != 3, pitched);
        }
    }
    return mesh.Build("Building");
}

std::shared_ptr<engine::Mesh> BuildingArt::PropMesh(const CityNetwork::Block& block) {
    ArtMesh mesh;
    const Vector3& size = block.size;
    // Half the longer side, so on an oblong footprint the round shape reaches past the shorter
    // one.
    const float radius = std::max(size.x, size.z) * 0.5f;
    if (LooksLikeTree(block.color)) {
        // Crown first (the block's colour), then the trunk.
        mesh.Slot(0).Cylinder({0.0f, size.y * 0.3f, 0.0f}, radius, size.y * 0.4f, 8,
                              CityTextures::BandOf(Kind::Grass), radius * 0.8f);
        // Starts with the height and radius at which the lower crown ends, and with the same 8
        // sides, so the rims meet; then it narrows to a point at size.y.
        mesh.Cylinder({0.0f, size.y * 0.7f, 0.0f}, radius * 0.8f, size.y * 0.3f, 8,
                      CityTextures::BandOf(Kind::Grass), 0.0f);
        mesh.Slot(1).Cylinder({}, radius * 0.2f, size.y * 0.3f, 6, CityTextures::BandOf(Kind::Plain));
    } else {
        mesh.Slot(0).Cylinder({}, radius, size.y * 0.95f, 12, CityTextures::BandOf(Kind::Concrete));
        mesh.Slot(1).Cylinder({0.0f, size.y * 0.95f, 0.0f}, radius * 0.8f, size.y * 0.05f, 12,
                              CityTextures::BandOf(Kind::Plain), 0.0f);
    }
    auto built = mesh.Build("Prop");
    // The content's box is what the look fills: a tree's crown is as wide as its block says.
    return built;
}

void BuildingArt::Block(engine::GameObject* object, const CityNetwork::Block& block, int index) const {
    // Unsigned, so a large index wraps instead of overflowing. Changing either constant redraws
    // every building.
    const auto seed = static_cast<std::uint32_t>(index) * 2654435761u + 17u;
    if (block.shape == CityNetwork::Block::Shape::Box) {
        // May pass 1, which is why its channels are clamped below: 0.9 becomes 1.035, then 1.
        const Color light = block.color * 1.15f;
        const Color dark = block.color * 0.8f;
        // Show matches colours to sub-meshes by position, so this list has to follow the numbering
        // of the slots that Section fills.
        palette_.Show(object, BuildingMesh(block.size, seed),
                      {block.color,
                       {std::min(1.0f, light.r), std::min(1.0f, light.g), std::min(1.0f, light.b), 1.0f},
                       {dark.r, dark.g, dark.b, 1.0f},
                       {0.96f, 0.96f, 0.94f, 1.0f},
                       {0.62f, 0.58f, 0.55f, 1.0f},
                       {0.7f, 0.7f, 0.72f, 1.0f},
                       {0.66f, 0.32f, 0.24f, 1.0f}},
                      true);
    } else if (LooksLikeTree(block.color)) {
        // PropMesh makes the same tree test, so its slot 1 is the trunk here and the cap in the
        // branch below.
        palette_.Show(object, PropMesh(block), {block.color, {0.40f, 0.28f, 0.18f, 1.0f}}, true);
    } else {
        const Color darker{block.color.r * 0.8f, block.color.g * 0.8f, block.color.b * 0.8f, 1.0f};
        palette_.Show(object, PropMesh(block), {block.color, darker}, true);
    }
}

} // namespace kestrova::art
