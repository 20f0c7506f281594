/** @file LandmarkArt.cpp One builder per kind, each from the atlas's bands and simple solids; sections index:
 * helpers, then the kinds in the order Kinds() lists them. */
#include "app/art/LandmarkArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "app/art/ArtMesh.h"
#include "app/art/ArtPalette.h"
#include "app/art/BuildingArt.h"
#include "app/art/CityTextures.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/media/Mesh.h"
#include "engine/media/TextMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace kestrova::art {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;
using Tex = CityTextures::Kind;

namespace {

// --- Helpers ---------------------------------------------------------------------------------------------

// Sub-meshes; 3 to 6 are the ones BuildingArt's sections paint (shops, flat roofs, roof plant, tiles).
enum Slot {
    // Colors() lists one colour per slot in this same order. A slot put in the middle shifts all
    // later ones, including 3 to 6, which must stay where BuildingArt's sections expect them.
    kStone,
    kBrick,
    kWhite,
    kShopsSlot,
    kGravelSlot,
    kTrimSlot,
    kTilesSlot,
    kDark,
    kRed,
    kYellow,
    kLeaves,
    kTrunk,
    kBaked,
    kBlue,
    kWood,
    kSlate
};
// BuildingArt's facades by index.
enum Facade { kFlats, kOffices, kOldWindows, kGlassWall };

const Band kPlain = CityTextures::BandOf(Tex::Plain);

// `centre` is the middle of the solid and `size` its full extent, so a post of height h standing
// on the ground has its centre at h / 2.
void Box(ArtMesh& m, int slot, const Vector3& centre, const Vector3& size) {
    m.Slot(slot).Box(centre, size, kPlain);
}

// All sizes scale with `height`. A 10 m tree has a trunk up to 4 m, a lower crown from 3 to 6.5 m
// and a pointed one from there to 10 m; the crown starts below the trunk's top, so no gap shows.
void Tree(ArtMesh& m, const Vector3& at, float height) {
    m.Slot(kTrunk).Cylinder(at, 0.18f, height * 0.4f, 6, kPlain);
    m.Slot(kLeaves).Cylinder(at + Vector3::Up * (height * 0.3f), height * 0.28f, height * 0.35f, 8,
                             CityTextures::BandOf(Tex::Grass), height * 0.22f);
    // No slot is chosen here: the cone stays in the leaves chosen by the call before it.
    m.Cylinder(at + Vector3::Up * (height * 0.65f), height * 0.22f, height * 0.35f, 8,
               CityTextures::BandOf(Tex::Grass), 0.0f);
}

void Lawn(ArtMesh& m, float x0, float z0, float x1, float z1, float height) {
    const Band grass = CityTextures::BandOf(Tex::Grass, 6.0f);
    const Vector3 corners[4] = {{x0, height, z0}, {x1, height, z0}, {x1, height, z1}, {x0, height, z1}};
    // Along x the grass repeats every 6 m, counted from the landmark's origin, so lawns side by
    // side line up. Along z the band is stretched once over the whole depth, as it cannot repeat
    // within the shared atlas.
    const engine::Vector2 uvs[4] = {
        {x0 / 6.0f, grass.v0}, {x1 / 6.0f, grass.v0}, {x1 / 6.0f, grass.v1}, {x0 / 6.0f, grass.v1}};
    m.Slot(kBaked).Quad(corners, Vector3::Up, uvs);
}

void Path(ArtMesh& m, float x0, float z0, float x1, float z1, float height) {
    const Vector3 corners[4] = {{x0, height, z0}, {x1, height, z0}, {x1, height, z1}, {x0, height, z1}};
    m.Slot(kWhite).Flat(corners, Vector3::Up, CityTextures::BandOf(Tex::Paving));
}

// A wall of bands from `a` to `b` (outward `out`), `height` tall, in the band's own repeat.
void Facade(ArtMesh& m, int slot, const Vector3& a, const Vector3& b, float from, float height, Tex band,
            const Vector3& out) {
    m.Slot(slot).Wall(a + Vector3::Up * from, b + Vector3::Up * from, height, CityTextures::BandOf(band),
                      out);
}

// A clock face on the +z side of a tower at `centre`.
void Clock(ArtMesh& m, const Vector3& centre, float radius) {
    // The quarter turn lays the cylinder's upright axis along +z, so its flat end becomes the
    // dial.
    m.Slot(kWhite).SetFrame(centre, Quaternion::Euler(90.0f, 0.0f, 0.0f));
    m.Cylinder({}, radius, 0.08f, 16, kPlain);
    // Wider than the dial but only half as deep, so it shows as a dark rim round the white face
    // and not in front of it.
    m.Slot(kDark).Cylinder({0.0f, 0.0f, 0.0f}, radius * 1.1f, 0.04f, 16, kPlain);
    // The hands are placed in the landmark's own coordinates, so the turned frame has to go first.
    // They span 0.08 to 0.12 m before the centre, just clear of the dial's 0.08.
    m.ResetFrame();
    Box(m, kDark, centre + Vector3{0.0f, radius * 0.3f, 0.1f}, {0.08f, radius * 0.6f, 0.04f});
    Box(m, kDark, centre + Vector3{radius * 0.2f, 0.0f, 0.1f}, {radius * 0.45f, 0.08f, 0.04f});
}

void Columns(ArtMesh& m, float x0, float x1, float z, float height, int count) {
    // The first and last columns stand exactly on x0 and x1. Six from -6.4 to 6.4 are 2.56 m
    // apart; a single one goes in the middle, which also avoids dividing by zero.
    for (int i = 0; i < count; ++i) {
        const float x = count > 1 ? x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(count - 1)
                                  : (x0 + x1) * 0.5f;
        m.Slot(kStone).Cylinder({x, 0.0f, z}, 0.35f, height, 10, kPlain);
        Box(m, kStone, {x, height + 0.1f, z}, {0.9f, 0.2f, 0.9f});
    }
}

// Every step starts at the same back edge and each is 0.4 m shallower than the one below. Three of
// them are 1.2, 0.8 and 0.4 m deep with tops at 0.2, 0.4 and 0.6 m, climbing towards the building.
void Steps(ArtMesh& m, float width, float front, int count) {
    for (int i = 0; i < count; ++i) {
        const float depth = 0.4f * static_cast<float>(count - i);
        Box(m, kStone, {0.0f, 0.1f + 0.2f * static_cast<float>(i), front + depth * 0.5f - 0.05f},
            {width, 0.2f, depth});
    }
}

// --- The kinds ---------------------------------------------------------------------------------------

// Where a kind's name goes: the middle of the text on its front, and how wide it may run.
struct Sign {
    // In the landmark's own coordinates, as Build sets it as a child's local position. Every
    // builder fills in both fields.
    Vector3 at;
    float width = 8.0f;
};

// As in the other builders, `w` and `d` are the plot's metres around the origin, with the road on
// the +z side. The returned height is dropped by MeshAndSign; the table repeats it for the
// collider, so the two numbers have to change together.
float Station(ArtMesh& m, float w, float d, Sign& sign) {
    // On the natural 40 by 28 m plot the hall is 22 m deep, from z = -14 to 8, which leaves 6 m in
    // front for the canopy.
    const float hall = std::min(d * 0.8f, 22.0f);
    const float back = -d * 0.5f;
    const float front = back + hall;
    const float height = 8.0f;
    // The hall: brick sides with tall windows, a glazed arched front under a long curved roof.
    BuildingArt::Section(m, {-w * 0.1f, 0.0f, (back + front) * 0.5f}, {w * 0.8f, height, hall}, kOldWindows,
                         kBrick, false, false);
    // Half the hall's width, which is also the roof's half span. With w = 40 it is 16 around x =
    // -4, so the hall ends at x = 12 and the clock tower, from 15.25 on, stands clear of it.
    const float hw = w * 0.4f;
    const int arcs = 8;
    // Eight flat strips follow half an ellipse from the right eave to the left one, rising 4 m
    // over the walls.
    for (int i = 0; i < arcs; ++i) {
        const float a0 = engine::Mathf::PI * static_cast<float>(i) / arcs;
        const float a1 = engine::Mathf::PI * static_cast<float>(i + 1) / arcs;
        const Vector3 p0{-w * 0.1f + std::cos(a0) * hw, height + std::sin(a0) * 4.0f, 0.0f};
        const Vector3 p1{-w * 0.1f + std::cos(a1) * hw, height + std::sin(a1) * 4.0f, 0.0f};
        // An ellipse's normal has the half axes swapped: the cosine takes the rise and the sine
        // the half width. Taken at the strip's middle angle, it gives the whole strip one flat
        // shade.
        const Vector3 out =
            Vector3{std::cos((a0 + a1) * 0.5f) * 4.0f, std::sin((a0 + a1) * 0.5f) * hw, 0.0f}.Normalized();
        const Vector3 corners[4] = {p0 + Vector3{0.0f, 0.0f, back}, p0 + Vector3{0.0f, 0.0f, front},
                                    p1 + Vector3{0.0f, 0.0f, front}, p1 + Vector3{0.0f, 0.0f, back}};
        m.Slot(kSlate).Flat(corners, out, kPlain);
        // The glazed end under the arch.
        const Vector3 fan[3] = {{-w * 0.1f, height, front + 0.05f},
                                p0 + Vector3{0.0f, 0.0f, front + 0.05f},
                                p1 + Vector3{0.0f, 0.0f, front + 0.05f}};
        // The triangles share the middle of the wall's top edge and together fill the half
        // ellipse. Both slots are chosen anew on each turn because roof and glass alternate.
        m.Slot(kBlue).Triangle(fan, Vector3::Forward, kPlain);
    }
    // A canopy over the entrance and a clock tower at the side.
    Box(m, kDark, {-w * 0.1f, 3.6f, front + 1.5f}, {hw * 1.6f, 0.25f, 3.0f});
    for (const float x : {-hw * 0.7f, hw * 0.7f}) {
        Box(m, kDark, {-w * 0.1f + x, 1.8f, front + 2.8f}, {0.2f, 3.6f, 0.2f});
    }
    const float tx = w * 0.5f - 2.5f;
    BuildingArt::Section(m, {tx, 0.0f, front - 2.5f}, {4.5f, 17.0f, 4.5f}, kOldWindows, kBrick, false, false);
    // The tower's front wall is at front - 0.25, so the dial's centre lies 5 cm before it and the
    // clock is not buried in the brick.
    Clock(m, {tx, 14.5f, front - 0.2f}, 1.3f);
    m.Slot(kSlate).Pyramid({tx, 17.0f, front - 2.5f}, 5.0f, 3.5f, kPlain);
    sign = {{-w * 0.1f, 6.4f, front + 0.15f}, w * 0.6f};
    return height;
}

float School(ArtMesh& m, float w, float d, Sign& sign) {
    // On the natural 28 by 22 m plot the wing is capped at 12 m deep, and the yard takes the
    // remaining 10 m.
    const float depth = std::min(d * 0.55f, 12.0f);
    const float back = -d * 0.5f;
    // The main wing and a shorter one, brick under tiles; a bell turret; a yard with a fence and a flag.
    BuildingArt::Section(m, {0.0f, 0.0f, back + depth * 0.5f}, {w, 10.5f, depth}, kFlats, kBrick, false,
                         true);
    // Fills the first 8 m from the left edge, 6 m out from the main wing. The yard's paving and
    // the fence start at that same 8 m, so these numbers belong together.
    BuildingArt::Section(m, {-w * 0.5f + 4.0f, 0.0f, back + depth + 3.0f}, {8.0f, 7.5f, 6.0f}, kFlats, kBrick,
                         false, true);
    Box(m, kWhite, {0.0f, 10.0f, back + depth * 0.5f}, {2.0f, 3.0f, 2.0f});
    m.Slot(kSlate).Pyramid({0.0f, 11.5f, back + depth * 0.5f}, 2.6f, 2.0f, kPlain);
    const float yard0 = back + depth;
    const float yard1 = d * 0.5f;
    Path(m, -w * 0.5f + 8.0f, yard0, w * 0.5f, yard1, 0.03f);
    // One post every 2 m, both ends included: on a 28 m plot they run from x = -6 to 14, eleven in
    // all.
    for (float x = -w * 0.5f + 8.0f; x <= w * 0.5f; x += 2.0f) {
        Box(m, kDark, {x, 0.6f, yard1 - 0.1f}, {0.06f, 1.2f, 0.06f});
    }
    Box(m, kDark, {w * 0.5f - 4.0f + 8.0f * 0.0f, 1.15f, yard1 - 0.1f}, {w - 8.0f, 0.06f, 0.06f});
    m.Slot(kWhite).Cylinder({w * 0.5f - 2.0f, 0.0f, yard1 - 2.0f}, 0.06f, 8.0f, 6, kPlain);
    // The flag is 1.4 m wide and its centre 0.7 m beside the pole, so its edge meets the pole.
    Box(m, kBlue, {w * 0.5f - 1.3f, 7.4f, yard1 - 2.0f}, {1.4f, 0.9f, 0.04f});
    // Shifted to the right to keep clear of the short wing, which would hide the left part of the
    // main front.
    sign = {{w * 0.15f, 6.4f, back + depth + 0.15f}, w * 0.5f};
    return 10.5f;
}

float Hospital(ArtMesh& m, float w, float d, Sign& sign) {
    const float height = 20.0f;
    // The natural 24 m depth gives an 18 m building with 6 m before it, of which the entrance roof
    // takes 5.
    const float depth = std::min(d * 0.75f, 18.0f);
    const float back = -d * 0.5f;
    const float front = back + depth;
    BuildingArt::Section(m, {0.0f, 0.0f, (back + front) * 0.5f}, {w, height, depth}, kFlats, kWhite, false,
                         false);
    // The red cross on the front and on a sign over the roof, and the covered entrance.
    Box(m, kRed, {0.0f, height - 3.0f, front + 0.1f}, {1.0f, 3.4f, 0.2f});
    Box(m, kRed, {0.0f, height - 3.0f, front + 0.1f}, {3.4f, 1.0f, 0.2f});
    // The white panel reaches 0.11 m out from the wall and the red bars 0.2 m, so the cross stands
    // before its panel.
    Box(m, kWhite, {0.0f, height - 3.0f, front + 0.05f}, {4.2f, 4.2f, 0.12f});
    Box(m, kWhite, {0.0f, 3.6f, front + 2.5f}, {10.0f, 0.4f, 5.0f});
    for (const float x : {-4.6f, 4.6f}) {
        Box(m, kWhite, {x, 1.7f, front + 4.6f}, {0.4f, 3.4f, 0.4f});
    }
    Box(m, kRed, {0.0f, 4.0f, front + 5.0f}, {10.0f, 0.5f, 0.05f});
    // A helipad: a white H on a dark square.
    Box(m, kDark, {w * 0.2f, height + 0.05f, (back + front) * 0.5f}, {8.0f, 0.1f, 8.0f});
    // The letter is three bars: two uprights 3.2 m apart and a bar of that length between them.
    // Their tops are at 0.145 m over the roof, above the dark square's 0.1, so they stay visible.
    Box(m, kWhite, {w * 0.2f - 1.6f, height + 0.12f, (back + front) * 0.5f}, {0.6f, 0.05f, 4.0f});
    Box(m, kWhite, {w * 0.2f + 1.6f, height + 0.12f, (back + front) * 0.5f}, {0.6f, 0.05f, 4.0f});
    Box(m, kWhite, {w * 0.2f, height + 0.12f, (back + front) * 0.5f}, {3.2f, 0.05f, 0.6f});
    sign = {{0.0f, 5.2f, front + 0.15f}, w * 0.7f};
    return height;
}

float Market(ArtMesh& m, float w, float d, Sign& sign) {
    // A hall roof on posts over rows of stalls under striped awnings, crates of goods before them.
    const float height = 6.0f;
    // Five pairs of posts, a quarter of w - 1 apart: on a 26 m plot at -12.5, -6.25, 0, 6.25 and
    // 12.5. The limit lies 0.1 m past the last one, so rounding does not lose it. The step needs w
    // above 1 m to move forward.
    for (float x = -w * 0.5f + 0.5f; x <= w * 0.5f - 0.4f; x += (w - 1.0f) / 4.0f) {
        for (const float z : {-d * 0.5f + 0.5f, d * 0.5f - 0.5f}) {
            Box(m, kDark, {x, height * 0.5f, z}, {0.3f, height, 0.3f});
        }
    }
    m.Slot(kSlate).Gable({0.0f, height, 0.0f}, {w + 1.0f, 3.0f, d + 1.0f},
                         CityTextures::BandOf(Tex::Tiles, 3.0f), kPlain);
    // A thin white gable just under the tiles and 0.1 m larger overall, so it shows as an edge
    // round the roof.
    m.Slot(kWhite).Gable({0.0f, height - 0.3f, 0.0f}, {w + 1.1f, 0.3f, d + 1.1f}, kPlain, kPlain);
    Path(m, -w * 0.5f, -d * 0.5f, w * 0.5f, d * 0.5f, 0.03f);
    const Color goods[] = {{0.9f, 0.3f, 0.1f, 1.0f}, {0.95f, 0.8f, 0.1f, 1.0f}, {0.3f, 0.7f, 0.2f, 1.0f}};
    (void)goods;
    int stall = 0;
    // A stall is added only while 2 m remain beyond its centre. On a 26 m plot that gives centres
    // from -10.5 to 7.5, five to a row and ten in all.
    for (float x = -w * 0.5f + 2.5f; x + 2.0f <= w * 0.5f; x += 4.5f) {
        for (const float z : {-d * 0.25f, d * 0.25f}) {
            Box(m, kWood, {x, 0.5f, z}, {3.4f, 1.0f, 1.6f});
            m.Slot(kBaked).Gable({x, 2.3f, z}, {3.8f, 0.6f, 2.4f}, CityTextures::BandOf(Tex::Stripes, 1.2f),
                                 kPlain);
            for (const float post : {-1.7f, 1.7f}) {
                Box(m, kWood, {x + post, 1.15f, z + 1.0f}, {0.08f, 2.3f, 0.08f});
            }
            // Goods in crates on the counter.
            Box(m, stall % 3 == 0 ? kRed : (stall % 3 == 1 ? kYellow : kLeaves), {x - 0.8f, 1.15f, z},
                {1.2f, 0.3f, 1.0f});
            // Steps through the same three colours as the left crate but one ahead, so the two
            // never match: stall 0 has red and yellow, 1 yellow and green, 2 green and red.
            Box(m, stall % 3 == 2 ? kRed : (stall % 3 == 0 ? kYellow : kLeaves), {x + 0.8f, 1.15f, z},
                {1.2f, 0.3f, 1.0f});
            ++stall;
        }
    }
    sign = {{0.0f, height + 0.9f, d * 0.5f + 0.6f}, w * 0.5f};
    return height;
}

float Church(ArtMesh& m, float w, float d, Sign& sign) {
    // On the natural 22 by 26 m plot the nave is 11 m wide and the tower 6 m square. The tower
    // takes the front 6 m, so the nave runs from z = -13 to 7 and the two meet without
    // overlapping.
    const float nave = std::min(w * 0.5f, 12.0f);
    const float tower = std::min(6.0f, nave * 0.6f);
    const float back = -d * 0.5f;
    const float front = d * 0.5f;
    BuildingArt::Section(m, {0.0f, 0.0f, (back + front - tower) * 0.5f}, {nave, 9.0f, d - tower}, kOldWindows,
                         kStone, false, false);
    m.Slot(kSlate).Gable({0.0f, 9.0f, (back + front - tower) * 0.5f}, {nave + 0.6f, 6.0f, d - tower + 0.4f},
                         CityTextures::BandOf(Tex::Tiles, 3.0f), CityTextures::BandOf(Tex::Brick));
    BuildingArt::Section(m, {0.0f, 0.0f, front - tower * 0.5f}, {tower, 18.0f, tower}, kOldWindows, kStone,
                         false, false);
    Clock(m, {0.0f, 15.5f, front + 0.05f}, 1.1f);
    m.Slot(kSlate).Pyramid({0.0f, 18.0f, front - tower * 0.5f}, tower + 0.4f, 10.0f, kPlain);
    Box(m, kYellow, {0.0f, 29.0f, front - tower * 0.5f}, {0.15f, 1.6f, 0.15f});
    Box(m, kYellow, {0.0f, 29.3f, front - tower * 0.5f}, {0.9f, 0.15f, 0.15f});
    // The door under an arch of dark wood, and a yard of grass with two trees.
    Box(m, kWood, {0.0f, 1.4f, front + 0.05f}, {1.8f, 2.8f, 0.1f});
    Lawn(m, -w * 0.5f, back, -nave * 0.5f, front, 0.03f);
    Lawn(m, nave * 0.5f, back, w * 0.5f, front, 0.03f);
    // Each side strip is half of w - nave wide, so trees need more than 3 m there. They stand
    // midway between wall and plot edge: at x = 8.25 either way on the natural plot.
    if (w - nave > 6.0f) {
        Tree(m, {-(w + nave) * 0.25f, 0.0f, front - 3.0f}, 7.0f);
        Tree(m, {(w + nave) * 0.25f, 0.0f, back + 4.0f}, 8.0f);
    }
    sign = {{0.0f, 3.8f, front + 0.15f}, tower * 1.6f};
    return 9.0f;
}

float Park(ArtMesh& m, float w, float d, Sign& sign) {
    // The lawn covers the whole plot and the paths lie 1 cm above it; at one height the two
    // surfaces would flicker through each other.
    Lawn(m, -w * 0.5f, -d * 0.5f, w * 0.5f, d * 0.5f, 0.03f);
    // Paths crossing at a fountain, hedges round the edge, trees in the four quarters, a gate at the front.
    Path(m, -1.5f, -d * 0.5f, 1.5f, d * 0.5f, 0.04f);
    Path(m, -w * 0.5f, -1.5f, w * 0.5f, 1.5f, 0.04f);
    m.Slot(kStone).Cylinder({}, 3.0f, 0.6f, 16, kPlain);
    // The water is a cylinder inside the stone one, 0.3 m narrower and 2 cm taller, so its top
    // shows and the stone is left as the rim.
    m.Slot(kBaked).Cylinder({0.0f, 0.0f, 0.0f}, 2.7f, 0.62f, 16, CityTextures::BandOf(Tex::Water));
    m.Slot(kStone).Cylinder({}, 0.4f, 2.0f, 8, kPlain);
    m.Slot(kWhite).Cylinder({0.0f, 2.0f, 0.0f}, 0.9f, 0.3f, 12, kPlain, 0.3f);
    for (const float side : {-1.0f, 1.0f}) {
        Box(m, kLeaves, {side * (w * 0.5f - 0.5f), 0.6f, 0.0f}, {1.0f, 1.2f, d - 1.0f});
        // The back hedges leave the middle path open: with w = 36 each runs from 2.5 to 17.5 m off
        // the centre, where it meets the side hedge. The front ones start at 3.5 m, to leave room
        // for the gate's posts.
        Box(m, kLeaves, {side * (w * 0.25f + 1.0f), 0.6f, -d * 0.5f + 0.5f}, {w * 0.5f - 3.0f, 1.2f, 1.0f});
        Box(m, kLeaves, {side * (w * 0.25f + 1.5f), 0.6f, d * 0.5f - 0.5f}, {w * 0.5f - 4.0f, 1.2f, 1.0f});
        for (const float zs : {-1.0f, 1.0f}) {
            // The product of the two signs is positive in two opposite quarters, which get 10 m
            // trees; the other two get 8 m ones.
            Tree(m, {side * w * 0.25f, 0.0f, zs * d * 0.25f}, 8.0f + 2.0f * (side * zs > 0.0f ? 1.0f : 0.0f));
        }
        Box(m, kWood, {side * 4.0f, 0.45f, 2.6f}, {1.8f, 0.1f, 0.5f});
        Box(m, kStone, {side * 2.4f, 1.6f, d * 0.5f - 0.3f}, {0.8f, 3.2f, 0.8f});
    }
    // The beam is 5.6 m long because the posts' outer faces are 2.8 m from the middle.
    Box(m, kDark, {0.0f, 3.3f, d * 0.5f - 0.3f}, {5.6f, 0.35f, 0.3f});
    sign = {{0.0f, 3.3f, d * 0.5f - 0.1f}, 5.0f};
    return 3.0f;
}

float Library(ArtMesh& m, float w, float d, Sign& sign) {
    const float height = 11.0f;
    const float depth = std::min(d * 0.7f, 16.0f);
    const float back = -d * 0.5f;
    const float front = back + depth;
    BuildingArt::Section(m, {0.0f, 0.0f, (back + front) * 0.5f}, {w, height, depth}, kOldWindows, kStone,
                         false, false);
    // The portico: steps, six columns, the frieze with the name and a pediment.
    const float porch = std::min(w * 0.6f, 14.0f);
    // The steps begin at front + 2.95, a little inside the porch floor that ends at front + 3.2,
    // so no gap opens between them.
    Steps(m, porch + 1.0f, front + 3.0f, 3);
    Box(m, kStone, {0.0f, 0.35f, front + 1.6f}, {porch, 0.7f, 3.2f});
    // The portico is stacked by height: shafts to 7.0, capitals to 7.2, the frieze from there to
    // 8.6 and the pediment on top. Changing the column height means moving all that rests on it.
    Columns(m, -porch * 0.5f + 0.6f, porch * 0.5f - 0.6f, front + 2.6f, 7.0f, 6);
    Box(m, kStone, {0.0f, 7.9f, front + 1.6f}, {porch + 0.4f, 1.4f, 3.4f});
    m.Slot(kStone).Gable({0.0f, 8.6f, front + 1.0f}, {porch + 0.6f, 2.4f, 4.6f}, kPlain, kPlain);
    // The dome over the reading room.
    m.Slot(kSlate).Cylinder({0.0f, height, (back + front) * 0.5f}, 4.0f, 1.5f, 12, kPlain, 3.5f);
    // Carries on from the drum below: it starts at that one's top and with its upper radius, 3.5
    // m, still in the slate slot.
    m.Cylinder({0.0f, height + 1.5f, (back + front) * 0.5f}, 3.5f, 2.5f, 12, kPlain, 0.6f);
    // The frieze's face is at front + 3.3, so the letters float 5 cm before it.
    sign = {{0.0f, 7.9f, front + 3.35f}, porch};
    return height;
}

float Stadium(ArtMesh& m, float w, float d, Sign& sign) {
    // An oval of stands: an outer wall, seats sloping down inside it, a pitch, four floodlights.
    const int sides = 20;
    const float rx = w * 0.5f;
    const float rz = d * 0.5f;
    const float height = 12.0f;
    // Each turn builds one bay of the oval from the outer points o0 and o1: wall, colour band,
    // gate, seats and inner wall.
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * engine::Mathf::PI * static_cast<float>(i) / sides;
        const float a1 = 2.0f * engine::Mathf::PI * static_cast<float>(i + 1) / sides;
        const Vector3 o0{std::cos(a0) * rx, 0.0f, std::sin(a0) * rz};
        const Vector3 o1{std::cos(a1) * rx, 0.0f, std::sin(a1) * rz};
        // Points from the centre through the bay's middle. It offsets the boxes from the wall and
        // tells the flat faces which way to look.
        const Vector3 out = (o0 + o1).Normalized();
        // Concrete with a gate in every other bay and the clubs' colours in a band under the rim.
        Facade(m, kWhite, o0, o1, 0.0f, height, Tex::Concrete, out);
        const Vector3 middle = (o0 + o1) * 0.5f;
        const Vector3 along = (o1 - o0).Normalized();
        // Turns a box's z axis along the wall, so in the sizes below x is the thickness, y the
        // height and z the length along the bay.
        const engine::Quaternion turn = engine::Quaternion::LookRotation(along);
        m.Slot(i % 2 == 0 ? kRed : kBlue)
            .Box(middle + out * 0.12f + Vector3::Up * (height - 2.2f),
                 {0.1f, 2.4f, Vector3::Distance(o0, o1) * 0.96f}, kPlain, turn);
        if (i % 2 == 0) {
            m.Slot(kDark).Box(middle + out * 0.1f + Vector3::Up * 1.6f, {0.1f, 3.2f, 4.0f}, kPlain, turn);
        }
        // The seats, from the wall's top down to the pitch's edge.
        const Vector3 i0 = o0 * 0.72f;
        // The inner edge is the outer oval scaled to 0.72; the seats fall from 12 m at the rim to
        // 1.5 m there.
        const Vector3 i1 = o1 * 0.72f;
        const Vector3 seats[4] = {o0 + Vector3::Up * height, i0 + Vector3::Up * 1.5f, i1 + Vector3::Up * 1.5f,
                                  o1 + Vector3::Up * height};
        // Colours change every two bays, and as 20 is a multiple of 4 the pattern closes without a
        // break. The normal leans inwards and up, as the slope faces the pitch.
        m.Slot(i % 4 < 2 ? kBlue : kRed).Flat(seats, (Vector3::Up * 3.0f - out).Normalized(), kPlain);
        // The upright face between the pitch and the lowest seats, looking inwards.
        const Vector3 inner[4] = {i0, i0 + Vector3::Up * 1.5f, i1 + Vector3::Up * 1.5f, i1};
        m.Slot(kWhite).Flat(inner, -out, kPlain);
    }
    // The pitch is a rectangle in an oval: its corners lie at 0.85 of the way out, past the inner
    // wall's 0.72, and end hidden under the seats.
    Lawn(m, -rx * 0.6f, -rz * 0.6f, rx * 0.6f, rz * 0.6f, 0.05f);
    Box(m, kWhite, {0.0f, 0.07f, 0.0f}, {0.2f, 0.02f, rz * 1.2f});
    for (const float xs : {-1.0f, 1.0f}) {
        for (const float zs : {-1.0f, 1.0f}) {
            // At 0.75 of both half sizes a mast is about 1.06 times the oval's radius from the
            // centre, so it stands just outside the wall, twice as tall as the rim.
            const Vector3 at{xs * rx * 0.75f, 0.0f, zs * rz * 0.75f};
            m.Slot(kDark).Cylinder(at, 0.3f, 24.0f, 8, kPlain);
            Box(m, kWhite, at + Vector3{0.0f, 24.5f, 0.0f}, {3.0f, 1.6f, 0.4f});
        }
    }
    sign = {{0.0f, 6.0f, rz + 0.3f}, w * 0.3f};
    return height;
}

