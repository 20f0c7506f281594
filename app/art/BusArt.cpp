/** @file BusArt.cpp
 *
 * [SECTION] Materials
 * [SECTION] The shell: sides, ends, roof, with holes for the wheels and the doors
 * [SECTION] The cabin: floor, walls, seats, rails, dashboard
 * [SECTION] Moving parts: wheels, door leaves, brake lamps, the needle
 */
#include "app/art/BusArt.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/art/ArtShapes.h"
#include "app/art/BusLooks.h"
#include "app/art/VehicleTextures.h"
#include "customization/CustomizeBehaviour.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshBuilder.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/CarController.h"
#include "engine/scene/GameObject.h"
#include "level/PlayerVariables.h"

namespace kestrova::art {

namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshBuilder;
using engine::Vector3;

// The body's sub-meshes, in the order of its materials. Glass first and paint second: the garage's contract.
enum Part : int {
    kGlass,
    kPaint,
    kTrim,
    kInterior,
    kFloorCover,
    kHeadlamp,
    kSeat,
    kRail,
    kDash,
    kRoofUnit,
    kSignFace,
    kParts
};

constexpr float kHalfWidth = 1.25f;
// Heights above the ground, metres: the underside, the cabin floor, the bottom of the side windows.
constexpr float kUnderside = 0.4f;
constexpr float kFloor = 0.55f;
constexpr float kBelt = 1.15f;
// The windscreen comes lower than the side windows, as a city bus's does.
constexpr float kWindscreenBottom = 1.0f;
// The front door is where the boarding path enters (4.5 m ahead of the centre, on the right).
constexpr float kBoardingZ = 4.5f;
// The dashboard's top along the windscreen: low enough that the driver's eye (BusTemplate's cab view) sees
// the road from about two metres ahead of the bumper.
constexpr float kDashFront = 1.34f;
// The steering wheel: radius, metres, and its tilt back from upright, degrees; a bus's lies nearly flat.
constexpr float kSteeringRadius = 0.24f;
constexpr float kSteeringTilt = 55.0f;
// The speed gauge's dial, metres across, and its tilt back to face the driver's eye, degrees.
constexpr float kGaugeRadius = 0.095f;
constexpr float kGaugeTilt = 35.0f;

// --- [SECTION] Materials ----------------------------------------------------------------------------------

std::shared_ptr<engine::Material> MakeMaterial(const std::string& name, const Color& color,
                                               const Color& emission = Color::Black) {
    auto material = engine::Material::Create(name);
    material->SetMainColor(color);
    if (emission.r + emission.g + emission.b > 0.0f) {
        material->SetColor(engine::Material::kEmissionColor, emission);
    }
    return material;
}

std::vector<std::shared_ptr<engine::Material>> BodyMaterials(const Color& paint, const std::string& route) {
    std::vector<std::shared_ptr<engine::Material>> made(kParts);
    // A little see-through, so the seats and the passengers show from outside.
    made[kGlass] = MakeMaterial("Bus Glass", {0.10f, 0.16f, 0.22f, 0.62f});
    made[kPaint] = MakeMaterial("Bus Paint", paint);
    made[kTrim] = MakeMaterial("Bus Trim", {0.09f, 0.09f, 0.10f, 1.0f});
    made[kInterior] = MakeMaterial("Bus Interior", {0.80f, 0.80f, 0.76f, 1.0f});
    made[kFloorCover] = MakeMaterial("Bus Floor", {0.28f, 0.29f, 0.31f, 1.0f});
    made[kHeadlamp] = MakeMaterial("Bus Headlamp", {0.95f, 0.95f, 0.88f, 1.0f}, {0.55f, 0.55f, 0.45f, 1.0f});
    made[kSeat] = MakeMaterial("Bus Seat", {0.16f, 0.26f, 0.52f, 1.0f});
    made[kRail] = MakeMaterial("Bus Rail", {0.92f, 0.74f, 0.10f, 1.0f});
    made[kDash] = MakeMaterial("Bus Dashboard", {0.42f, 0.43f, 0.46f, 1.0f});
    made[kRoofUnit] = MakeMaterial("Bus Roof Unit", {0.78f, 0.79f, 0.8f, 1.0f});
    // The route's lamp letters; a little light of their own, so they read in the shade as well.
    made[kSignFace] = MakeMaterial("Bus Route Sign", Color::White, {0.14f, 0.08f, 0.0f, 1.0f});
    made[kSignFace]->SetMainTexture(DestinationSign(route));
    return made;
}

// A flat face, listed counter-clockwise or not: the renderer turns it to face `normal`.
void Face(MeshBuilder& builder, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
          const Vector3& normal, int part) {
    const Vector3 corners[4] = {a, b, c, d};
    builder.Quad(corners, normal, part);
}

// A face on the plane x = `x`, over z0..z1 and y0..y1.
void SideFace(MeshBuilder& builder, float x, float z0, float z1, float y0, float y1, const Vector3& normal,
              int part) {
    Face(builder, {x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}, normal, part);
}

// A face on the plane z = `z`, over x0..x1 and y0..y1.
void EndFace(MeshBuilder& builder, float z, float x0, float x1, float y0, float y1, const Vector3& normal,
             int part) {
    Face(builder, {x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}, normal, part);
}

void BoxBetween(MeshBuilder& builder, const Vector3& low, const Vector3& high, int part) {
    builder.Box((low + high) * 0.5f, high - low, part);
}

// Seen from the driver's eye, the gauge shows through the upper half of the steering wheel, and the wheel's
// rim over the dashboard at the bottom of the view, between the on-screen pedals and steering buttons.
Vector3 GaugeCentre(float front, float driverX) {
    return {driverX, 1.62f, front - 0.5f};
}

Vector3 SteeringHub(float front, float driverX) {
    return {driverX, 1.46f, front - 0.75f};
}

// The route sign's text: the bus's name in capitals, the way a route and its number read over a windscreen.
std::string RouteText(const std::string& name) {
    std::string text;
    for (const char c : name) {
        text.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return text.empty() ? std::string("CITY") : text;
}

// --- [SECTION] The shell ----------------------------------------------------------------------------------

struct Opening {
    float z0;
    float z1;
    float top; // the hole reaches from the underside up to here
    bool door;
};

struct Layout {
    float front;
    float rear;
    float height;
    float roofEdge;
    std::vector<Opening> doors; // on the right, front door first
    std::vector<Opening> arches;
    float bellows = 0.0f; // centre of the articulation, when there is one
};

Layout Plan(const ContentSet::BusShape& shape, const engine::CarTuning& tuning) {
    Layout layout;
    layout.front = shape.length * 0.5f;
    layout.rear = -shape.length * 0.5f;
    layout.height = shape.height;
    layout.roofEdge = shape.height - 0.3f;
    float frontArchStart = layout.front;
    float frontArchEnd = 0.0f;
    float rearArchStart = 0.0f;
    float rearArchEnd = layout.rear;
    for (const engine::WheelSetup& wheel : tuning.wheels) {
        const float reach = wheel.radius + 0.12f;
        layout.arches.push_back({wheel.position.z - reach, wheel.position.z + reach,
                                 wheel.position.y + wheel.radius + 0.1f, false});
        if (wheel.position.z > 0.0f) {
            frontArchStart = std::min(frontArchStart, wheel.position.z - reach);
            frontArchEnd = std::max(frontArchEnd, wheel.position.z + reach);
        } else {
            rearArchStart = std::min(rearArchStart, wheel.position.z - reach);
            rearArchEnd = std::max(rearArchEnd, wheel.position.z + reach);
        }
    }
    const float doorTop = layout.roofEdge - 0.05f;
    // The front door between the front wheels and the bumper, around where passengers step in.
    const float frontDoorStart = std::max(frontArchEnd + 0.04f, kBoardingZ - 0.6f);
    layout.doors.push_back(
        {frontDoorStart, std::max(frontDoorStart + 0.7f, layout.front - 0.12f), doorTop, true});
    if (shape.doors >= 2) {
        const float middle = (frontArchStart + rearArchEnd) * 0.5f;
        layout.doors.push_back({middle - 0.6f, middle + 0.6f, doorTop, true});
        if (shape.articulated) {
            layout.bellows = (middle - 0.6f + rearArchEnd) * 0.5f;
        }
    }
    if (shape.doors >= 3 && rearArchStart - layout.rear > 1.6f) {
        const float behind = (rearArchStart + layout.rear) * 0.5f;
        layout.doors.push_back({behind - 0.55f, behind + 0.55f, doorTop, true});
    }
    return layout;
}

// One long side: the lower panel with its wheel arches and doorways cut out, the window band and its
// pillars, the band under the roof; and from inside, the lower wall and the band above the windows.
void Side(MeshBuilder& builder, const Layout& layout, const ContentSet::BusShape& shape, float sign) {
    const float x = kHalfWidth * sign;
    const Vector3 out{sign, 0.0f, 0.0f};
    const Vector3 in{-sign, 0.0f, 0.0f};
    std::vector<Opening> holes;
    for (const Opening& arch : layout.arches) {
        holes.push_back(arch);
    }
    if (sign > 0.0f) {
        holes.insert(holes.end(), layout.doors.begin(), layout.doors.end());
    }
    std::vector<float> cuts{layout.rear, layout.front};
    for (const Opening& hole : holes) {
        cuts.push_back(std::clamp(hole.z0, layout.rear, layout.front));
        cuts.push_back(std::clamp(hole.z1, layout.rear, layout.front));
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const float z0 = cuts[i];
        const float z1 = cuts[i + 1];
        const float middle = (z0 + z1) * 0.5f;
        float top = kUnderside;
        bool door = false;
        for (const Opening& hole : holes) {
            if (middle > hole.z0 && middle < hole.z1) {
                top = std::max(top, hole.top);
                door = door || hole.door;
            }
        }
        if (top < kBelt) {
            SideFace(builder, x, z0, z1, top, kBelt, out, kPaint);
        }
        if (!door) {
            SideFace(builder, x, z0, z1, kBelt, layout.roofEdge, out, kGlass);
            SideFace(builder, x - 0.03f * sign, z0, z1, kFloor, kBelt, in, kInterior);
        } else {
            // The doorway: a dark well behind the leaves, its step at floor height.
            SideFace(builder, x - 0.3f * sign, z0, z1, kUnderside, layout.roofEdge, out, kTrim);
            Face(builder, {x, kFloor - 0.2f, z0}, {x - 0.3f * sign, kFloor - 0.2f, z0},
                 {x - 0.3f * sign, kFloor - 0.2f, z1}, {x, kFloor - 0.2f, z1}, Vector3::Up, kFloorCover);
        }
        if (top > kUnderside && !door) {
            // Inside the arch, the wheelhouse's wall, so the cabin does not show through.
            SideFace(builder, x - 0.45f * sign, z0, z1, kUnderside, top, out, kTrim);
            Face(builder, {x, top, z0}, {x - 0.45f * sign, top, z0}, {x - 0.45f * sign, top, z1},
                 {x, top, z1}, Vector3::Down, kTrim);
        }
    }
    SideFace(builder, x, layout.rear, layout.front, layout.roofEdge, layout.height, out, kPaint);
    SideFace(builder, x - 0.03f * sign, layout.rear, layout.front, layout.roofEdge, layout.height - 0.06f, in,
             kInterior);
    // Pillars between the windows, standing a little proud of the glass; none across a doorway.
    const float first = layout.rear + 0.2f;
    const float last = layout.front - 0.75f;
    const int windows = std::max(shape.windows, 1);
    for (int p = 0; p <= windows; ++p) {
        const float z = first + (last - first) * static_cast<float>(p) / static_cast<float>(windows);
        bool inDoor = false;
        if (sign > 0.0f) {
            for (const Opening& doorway : layout.doors) {
                inDoor = inDoor || (z > doorway.z0 - 0.06f && z < doorway.z1 + 0.06f);
            }
        }
        if (!inDoor) {
            BoxBetween(builder, {x - 0.06f * sign, kBelt, z - 0.06f},
                       {x + 0.012f * sign, layout.roofEdge, z + 0.06f}, kPaint);
        }
    }
    // The corner pillars beside the windscreen and the rear window.
    // Dark at the front, as the glass of a modern bus runs round its corners; it frames the driver's view.
    BoxBetween(builder, {x - 0.1f * sign, kWindscreenBottom, layout.front - 0.1f},
               {x + 0.012f * sign, layout.roofEdge, layout.front + 0.012f}, kTrim);
    BoxBetween(builder, {x - 0.12f * sign, kBelt, layout.rear - 0.012f},
               {x + 0.012f * sign, layout.roofEdge, layout.rear + 0.12f}, kPaint);
    // A dark rubbing strip along the side, under the windows, and the windows' seal along their tops.
    BoxBetween(builder, {x - 0.01f * sign, kBelt - 0.06f, layout.rear + 0.1f},
               {x + 0.02f * sign, kBelt - 0.01f, layout.front - 0.1f}, kTrim);
    BoxBetween(builder, {x - 0.01f * sign, layout.roofEdge - 0.06f, layout.rear + 0.1f},
               {x + 0.02f * sign, layout.roofEdge, layout.front - 0.1f}, kTrim);
    BoxBetween(builder, {x - 0.01f * sign, kBelt - 0.01f, layout.rear + 0.1f},
               {x + 0.016f * sign, kBelt + 0.03f, layout.front - 0.1f}, kTrim);
}

void Ends(MeshBuilder& builder, const Layout& layout) {
    const float f = layout.front;
    const float r = layout.rear;
    const float h = kHalfWidth;
    // The front: panel, one wide windscreen, the sign's band; bumper and lamps.
    EndFace(builder, f, -h, h, kUnderside, kWindscreenBottom, Vector3::Forward, kPaint);
    EndFace(builder, f, -h, h, kWindscreenBottom, layout.roofEdge, Vector3::Forward, kGlass);
    EndFace(builder, f, -h, h, layout.roofEdge, layout.height, Vector3::Forward, kPaint);
    BoxBetween(builder, {-h + 0.05f, kUnderside, f - 0.05f}, {h - 0.05f, kUnderside + 0.28f, f + 0.1f},
               kTrim);
    // The route sign: a dark box and its lamp letters, listed from the viewer's left (+x, seen from ahead).
    BoxBetween(builder, {-h + 0.3f, layout.roofEdge + 0.02f, f},
               {h - 0.3f, layout.height - 0.03f, f + 0.025f}, kTrim);
    const float signTop = layout.height - 0.06f;
    const float signBottom = layout.roofEdge + 0.05f;
    const float signHalf = std::min(h - 0.35f, (signTop - signBottom) * 4.0f);
    Face(builder, {signHalf, signBottom, f + 0.027f}, {signHalf, signTop, f + 0.027f},
         {-signHalf, signTop, f + 0.027f}, {-signHalf, signBottom, f + 0.027f}, Vector3::Forward, kSignFace);
    for (const float side : {-1.0f, 1.0f}) {
        BoxBetween(builder, {side * (h - 0.15f) - 0.2f, 0.72f, f},
                   {side * (h - 0.15f) + 0.2f, 0.88f, f + 0.03f}, kHeadlamp);
    }
    // The rear: the engine's panel, a smaller window, the band; bumper.
    const float rearWindow = 1.55f;
    EndFace(builder, r, -h, h, kUnderside, rearWindow, Vector3::Back, kPaint);
    EndFace(builder, r, -h, h, rearWindow, layout.roofEdge - 0.1f, Vector3::Back, kGlass);
    EndFace(builder, r, -h, h, layout.roofEdge - 0.1f, layout.height, Vector3::Back, kPaint);
    BoxBetween(builder, {-h + 0.05f, kUnderside, r - 0.1f}, {h - 0.05f, kUnderside + 0.28f, r + 0.05f},
               kTrim);
    // The engine's grille, and the route sign again over the rear window, seen from behind (-x on the left).
    BoxBetween(builder, {-0.5f, 1.0f, r - 0.02f}, {0.5f, 1.35f, r}, kTrim);
    for (int slat = 0; slat < 4; ++slat) {
        const float y = 1.05f + 0.08f * static_cast<float>(slat);
        BoxBetween(builder, {-0.46f, y, r - 0.03f}, {0.46f, y + 0.025f, r - 0.02f}, kRoofUnit);
    }
    const float rearTop = layout.roofEdge - 0.12f;
    const float rearBottom = rearTop - 0.2f;
    BoxBetween(builder, {-0.9f, rearBottom - 0.02f, r - 0.02f}, {0.9f, rearTop + 0.02f, r}, kTrim);
    Face(builder, {-0.8f, rearBottom, r - 0.022f}, {-0.8f, rearTop, r - 0.022f}, {0.8f, rearTop, r - 0.022f},
         {0.8f, rearBottom, r - 0.022f}, Vector3::Back, kSignFace);
    // Roof and underside.
    Face(builder, {-h, layout.height, r}, {-h, layout.height, f}, {h, layout.height, f},
         {h, layout.height, r}, Vector3::Up, kPaint);
    Face(builder, {-h, kUnderside, r}, {-h, kUnderside, f}, {h, kUnderside, f}, {h, kUnderside, r},
         Vector3::Down, kTrim);
}

void Extras(MeshBuilder& builder, const Layout& layout, const ContentSet::BusShape& shape) {
    // Roof units in a light grey with their long edges rounded off, as a bus's fairings are: the battery pod
    // of an electric bus, else the air conditioning; dark fan grilles on top.
    const float top = layout.height;
    const float halfWidth = shape.roofPod ? 0.95f : 0.75f;
    const float rise = shape.roofPod ? 0.4f : 0.22f;
    const float round = shape.roofPod ? 0.12f : 0.08f;
    const float z0 = shape.roofPod ? -3.0f : -1.4f;
    const float z1 = shape.roofPod ? 1.8f : 0.6f;
    const std::vector<engine::Vector2> section{{-halfWidth, top},
                                               {halfWidth, top},
                                               {halfWidth, top + rise - round},
                                               {halfWidth - round * 0.4f, top + rise - round * 0.4f},
                                               {halfWidth - round, top + rise},
                                               {-halfWidth + round, top + rise},
                                               {-halfWidth + round * 0.4f, top + rise - round * 0.4f},
                                               {-halfWidth, top + rise - round}};
    PrismAlongZ(builder, section, z0, z1, kRoofUnit);
    const int fans = shape.roofPod ? 3 : 2;
    for (int fan = 0; fan < fans; ++fan) {
        const float z = z0 + (z1 - z0) * (static_cast<float>(fan) + 0.5f) / static_cast<float>(fans);
        Face(builder, {-0.3f, top + rise + 0.005f, z - 0.3f}, {-0.3f, top + rise + 0.005f, z + 0.3f},
             {0.3f, top + rise + 0.005f, z + 0.3f}, {0.3f, top + rise + 0.005f, z - 0.3f}, Vector3::Up,
             kTrim);
    }
    if (shape.articulated) {
        // The bellows: a dark ribbed band round the joint.
        const float z = layout.bellows;
        for (const float side : {-1.0f, 1.0f}) {
            SideFace(builder, side * (kHalfWidth + 0.015f), z - 0.35f, z + 0.35f, kUnderside + 0.1f,
                     layout.height - 0.02f, {side, 0.0f, 0.0f}, kTrim);
            for (int rib = 0; rib < 5; ++rib) {
                const float rz = z - 0.28f + 0.14f * static_cast<float>(rib);
                BoxBetween(builder, {side * kHalfWidth - 0.01f, kUnderside + 0.1f, rz - 0.025f},
                           {side * (kHalfWidth + 0.05f), layout.height - 0.02f, rz + 0.025f}, kTrim);
            }
        }
        Face(builder, {-kHalfWidth, layout.height + 0.015f, z - 0.35f},
             {-kHalfWidth, layout.height + 0.015f, z + 0.35f},
             {kHalfWidth, layout.height + 0.015f, z + 0.35f}, {kHalfWidth, layout.height + 0.015f, z - 0.35f},
             Vector3::Up, kTrim);
    }
}

// --- [SECTION] The cabin ----------------------------------------------------------------------------------

void Seat(MeshBuilder& builder, const Vector3& at) {
    // Sitters face +z: the back behind them, the cushion under the seat's point.
    BoxBetween(builder, {at.x - 0.23f, at.y - 0.16f, at.z - 0.22f},
               {at.x + 0.23f, at.y - 0.06f, at.z + 0.22f}, kSeat);
    BoxBetween(builder, {at.x - 0.23f, at.y - 0.06f, at.z - 0.3f}, {at.x + 0.23f, at.y + 0.6f, at.z - 0.21f},
               kSeat);
    BoxBetween(builder, {at.x - 0.04f, kFloor, at.z - 0.04f}, {at.x + 0.04f, at.y - 0.16f, at.z + 0.04f},
               kTrim);
}

void Cabin(MeshBuilder& builder, const Layout& layout, const PlayerVariables& variables) {
    const float h = kHalfWidth - 0.03f;
    const float f = layout.front - 0.03f;
    const float r = layout.rear + 0.03f;
    Face(builder, {-h, kFloor, r}, {-h, kFloor, f}, {h, kFloor, f}, {h, kFloor, r}, Vector3::Up, kFloorCover);
    const float ceiling = layout.height - 0.06f;
    Face(builder, {-h, ceiling, r}, {-h, ceiling, f}, {h, ceiling, f}, {h, ceiling, r}, Vector3::Down,
         kInterior);
    EndFace(builder, f, -h, h, kFloor, kWindscreenBottom, Vector3::Back, kInterior);
    EndFace(builder, f, -h, h, layout.roofEdge, ceiling, Vector3::Back, kInterior);
    EndFace(builder, r, -h, h, kFloor, 1.55f, Vector3::Forward, kInterior);
    EndFace(builder, r, -h, h, layout.roofEdge - 0.1f, ceiling, Vector3::Forward, kInterior);
    for (const PassengerSeat& seat : variables.placesToSit) {
        if (const engine::Transform* at = seat.placeToSit.Get()) {
            Seat(builder, at->LocalPosition());
        }
    }
    const engine::Transform* driver = variables.placeForDriverToSit.placeToSit.Get();
    const float driverX = driver != nullptr ? driver->LocalPosition().x : -0.7f;
    if (driver != nullptr) {
        const Vector3 at = driver->LocalPosition();
        Seat(builder, at);
        // A cab wall behind the driver.
        BoxBetween(builder, {-h, kFloor, at.z - 0.42f}, {at.x + 0.35f, 1.75f, at.z - 0.38f}, kTrim);
    }
    // The dashboard: low along the windscreen so the road shows over it, rising a little towards the driver;
    // its front face, seen through the windscreen from outside, goes down to the floor.
    Prism(builder,
          {{f, kFloor},
           {f, kDashFront},
           {f - 0.5f, kDashFront + 0.05f},
           {f - 0.8f, kDashFront - 0.03f},
           {f - 0.8f, kFloor}},
          -h, h, kDash);
    // The instruments' hood in front of the driver, round the speed gauge.
    const Vector3 gauge = GaugeCentre(layout.front, driverX);
    BoxBetween(builder, {driverX - 0.14f, kDashFront, gauge.z + 0.02f},
               {driverX + 0.14f, gauge.y - 0.05f, gauge.z + 0.16f}, kDash);
    Prism(builder,
          {{gauge.z + 0.16f, gauge.y + 0.09f},
           {gauge.z + 0.0f, gauge.y + 0.1f},
           {gauge.z + 0.01f, gauge.y + 0.085f},
           {gauge.z + 0.16f, gauge.y - 0.08f}},
          driverX - 0.13f, driverX + 0.13f, kTrim);
    // The steering column, from the floor up to the wheel's hub.
    const Vector3 hub = SteeringHub(layout.front, driverX);
    BoxBetween(builder, {driverX - 0.04f, kFloor, hub.z + 0.02f},
               {driverX + 0.04f, hub.y - 0.03f, hub.z + 0.1f}, kTrim);
    // The windscreen's frame from inside: the band under the roof and a visor over the driver.
    EndFace(builder, f, -h, h, layout.roofEdge - 0.14f, layout.roofEdge, Vector3::Back, kDash);
    BoxBetween(builder, {driverX - 0.4f, layout.roofEdge - 0.22f, f - 0.3f},
               {driverX + 0.4f, layout.roofEdge - 0.19f, f - 0.02f}, kDash);
    // Grab rails: under the ceiling along both sides, and upright beside every doorway.
    for (const float side : {-1.0f, 1.0f}) {
        BoxBetween(builder, {side * 0.62f - 0.02f, ceiling - 0.3f, r + 0.3f},
                   {side * 0.62f + 0.02f, ceiling - 0.26f, f - 1.2f}, kRail);
    }
    for (const Opening& doorway : layout.doors) {
        for (const float z : {doorway.z0 - 0.05f, doorway.z1 + 0.05f}) {
            if (z < f - 0.75f) {
                BoxBetween(builder, {h - 0.4f, kFloor, z - 0.02f}, {h - 0.36f, ceiling, z + 0.02f}, kRail);
            }
        }
    }
}

// --- [SECTION] Moving parts -------------------------------------------------------------------------------

// A wheel of radius 1 (scaled to the wheel's own): the tyre, and the rim and its bolts apart so the garage
// can colour them.
const std::shared_ptr<engine::Mesh>& RimMesh() {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        MeshBuilder builder;
        CylinderX(builder, Vector3::Zero, 0.64f, 0.8f, 16, 0);
        CylinderX(builder, Vector3::Zero, 0.22f, 0.86f, 8, 1);
        // Five bolts round the hub: the wheel's turning shows in them.
        for (int bolt = 0; bolt < 5; ++bolt) {
            const float angle = 2.0f * engine::Mathf::PI * static_cast<float>(bolt) / 5.0f;
            builder.Box({0.0f, std::cos(angle) * 0.42f, std::sin(angle) * 0.42f}, {0.88f, 0.12f, 0.12f}, 1);
        }
        return builder.Build("Bus Wheel Rim");
    }();
    return mesh;
}

const std::shared_ptr<engine::Mesh>& TyreMesh() {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        MeshBuilder builder;
        CylinderX(builder, Vector3::Zero, 1.0f, 0.76f, 18, 0);
        return builder.Build("Bus Tyre");
    }();
    return mesh;
}

