/** @file ShowroomArt.cpp */
#include "app/art/ShowroomArt.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/art/ArtMesh.h"
#include "app/art/ArtPalette.h"
#include "app/art/CityTextures.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace kestrova::art {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Kind = CityTextures::Kind;

namespace {

enum Slot {
    kFloor,
    kYellow,
    kWhite,
    kBrick,
    kPaint,
    kSteel,
    kRubber,
    kRed,
    kBlue,
    kConcrete,
    kAsphalt,
    kPaving,
    kShops,
    kHomesA,
    kHomesB,
    kHomesC,
    kRoofs,
    kGlass
};
const std::vector<Color> kHallColors{
    {0.60f, 0.60f, 0.62f, 1.0f}, // floor tiles
    {0.98f, 0.78f, 0.10f, 1.0f}, // bay lines, door jambs, bollards
    {0.95f, 0.95f, 0.93f, 1.0f}, // street paint
    {0.78f, 0.50f, 0.40f, 1.0f}, // the hall's brick
    {0.84f, 0.82f, 0.76f, 1.0f}, // the painted upper walls
    {0.24f, 0.29f, 0.36f, 1.0f}, // beams, columns, frames
    {0.09f, 0.09f, 0.10f, 1.0f}, // tyres
    {0.78f, 0.16f, 0.12f, 1.0f}, // drums, the tool cabinet
    {0.10f, 0.30f, 0.62f, 1.0f}, // the sign's board, a drum
    {0.70f, 0.70f, 0.68f, 1.0f}, // the apron outside
    {0.42f, 0.42f, 0.44f, 1.0f}, // the street
    {0.80f, 0.78f, 0.74f, 1.0f}, // its pavements
    {0.92f, 0.88f, 0.80f, 1.0f}, // shop fronts
    {0.86f, 0.66f, 0.48f, 1.0f}, // the houses across the street
    {0.70f, 0.78f, 0.84f, 1.0f}, //
    {0.90f, 0.84f, 0.62f, 1.0f}, //
    {0.38f, 0.30f, 0.28f, 1.0f}, // their roofs' edges
    {0.40f, 0.52f, 0.64f,
     1.0f}, // the high windows: the sky through them, dim enough for the menus' white titles
};
const Color kLampLight{1.0f, 0.93f, 0.78f, 1.0f};

constexpr float kPaintHeight = 0.012f;
constexpr float kLineWidth = 0.18f;
// The roof's beams, and the lamps hanging under them.
constexpr float kBeamHeight = 9.6f;
constexpr float kBeamSpacing = 6.0f;
constexpr float kLampHeight = 7.6f;
constexpr float kLastBeam = 8.0f;

void Rect(ArtMesh& mesh, float x0, float z0, float x1, float z1, float y, const Band& band) {
    const Vector3 corners[4] = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    mesh.Flat(corners, Vector3::Up, band);
}

// A floor of slabs: strips across x, the paving band's slabs running along each.
void TiledGround(ArtMesh& mesh, float x0, float z0, float x1, float z1, float y, const Band& band,
                 float strip) {
    for (float x = x0; x < x1 - 1e-3f; x += strip) {
        const float right = std::min(x + strip, x1);
        const Vector3 corners[4] = {{x, y, z0}, {x, y, z1}, {right, y, z1}, {right, y, z0}};
        const engine::Vector2 uvs[4] = {{z0 / band.period, band.v0},
                                        {z1 / band.period, band.v0},
                                        {z1 / band.period, band.v1},
                                        {z0 / band.period, band.v1}};
        mesh.Quad(corners, Vector3::Up, uvs);
    }
}

// A wall facing -z at `z` from x0 to x1: brick for the first floor, paint above it up to `top`.
void HallWall(ArtMesh& mesh, const Vector3& a, const Vector3& b, float from, float top,
              const Vector3& inward) {
    const Band brick = CityTextures::BandOf(Kind::Brick);
    const Band plain = CityTextures::BandOf(Kind::Plain);
    const float brickTop = CityTextures::kFloorHeight;
    if (from < brickTop) {
        mesh.Slot(kBrick).Wall(a + Vector3::Up * from, b + Vector3::Up * from, brickTop - from, brick,
                               inward);
    }
    const float paintFrom = std::max(from, brickTop);
    mesh.Slot(kPaint).Wall(a + Vector3::Up * paintFrom, b + Vector3::Up * paintFrom, top - paintFrom, plain,
                           inward);
}

void Walls(ArtMesh& mesh) {
    const float z = ShowroomArt::kBackWall;
    const float side = ShowroomArt::kSideWall;
    const float top = ShowroomArt::kWallHeight;
    const Vector3 toCamera{0.0f, 0.0f, -1.0f};
    HallWall(mesh, {-side, 0.0f, z}, {ShowroomArt::kDoorLeft, 0.0f, z}, 0.0f, top, toCamera);
    HallWall(mesh, {ShowroomArt::kDoorRight, 0.0f, z}, {side, 0.0f, z}, 0.0f, top, toCamera);
    HallWall(mesh, {ShowroomArt::kDoorLeft, 0.0f, z}, {ShowroomArt::kDoorRight, 0.0f, z},
             ShowroomArt::kDoorHeight, top, toCamera);
    constexpr float kFront = -26.0f;
    HallWall(mesh, {-side, 0.0f, kFront}, {-side, 0.0f, z}, 0.0f, top, Vector3::Right);
    HallWall(mesh, {side, 0.0f, kFront}, {side, 0.0f, z}, 0.0f, top, -Vector3::Right);
    // The wall's thickness shows in the door's opening.
    const Band plain = CityTextures::BandOf(Kind::Plain);
    mesh.Slot(kBrick);
    for (const float x : {ShowroomArt::kDoorLeft, ShowroomArt::kDoorRight}) {
        mesh.Wall({x, 0.0f, z}, {x, 0.0f, z + 0.4f}, ShowroomArt::kDoorHeight, plain,
                  x == ShowroomArt::kDoorLeft ? Vector3::Right : -Vector3::Right);
    }

    // Columns along the side walls carry the beams across the roof. Only the beams the menu camera sees at
    // the top of its view are built: nearer ones would only stripe the floor with their shadows.
    mesh.Slot(kSteel);
    for (float along = z - 0.3f; along > kFront; along -= kBeamSpacing) {
        for (const float x : {-side + 0.3f, side - 0.3f}) {
            mesh.Box({x, top * 0.5f, along}, {0.6f, top, 0.5f}, plain);
        }
    }
    for (float along = z - 0.3f; along > kLastBeam; along -= kBeamSpacing) {
        mesh.Box({0.0f, kBeamHeight + 0.35f, along}, {2.0f * side, 0.7f, 0.35f}, plain);
        mesh.Box({0.0f, kBeamHeight - 0.6f, along}, {2.0f * side, 0.14f, 0.2f}, plain);
        // The truss's struts between its two chords.
        for (float x = -side + 2.0f; x < side - 1.0f; x += 4.0f) {
            mesh.Box({x, kBeamHeight - 0.15f, along}, {0.12f, 0.9f, 0.12f}, plain,
                     Quaternion::Euler(0.0f, 0.0f, 35.0f));
        }
    }
    // Frames round the high windows, over the lit panes.
    for (float x = -6.0f; x < side - 2.0f; x += 5.5f) {
        mesh.Box({x + 2.25f, 5.0f, z - 0.05f}, {4.7f, 0.2f, 0.12f}, plain);
        mesh.Box({x + 2.25f, 8.2f, z - 0.05f}, {4.7f, 0.2f, 0.12f}, plain);
        mesh.Box({x + 2.25f, 6.6f, z - 0.05f}, {4.5f, 0.1f, 0.1f}, plain);
        for (int bar = 0; bar <= 4; ++bar) {
            mesh.Box({x + 0.1f + 1.075f * static_cast<float>(bar), 6.6f, z - 0.05f}, {0.1f, 3.2f, 0.1f},
                     plain);
        }
    }
    // The roller door's frame and the drum it rolls up into.
    const float mid = (ShowroomArt::kDoorLeft + ShowroomArt::kDoorRight) * 0.5f;
    const float width = ShowroomArt::kDoorRight - ShowroomArt::kDoorLeft;
    mesh.Box({mid, ShowroomArt::kDoorHeight + 0.35f, z - 0.25f}, {width + 0.8f, 0.7f, 0.5f}, plain);
    mesh.Slot(kYellow);
    for (const float x : {ShowroomArt::kDoorLeft - 0.15f, ShowroomArt::kDoorRight + 0.15f}) {
        mesh.Box({x, ShowroomArt::kDoorHeight * 0.5f, z - 0.1f}, {0.3f, ShowroomArt::kDoorHeight, 0.2f},
                 plain);
        // Bollards guard the jambs from a bus's corner.
        mesh.Cylinder({x + (x < mid ? 0.6f : -0.6f), 0.0f, z - 0.8f}, 0.14f, 1.0f, 8, plain);
    }
}

void Floor(ArtMesh& mesh) {
    const float side = ShowroomArt::kSideWall;
    mesh.Slot(kFloor);
    TiledGround(mesh, -side, -26.0f, side, ShowroomArt::kBackWall, 0.0f,
                CityTextures::BandOf(Kind::Paving, 4.0f), 4.0f);
    // The bays, turned as the bus stands: its own and one either side, open toward the camera.
    const Band plain = CityTextures::BandOf(Kind::Plain);
    mesh.Slot(kYellow).SetFrame({}, Quaternion::Euler(0.0f, -35.0f, 0.0f));
    constexpr float kBayWidth = 4.4f;
    constexpr float kBayLength = 8.5f;
    for (int line = -2; line <= 1; ++line) {
        const float x = kBayWidth * (static_cast<float>(line) + 0.5f);
        Rect(mesh, x - kLineWidth * 0.5f, -kBayLength, x + kLineWidth * 0.5f, kBayLength, kPaintHeight,
             plain);
    }
    Rect(mesh, -kBayWidth * 1.5f, kBayLength, kBayWidth * 1.5f, kBayLength + kLineWidth, kPaintHeight, plain);
    // The hatched box in front of the bus no one may park on.
    for (int stripe = 0; stripe < 5; ++stripe) {
        const float z = kBayLength + 0.6f + 0.7f * static_cast<float>(stripe);
        Rect(mesh, -kBayWidth * 0.5f, z, kBayWidth * 0.5f, z + 0.3f, kPaintHeight, plain);
    }
    mesh.ResetFrame();
    // A walkway along the back wall, clear of the door's way in.
    Rect(mesh, -6.5f, ShowroomArt::kBackWall - 2.2f, ShowroomArt::kSideWall - 0.8f,
         ShowroomArt::kBackWall - 2.2f + kLineWidth, kPaintHeight, plain);
}

// What the roller door opens onto: an apron, a street with its pavements and a row of houses with shops.
void Street(ArtMesh& mesh) {
    const float z = ShowroomArt::kBackWall;
    constexpr float kLeft = -46.0f;
    constexpr float kRight = 12.0f;
    mesh.Slot(kConcrete);
    TiledGround(mesh, kLeft, z, kRight, z + 4.0f, 0.0f, CityTextures::BandOf(Kind::Concrete, 4.0f), 4.0f);
    mesh.Slot(kPaving);
    TiledGround(mesh, kLeft, z + 4.0f, kRight, z + 7.0f, 0.1f, CityTextures::BandOf(Kind::Paving), 3.0f);
    TiledGround(mesh, kLeft, z + 17.0f, kRight, z + 20.0f, 0.1f, CityTextures::BandOf(Kind::Paving), 3.0f);
    const Band asphalt = CityTextures::BandOf(Kind::Asphalt, 10.0f);
    mesh.Slot(kAsphalt).Ribbon({{kLeft, 0.0f, z + 12.0f}, {kRight, 0.0f, z + 12.0f}}, -5.0f, 5.0f, 0.02f,
                               asphalt);
    const Band plain = CityTextures::BandOf(Kind::Plain);
    mesh.Slot(kWhite);
    for (float x = kLeft; x < kRight; x += 9.0f) {
        Rect(mesh, x, z + 11.92f, x + 3.0f, z + 12.08f, 0.04f, plain);
    }
    // The houses across the street, each its own colour and windows.
    struct House {
        float x0, x1;
        int floors;
        Slot slot;
        Kind windows;
    };
    const House houses[] = {{kLeft, -30.0f, 4, kHomesA, Kind::Flats},
                            {-30.0f, -19.0f, 3, kHomesB, Kind::OldWindows},
                            {-19.0f, -4.0f, 4, kHomesC, Kind::Flats},
                            {-4.0f, kRight, 3, kHomesA, Kind::OldWindows}};
    const float front = z + 20.0f;
    const Vector3 toHall{0.0f, 0.0f, -1.0f};
    for (const House& house : houses) {
        const float floor = CityTextures::kFloorHeight;
        mesh.Slot(kShops).Wall({house.x0, 0.1f, front}, {house.x1, 0.1f, front}, floor,
                               CityTextures::BandOf(Kind::Shops, 2.0f * CityTextures::kBayWidth), toHall);
        for (int level = 1; level < house.floors; ++level) {
            const float y = 0.1f + floor * static_cast<float>(level);
            mesh.Slot(house.slot)
                .Wall({house.x0, y, front}, {house.x1, y, front}, floor,
                      CityTextures::BandOf(house.windows, 2.0f * CityTextures::kBayWidth), toHall);
        }
        const float top = 0.1f + floor * static_cast<float>(house.floors);
        mesh.Slot(kRoofs).Box({(house.x0 + house.x1) * 0.5f, top + 0.25f, front - 0.2f},
                              {house.x1 - house.x0, 0.5f, 0.6f}, plain);
    }
}

void Props(ArtMesh& mesh) {
    const Band plain = CityTextures::BandOf(Kind::Plain);
    // Tyre stacks by the wall: a tyre is a flat drum with a darker hub showing on top.
    struct Stack {
        Vector3 at;
        int tyres;
    };
    const Stack stacks[] = {{{-7.4f, 0.0f, 13.2f}, 5},
                            {{-6.3f, 0.0f, 14.4f}, 4},
                            {{19.5f, 0.0f, 6.0f}, 4},
                            {{20.2f, 0.0f, 7.1f}, 3}};
    constexpr float kTyre = 0.32f;
    for (const Stack& stack : stacks) {
        for (int tyre = 0; tyre < stack.tyres; ++tyre) {
            const Vector3 base = stack.at + Vector3::Up * (kTyre * static_cast<float>(tyre));
            mesh.Slot(kRubber).Cylinder(base, 0.55f, kTyre - 0.02f, 12, plain, 0.5f);
        }
        mesh.Slot(kSteel).Disc(stack.at + Vector3::Up * (kTyre * static_cast<float>(stack.tyres) - 0.01f),
                               Vector3::Up, 0.3f, 12, plain);
    }
    // Oil drums and a tool cabinet against the back wall.
    const float wall = ShowroomArt::kBackWall;
    const std::pair<Vector3, Slot> drums[] = {{{12.0f, 0.0f, wall - 0.6f}, kRed},
                                              {{12.7f, 0.0f, wall - 0.6f}, kBlue},
                                              {{12.35f, 0.0f, wall - 1.2f}, kRed}};
    for (const auto& [at, slot] : drums) {
        mesh.Slot(slot).Cylinder(at, 0.3f, 0.9f, 10, plain);
        mesh.Slot(kSteel).Cylinder(at + Vector3::Up * 0.3f, 0.31f, 0.05f, 10, plain);
    }
    mesh.Slot(kRed).Box({16.0f, 0.55f, wall - 0.4f}, {2.4f, 1.1f, 0.7f}, plain);
    mesh.Slot(kSteel).Box({16.0f, 1.12f, wall - 0.4f}, {2.5f, 0.05f, 0.75f}, plain);
    mesh.Slot(kRed).Box({16.0f, 2.4f, wall - 0.2f}, {2.2f, 1.4f, 0.3f}, plain);
    // The sign's board over the door.
    mesh.Slot(kBlue).Box({ShowroomArt::kSignX, ShowroomArt::kSignY, wall - 0.12f},
                         {ShowroomArt::kSignWidth, ShowroomArt::kSignHeight, 0.2f}, plain);
}

void Windows(ArtMesh& mesh) {
    const float wall = ShowroomArt::kBackWall;
    const Band plain = CityTextures::BandOf(Kind::Plain);
    mesh.Slot(kGlass);
    for (float x = -6.0f; x < ShowroomArt::kSideWall - 2.0f; x += 5.5f) {
        const Vector3 pane[4] = {{x, 5.0f, wall - 0.02f},
                                 {x + 4.5f, 5.0f, wall - 0.02f},
                                 {x + 4.5f, 8.2f, wall - 0.02f},
                                 {x, 8.2f, wall - 0.02f}};
        mesh.Flat(pane, {0.0f, 0.0f, -1.0f}, plain);
    }
}

// The lamps under the beams, lit in shade as well.
void Lights(ArtMesh& mesh) {
    const float wall = ShowroomArt::kBackWall;
    const Band plain = CityTextures::BandOf(Kind::Plain);
    for (float along = wall - 0.3f; along > kLastBeam; along -= kBeamSpacing) {
        for (float x = -15.0f; x <= 15.0f; x += 7.5f) {
            mesh.Disc({x, kLampHeight - 0.01f, along - 1.0f}, -Vector3::Up, 0.42f, 10, plain);
        }
    }
}

void LampShades(ArtMesh& mesh) {
    const Band plain = CityTextures::BandOf(Kind::Plain);
    mesh.Slot(kSteel);
    for (float along = ShowroomArt::kBackWall - 0.3f; along > kLastBeam; along -= kBeamSpacing) {
        for (float x = -15.0f; x <= 15.0f; x += 7.5f) {
            mesh.Cylinder({x, kLampHeight, along - 1.0f}, 0.5f, 0.35f, 10, plain, 0.15f);
            mesh.Box({x, (kLampHeight + kBeamHeight) * 0.5f, along - 1.0f},
                     {0.04f, kBeamHeight - kLampHeight, 0.04f}, plain);
        }
    }
}

} // namespace