float Office(ArtMesh& m, float w, float d, Sign& sign) {
    const float height = 38.0f;
    // The tower stops growing at 20 by 18 m; a larger plot just leaves open ground round it.
    const float tw = std::min(w, 20.0f);
    const float td = std::min(d, 18.0f);
    BuildingArt::Section(m, {0.0f, 0.0f, 0.0f}, {tw, height, td}, kGlassWall, kBlue, false, false);
    BuildingArt::Section(m, {0.0f, height, 0.0f}, {tw * 0.6f, 4.0f, td * 0.6f}, kGlassWall, kBlue, false,
                         false);
    // Caps the 4 m storey on the roof, from 42.0 to 42.4 m, which is where the mast below starts.
    // None of this counts in the returned height.
    Box(m, kDark, {0.0f, height + 4.2f, 0.0f}, {tw * 0.64f, 0.4f, td * 0.64f});
    m.Slot(kDark).Cylinder({0.0f, height + 4.4f, 0.0f}, 0.15f, 8.0f, 6, kPlain);
    Box(m, kDark, {0.0f, 4.0f, td * 0.5f + 2.0f}, {tw * 0.7f, 0.3f, 4.0f});
    sign = {{0.0f, 5.6f, td * 0.5f + 0.15f}, tw * 0.8f};
    return height;
}