// A wheel of kSteeringRadius lying in its own x-y plane, its axis along z: a rim of square section, three
// spokes and the hub, so its turning shows.
const std::shared_ptr<engine::Mesh>& SteeringWheelMesh() {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        MeshBuilder builder;
        constexpr int kSegments = 24;
        constexpr float kTube = 0.018f;
        const float radius = kSteeringRadius;
        const auto at = [](float angle, float distance, float z) {
            return Vector3{std::cos(angle) * distance, std::sin(angle) * distance, z};
        };
        for (int i = 0; i < kSegments; ++i) {
            const float a0 = 2.0f * engine::Mathf::PI * static_cast<float>(i) / kSegments;
            const float a1 = 2.0f * engine::Mathf::PI * static_cast<float>(i + 1) / kSegments;
            const float outer = radius + kTube;
            const float inner = radius - kTube;
            const Vector3 mid = at((a0 + a1) * 0.5f, 1.0f, 0.0f);
            const Vector3 outside[4] = {at(a0, outer, -kTube), at(a0, outer, kTube), at(a1, outer, kTube),
                                        at(a1, outer, -kTube)};
            builder.Quad(outside, mid, 0);
            const Vector3 inside[4] = {at(a0, inner, -kTube), at(a1, inner, -kTube), at(a1, inner, kTube),
                                       at(a0, inner, kTube)};
            builder.Quad(inside, mid * -1.0f, 0);
            const Vector3 front[4] = {at(a0, inner, -kTube), at(a0, outer, -kTube), at(a1, outer, -kTube),
                                      at(a1, inner, -kTube)};
            builder.Quad(front, Vector3::Back, 0);
            const Vector3 back[4] = {at(a0, inner, kTube), at(a1, inner, kTube), at(a1, outer, kTube),
                                     at(a0, outer, kTube)};
            builder.Quad(back, Vector3::Forward, 0);
        }
        builder.Box({-radius * 0.5f, -0.01f, 0.01f}, {radius, 0.045f, 0.016f}, 0);
        builder.Box({radius * 0.5f, -0.01f, 0.01f}, {radius, 0.045f, 0.016f}, 0);
        builder.Box({0.0f, -radius * 0.5f, 0.01f}, {0.05f, radius, 0.016f}, 0);
        CylinderZ(builder, {0.0f, 0.0f, 0.0f}, 0.065f, 0.05f, 16, 1);
        return builder.Build("Bus Steering Wheel");
    }();
    return mesh;
}