GameObject* ShowroomArt::Build() {
    ArtPalette palette;
    GameObject* root = GameObject::Create("Showroom");
    ArtMesh hall;
    Floor(hall);
    Walls(hall);
    Street(hall);
    Props(hall);
    LampShades(hall);
    Windows(hall);
    palette.Part(root, "Showroom Hall", hall.Build("Showroom Hall"), kHallColors, true);

    ArtMesh lights;
    Lights(lights);
    GameObject* lit = GameObject::Create("Showroom Lights", &root->GetTransform());
    auto* renderer = lit->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(lights.Build("Showroom Lights"));
    renderer->SetSharedMaterials({palette.Lamp(kLampLight)});
    lit->SetStatic(true);

    // The depot's name over its door, read from inside the hall.
    GameObject* sign = GameObject::Create("Showroom Sign", &root->GetTransform());
    sign->GetTransform().SetLocalPosition({kSignX, kSignY, kBackWall - 0.25f});
    auto* text = sign->AddComponent<engine::TextMesh>();
    text->SetText(kSignText);
    text->SetCharacterSize(kSignLetters);
    text->SetColor({0.97f, 0.97f, 0.97f, 1.0f});
    text->SetAnchor(engine::TextAnchor::MiddleCenter);
    return root;
}

} // namespace kestrova::art