float TownHall(ArtMesh& m, float w, float d, Sign& sign) {
    const float height = 12.0f;
    const float depth = std::min(d * 0.8f, 16.0f);
    const float back = -d * 0.5f;
    const float front = back + depth;
    BuildingArt::Section(m, {0.0f, 0.0f, (back + front) * 0.5f}, {w, height, depth}, kOldWindows, kStone,
                         false, false);
    m.Slot(kSlate).Gable({0.0f, height, (back + front) * 0.5f}, {w, 3.0f, depth},
                         CityTextures::BandOf(Tex::Tiles, 3.0f), kPlain);
    // The clock tower over the middle, a flag on it, and the steps to the door.
    const float tower = 5.0f;
    // Half a metre before the hall's front, so the tower reads as a part of its own; the clock and
    // the steps are placed from that face, front + 0.5.
    BuildingArt::Section(m, {0.0f, 0.0f, front - tower * 0.5f + 0.5f}, {tower, 24.0f, tower}, kOldWindows,
                         kStone, false, false);
    Clock(m, {0.0f, 21.0f, front + 0.55f}, 1.5f);
    m.Slot(kSlate).Pyramid({0.0f, 24.0f, front - tower * 0.5f + 0.5f}, tower + 0.6f, 4.0f, kPlain);
    m.Slot(kWhite).Cylinder({0.0f, 28.0f, front - tower * 0.5f + 0.5f}, 0.05f, 4.0f, 6, kPlain);
    // The flag's centre is half its width from the pole, so it hangs from the pole, just below the
    // 32 m top.
    Box(m, kRed, {0.8f, 31.2f, front - tower * 0.5f + 0.5f}, {1.6f, 1.0f, 0.04f});
    Steps(m, tower + 2.0f, front + 0.5f, 3);
    Columns(m, -tower * 0.5f, tower * 0.5f, front + 0.9f, 4.5f, 4);
    // The column capitals reach front + 1.35, so the name at front + 1.4 is not cut by them.
    sign = {{0.0f, 5.6f, front + 1.4f}, w * 0.5f};
    return height;
}