engine::MeshRenderer* Show(GameObject* object, std::shared_ptr<engine::Mesh> mesh,
                           std::vector<std::shared_ptr<engine::Material>> materials) {
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(std::move(mesh));
    renderer->SetSharedMaterials(std::move(materials));
    return renderer;
}

} // namespace

BusLooks* BuildBusArt(GameObject* root, const ContentSet::BusData& data, CustomizeBehaviour& customize,
                      PlayerVariables& variables) {
    const ContentSet::BusShape& shape = data.shape;
    const Layout layout = Plan(shape, data.tuning);
    const Color paint = data.asset != nullptr && !data.asset->CarPaints().empty()
                            ? data.asset->CarPaints().front().paintColor
                            : Color::White;
    std::vector<std::shared_ptr<engine::Material>> materials =
        BodyMaterials(paint, RouteText(data.asset != nullptr ? data.asset->nameOfTheCar : data.id));
    auto* looks = root->AddComponent<BusLooks>();
    looks->controller = root->GetComponent<engine::CarController>();
    looks->suspensionRestLength = data.tuning.suspensionRestLength;
    looks->gaugeTopKmh = std::max(40.0f, std::ceil(data.tuning.topSpeedKmh / 20.0f) * 20.0f + 20.0f);

    MeshBuilder builder;
    for (const float side : {-1.0f, 1.0f}) {
        Side(builder, layout, shape, side);
    }
    Ends(builder, layout);
    Extras(builder, layout, shape);
    Cabin(builder, layout, variables);
    GameObject* body = GameObject::Create("Body", &root->GetTransform());
    engine::MeshRenderer* bodyRenderer = Show(body, builder.Build("Bus Body " + data.id), materials);
    customize.body = bodyRenderer;
    customize.glassMaterialNumber = kGlass;
    customize.bodyMaterialNumber = kPaint;

    // Wheels: a rim the garage may recolour, with its tyre below it.
    auto tyre = MakeMaterial("Bus Tyre", {0.07f, 0.07f, 0.075f, 1.0f});
    auto rim = MakeMaterial("Bus Rim", {0.72f, 0.73f, 0.75f, 1.0f});
    auto hub = MakeMaterial("Bus Hub", {0.25f, 0.25f, 0.27f, 1.0f});
    for (const engine::WheelSetup& wheel : data.tuning.wheels) {
        GameObject* shown = GameObject::Create("Wheel", &root->GetTransform());
        shown->GetTransform().SetLocalPosition(wheel.position);
        shown->GetTransform().SetLocalScale(Vector3::One * wheel.radius);
        customize.wheels.emplace_back(Show(shown, RimMesh(), {rim, hub}));
        GameObject* tyreObject = GameObject::Create("Tyre", &shown->GetTransform());
        Show(tyreObject, TyreMesh(), {tyre});
        looks->wheels.push_back({&shown->GetTransform(), wheel.position, wheel.radius, 0.0f});
    }

    // Door leaves: two to a doorway, glass in a dark frame, sliding out and apart as the doors open.
    auto leafGlass = MakeMaterial("Bus Door Glass", {0.10f, 0.16f, 0.22f, 1.0f});
    const auto& trim = materials[kTrim];
    for (const Opening& doorway : layout.doors) {
        const float width = (doorway.z1 - doorway.z0) * 0.5f;
        const float bottom = kUnderside + 0.05f;
        MeshBuilder leaf;
        leaf.Box({0.0f, (bottom + doorway.top) * 0.5f, 0.0f}, {0.04f, doorway.top - bottom, width - 0.02f},
                 1);
        SideFace(leaf, 0.021f, -width * 0.5f + 0.07f, width * 0.5f - 0.07f, bottom + 0.25f,
                 doorway.top - 0.08f, Vector3::Right, 0);
        const std::shared_ptr<engine::Mesh> leafMesh = leaf.Build("Bus Door Leaf");
        for (const float half : {-1.0f, 1.0f}) {
            GameObject* object = GameObject::Create("Door Leaf", &root->GetTransform());
            const Vector3 closed{kHalfWidth + 0.02f, 0.0f,
                                 (doorway.z0 + doorway.z1) * 0.5f + half * width * 0.5f};
            object->GetTransform().SetLocalPosition(closed);
            Show(object, leafMesh, {leafGlass, trim});
            looks->doorLeaves.push_back(
                {&object->GetTransform(), closed, {0.12f, 0.0f, half * (width - 0.04f)}});
        }
    }
    looks->doors = variables.doorAnimation;
    looks->openClip = variables.openAnimation;
    looks->closeClip = variables.closeAnimation;

    // Brake lamps apart from the body, so lighting them changes one small material.
    MeshBuilder lamps;
    for (const float side : {-1.0f, 1.0f}) {
        BoxBetween(lamps, {side * (kHalfWidth - 0.18f) - 0.14f, 0.82f, layout.rear - 0.03f},
                   {side * (kHalfWidth - 0.18f) + 0.14f, 1.18f, layout.rear + 0.01f}, 0);
    }
    GameObject* brake = GameObject::Create("Brake Lamps", &root->GetTransform());
    looks->brakeLamps = Show(brake, lamps.Build("Bus Brake Lamps"),
                             {MakeMaterial("Bus Brake Lamp", {0.45f, 0.04f, 0.03f, 1.0f})});
    looks->brakeLamps->SetCastsShadows(false);

    // The speed gauge, a generated dial tilted to face the driver, and its needle turning on the dial's axis.
    const engine::Transform* driverSeat = variables.placeForDriverToSit.placeToSit.Get();
    const float driverX = driverSeat != nullptr ? driverSeat->LocalPosition().x : -0.7f;
    GameObject* gauge = GameObject::Create("Speed Gauge", &root->GetTransform());
    gauge->GetTransform().SetLocalPose(GaugeCentre(layout.front, driverX),
                                       engine::Quaternion::Euler(kGaugeTilt, 0.0f, 0.0f));
    MeshBuilder face;
    const float r = kGaugeRadius;
    // Listed from the driver's side, left to right and bottom to top, so the dial's image reads unmirrored.
    const Vector3 corners[4] = {{-r, -r, 0.0f}, {-r, r, 0.0f}, {r, r, 0.0f}, {r, -r, 0.0f}};
    face.Quad(corners, Vector3::Back, 0);
    auto dial = MakeMaterial("Bus Gauge Dial", Color::White, {0.12f, 0.12f, 0.12f, 1.0f});
    dial->SetMainTexture(GaugeDial(looks->gaugeTopKmh));
    Show(gauge, face.Build("Bus Gauge Dial"), {dial})->SetCastsShadows(false);
    GameObject* needle = GameObject::Create("Speed Needle", &gauge->GetTransform());
    needle->GetTransform().SetLocalPosition({0.0f, 0.0f, -0.004f});
    MeshBuilder pointer;
    pointer.Box({0.0f, r * 0.36f, 0.0f}, {0.006f, r * 0.9f, 0.003f}, 0);
    pointer.Box({0.0f, 0.0f, -0.001f}, {0.018f, 0.018f, 0.004f}, 0);
    Show(needle, pointer.Build("Bus Speed Needle"),
         {MakeMaterial("Bus Needle", {0.95f, 0.15f, 0.05f, 1.0f}, {0.7f, 0.08f, 0.02f, 1.0f})})
        ->SetCastsShadows(false);
    looks->needle = &needle->GetTransform();

    // The steering wheel on its own, so it turns with the steering.
    GameObject* steering = GameObject::Create("Steering Wheel", &root->GetTransform());
    looks->steeringRest = engine::Quaternion::Euler(kSteeringTilt, 0.0f, 0.0f);
    steering->GetTransform().SetLocalPose(SteeringHub(layout.front, driverX), looks->steeringRest);
    Show(steering, SteeringWheelMesh(),
         {MakeMaterial("Bus Steering Wheel", {0.07f, 0.07f, 0.08f, 1.0f}),
          MakeMaterial("Bus Steering Hub", {0.35f, 0.36f, 0.38f, 1.0f})});
    looks->steeringWheel = &steering->GetTransform();
    return looks;
}

} // namespace kestrova::art