float Harbour(ArtMesh& m, float w, float d, Sign& sign) {
    // A warehouse on the quay, the water behind it with a boat, a crane over the quay's edge.
    const float back = -d * 0.5f;
    // The water takes the back 45 percent of the plot: on 30 m of depth the quay's edge is at z =
    // -1.5.
    const float quay = back + d * 0.45f;
    const Band water = CityTextures::BandOf(Tex::Water, 12.0f);
    const Vector3 sea[4] = {
        {-w * 0.5f, 0.04f, back}, {w * 0.5f, 0.04f, back}, {w * 0.5f, 0.04f, quay}, {-w * 0.5f, 0.04f, quay}};
    // Across the width the water repeats every 12 m, 3.3 times on a 40 m plot; in depth the band
    // is stretched once over the basin.
    const engine::Vector2 uvs[4] = {
        {0.0f, water.v0}, {w / 12.0f, water.v0}, {w / 12.0f, water.v1}, {0.0f, water.v1}};
    m.Slot(kBaked).Quad(sea, Vector3::Up, uvs);
    Box(m, kStone, {0.0f, 0.3f, quay + 0.3f}, {w, 0.6f, 0.6f});
    Path(m, -w * 0.5f, quay + 0.6f, w * 0.5f, d * 0.5f, 0.03f);
    // On the natural plot the warehouse runs from z = 1.75 to 13.75. The sign's position at the
    // end repeats this centre and depth, so a change here has to be made there too.
    BuildingArt::Section(m, {-w * 0.2f, 0.0f, (quay + d * 0.5f) * 0.5f + 1.0f},
                         {w * 0.5f, 9.0f, d * 0.5f - 3.0f}, kFlats, kBrick, false, true);
    for (float x = -w * 0.5f + 2.0f; x < w * 0.5f; x += 5.0f) {
        m.Slot(kDark).Cylinder({x, 0.6f, quay + 0.9f}, 0.2f, 0.5f, 8, kPlain);
    }
    // The crane: a yellow tower, its jib out over the water, a hook on its cable.
    const float cx = w * 0.3f;
    for (const float xs : {-1.0f, 1.0f}) {
        for (const float zs : {-1.0f, 1.0f}) {
            Box(m, kYellow, {cx + xs * 1.2f, 7.0f, quay + 2.5f + zs * 1.2f}, {0.35f, 14.0f, 0.35f});
        }
    }
    Box(m, kYellow, {cx, 14.5f, quay + 2.5f}, {3.0f, 1.5f, 3.0f});
    // The jib runs from quay + 4.5 to quay - 12.5, mostly over the water. Its back end meets the
    // dark block on the next line.
    Box(m, kYellow, {cx, 15.6f, quay - 4.0f}, {0.8f, 0.8f, 17.0f});
    Box(m, kDark, {cx, 15.0f, quay + 5.5f}, {2.0f, 1.6f, 2.0f});
    // The cable goes from 6.5 to 15.5 m, so its top ends inside the jib and no gap shows.
    Box(m, kDark, {cx, 11.0f, quay - 9.0f}, {0.05f, 9.0f, 0.05f});
    // A boat at the quay.
    Box(m, kBlue, {-w * 0.25f, 0.6f, quay - 3.5f}, {9.0f, 1.4f, 3.2f});
    // The cabin's floor is 0.1 m below the deck at 1.3 m, so the two solids join.
    Box(m, kWhite, {-w * 0.25f - 1.5f, 2.0f, quay - 3.5f}, {3.0f, 1.6f, 2.4f});
    // The warehouse's centre plus half its depth gives the front wall; the last 0.15 m brings the
    // letters clear of it.
    sign = {{-w * 0.2f, 5.2f, (quay + d * 0.5f) * 0.5f + 1.0f + (d * 0.5f - 3.0f) * 0.5f + 0.15f}, w * 0.45f};
    return 9.0f;
}

// The mill has a fixed size whatever the plot; only the lawn follows `w` and `d`.
float Mill(ArtMesh& m, float w, float d, Sign& sign) {
    (void)w;
    (void)d;
    // A tapering tower, its cap, and four sails facing the road.
    m.Slot(kWhite).Cylinder({}, 4.0f, 12.0f, 12, kPlain, 2.8f);
    m.Slot(kSlate).Cylinder({0.0f, 12.0f, 0.0f}, 3.0f, 2.5f, 12, kPlain, 0.6f);
    Box(m, kWood, {0.0f, 1.2f, 3.6f}, {1.4f, 2.4f, 0.8f});
    Box(m, kDark, {0.0f, 12.5f, 3.4f}, {0.6f, 0.6f, 1.4f});
    const Vector3 hub{0.0f, 12.5f, 4.2f};
    // Two beams at right angles, each 20 m long and centred on the hub, make the four sails. The
    // hub is at 12.5 m and the lowest beam end about 3.1 m above the ground.
    for (const float angle : {20.0f, 110.0f}) {
        const Quaternion turn = Quaternion::Euler(0.0f, 0.0f, angle);
        m.Slot(kWood).Box(hub, {0.3f, 20.0f, 0.2f}, kPlain, turn);
        for (const float end : {-1.0f, 1.0f}) {
            // The cloth is centred 5.5 m out and 8 m long, so it covers the beam from 1.5 to 9.5
            // m; `beside` moves it off the beam's middle.
            const Vector3 along = turn * Vector3{0.0f, end * 5.5f, 0.0f};
            const Vector3 beside = turn * Vector3{0.8f, 0.0f, 0.0f};
            m.Slot(kBaked).Box(hub + along + beside, {1.4f, 8.0f, 0.05f}, CityTextures::BandOf(Tex::Concrete),
                               turn);
        }
    }
    m.Slot(kBaked);
    Lawn(m, -w * 0.5f, -d * 0.5f, w * 0.5f, d * 0.5f, 0.02f);
    sign = {{0.0f, 3.2f, 4.1f}, 5.0f};
    return 12.0f;
}

float Shop(ArtMesh& m, float w, float d, Sign& sign) {
    // Unlike the kinds set at the back of their plot, the shop stands at its front edge: with d =
    // 12 it runs from z = -4 to 6, and spare depth is left behind it.
    const float depth = std::min(d, 10.0f);
    BuildingArt::Section(m, {0.0f, 0.0f, d * 0.5f - depth * 0.5f}, {w, 7.5f, depth}, kFlats, kBrick, true,
                         true);
    // A deep awning over the shop window, and the name board above it.
    m.Slot(kBaked).Gable({0.0f, 3.0f, d * 0.5f + 0.8f}, {w - 1.0f, 0.6f, 1.6f},
                         CityTextures::BandOf(Tex::Stripes, 1.2f), kPlain);
    // The board spans from the wall to 0.12 m before it, and the name sits 2 cm further out. Its
    // width of 0.8 w leaves a margin round the text's 0.75 w.
    Box(m, kDark, {0.0f, 4.1f, d * 0.5f + 0.06f}, {w * 0.8f, 0.9f, 0.12f});
    sign = {{0.0f, 4.1f, d * 0.5f + 0.14f}, w * 0.75f};
    return 7.5f;
}

using Builder = float (*)(ArtMesh&, float, float, Sign&);

// One row holds all that is kept per kind. `size` is the plot a kind is given by default; its
// height also sets the collider, whatever plot is asked for.
struct KindInfo {
    const char* name;
    Builder build;
    LandmarkArt::Size size;
};

// A new kind needs a row here and a builder. The last row is what InfoOf gives for an unknown
// name, so new rows go before the shop.
const std::vector<KindInfo>& Table() {
    static const std::vector<KindInfo> table{
        {"station", Station, {40.0f, 28.0f, 8.0f}},    {"school", School, {28.0f, 22.0f, 10.5f}},
        {"hospital", Hospital, {26.0f, 24.0f, 20.0f}}, {"market", Market, {26.0f, 14.0f, 6.0f}},
        {"church", Church, {22.0f, 26.0f, 9.0f}},      {"park", Park, {36.0f, 30.0f, 3.0f}},
        {"library", Library, {26.0f, 22.0f, 11.0f}},   {"stadium", Stadium, {60.0f, 48.0f, 12.0f}},
        {"office", Office, {20.0f, 18.0f, 38.0f}},     {"town_hall", TownHall, {30.0f, 20.0f, 12.0f}},
        {"harbour", Harbour, {40.0f, 30.0f, 9.0f}},    {"mill", Mill, {14.0f, 14.0f, 12.0f}},
        {"shop", Shop, {16.0f, 12.0f, 7.5f}},
    };
    return table;
}

// Matches the whole name, capitals included. An empty or unknown kind gets the shop, so callers
// need not check for a missing row.
const KindInfo& InfoOf(const std::string& kind) {
    for (const KindInfo& info : Table()) {
        if (kind == info.name) {
            return info;
        }
    }
    return Table().back();
}

std::shared_ptr<engine::Mesh> MeshAndSign(const std::string& kind, const LandmarkArt::Size& size,
                                          Sign& sign) {
    ArtMesh mesh;
    // Names the last slot for every kind, though the park, for one, puts nothing in it, and then
    // leaves stone as the current slot for the builder.
    mesh.Slot(kSlate).Slot(kStone);
    // Only width and depth reach the builder, so the height in `size` changes nothing in the mesh.
    InfoOf(kind).build(mesh, size.width, size.depth, sign);
    return mesh.Build("Landmark " + kind);
}

} // namespace

const std::vector<std::string>& LandmarkArt::Kinds() {
    // Made once from the table, so names and builders cannot drift apart.
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> names;
        for (const KindInfo& info : Table()) {
            names.emplace_back(info.name);
        }
        return names;
    }();
    return kinds;
}

// Takes exact names only: "harbour" is a kind, while "harbor" is known just to DefaultKind.
bool LandmarkArt::IsKind(const std::string& kind) {
    return std::find(Kinds().begin(), Kinds().end(), kind) != Kinds().end();
}

// The word found earliest in the id decides: "church_park" gives church, as 0 comes before 7.
// Words are found inside others too, so "airport" gives harbour through "port". An id with no
// known word, or an empty one, gives the shop.
std::string LandmarkArt::DefaultKind(const std::string& stopId) {
    // Words an id may use for a kind, beside the kinds' own names.
    static const std::pair<const char*, const char*> words[] = {
        {"town_hall", "town_hall"}, {"hall", "town_hall"}, {"harbor", "harbour"}, {"port", "harbour"},
        {"quay", "harbour"},        {"dock", "harbour"},   {"offices", "office"}, {"cathedral", "church"},
        {"chapel", "church"},       {"garden", "park"},    {"arena", "stadium"},  {"clinic", "hospital"},
    };
    std::string id;
    for (const char c : stopId) {
        // The cast matters for letters outside ASCII: tolower on a negative char is undefined.
        id.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    std::size_t best = std::string::npos;
    std::string kind = "shop";
    const auto consider = [&](const std::string& word, const std::string& meaning) {
        const std::size_t at = id.find(word);
        // Only a strictly earlier find replaces the last one, so at equal positions the word
        // considered first stays; the kinds' own names go before the other words.
        if (at != std::string::npos && (best == std::string::npos || at < best)) {
            best = at;
            kind = meaning;
        }
    };
    for (const std::string& name : Kinds()) {
        // The shop is already the fallback. Left out here, it cannot win over a more telling word:
        // "shop_by_park" gives park.
        if (name != "shop") {
            consider(name, name);
        }
    }
    for (const auto& [word, meaning] : words) {
        consider(word, meaning);
    }
    return kind;
}

LandmarkArt::Size LandmarkArt::NaturalSize(const std::string& kind) {
    return InfoOf(kind).size;
}

// The order is that of Slot; the colour of a slot is found by position alone, so both lists change
// together.
const std::vector<Color>& LandmarkArt::Colors() {
    static const std::vector<Color> colors{
        {0.86f, 0.82f, 0.72f, 1.0f}, // stone
        {0.72f, 0.38f, 0.30f, 1.0f}, // brick
        {0.95f, 0.95f, 0.94f, 1.0f}, // white
        {0.96f, 0.96f, 0.94f, 1.0f}, // shop fronts
        {0.62f, 0.60f, 0.58f, 1.0f}, // flat roofs
        {0.70f, 0.70f, 0.72f, 1.0f}, // roof plant
        {0.66f, 0.32f, 0.24f, 1.0f}, // tiles
        {0.20f, 0.21f, 0.23f, 1.0f}, // dark
        {0.85f, 0.12f, 0.12f, 1.0f}, // red
        {0.96f, 0.76f, 0.10f, 1.0f}, // yellow
        {0.28f, 0.52f, 0.24f, 1.0f}, // leaves
        {0.42f, 0.30f, 0.20f, 1.0f}, // trunks
        {1.0f, 1.0f, 1.0f, 1.0f},    // bands that carry their own colours
        {0.20f, 0.40f, 0.72f, 1.0f}, // blue
        {0.62f, 0.44f, 0.26f, 1.0f}, // wood
        {0.36f, 0.46f, 0.44f, 1.0f}, // slate and copper roofs
    };
    return colors;
}

std::shared_ptr<engine::Mesh> LandmarkArt::Mesh(const std::string& kind, const Size& size) {
    Sign sign;
    // The sign's place is worked out as well but dropped: the caller gets the mesh without a name.
    return MeshAndSign(kind, size, sign);
}

// Needs a live object: it is used without a check. The mesh goes on the object itself and the name
// on a child of it.
void LandmarkArt::Build(engine::GameObject* object, const std::string& kind, const Size& size,
                        const std::string& name) const {
    Sign place;
    palette_.Show(object, MeshAndSign(kind, size, place), Colors(), true);
    const KindInfo& info = InfoOf(kind);
    // The bus meets the landmark's main mass, as it meets the blocks.
    const float height = info.size.height;
    // The box covers 90 percent of the plot each way, and its centre at half height puts its base
    // on the ground. A station gets 36 by 8 by 25.2 m, so its taller clock tower reaches out of
    // the box.
    object->AddComponent<engine::BoxCollider>(Vector3{size.width * 0.9f, height, size.depth * 0.9f},
                                              Vector3{0.0f, height * 0.5f, 0.0f});
    engine::GameObject* sign = engine::GameObject::Create("Name", &object->GetTransform());
    sign->GetTransform().SetLocalPosition(place.at);
    // Read from its -z side: turned to face the road.
    sign->GetTransform().SetLocalRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
    auto* text = sign->AddComponent<engine::TextMesh>();
    // The size below fits the text to the sign: nine letters on the park's 5 m give 5 / 4.05,
    // about 1.23. Counting at least four letters keeps an empty name from dividing by zero. The
    // lower limit of 0.35 keeps long names legible, even if they then run past the width. The
    // length is in bytes, so accented letters in UTF-8 count more than once.
    text->SetText(name);
    // About 0.45 m of text a letter at character size 1.
    text->SetCharacterSize(std::clamp(
        place.width / (0.45f * static_cast<float>(std::max<std::size_t>(4, name.size()))), 0.35f, 1.5f));
    // Red letters on the hospital's white walls, white on the others.
    text->SetColor(kind == "hospital" ? Color{0.75f, 0.08f, 0.08f, 1.0f} : Color::White);
    // The builders give the middle of the text as its place, so the anchor has to be the middle
    // too.
    text->SetAnchor(engine::TextAnchor::MiddleCenter);
}

} // namespace kestrova::art
