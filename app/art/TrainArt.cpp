/** @file TrainArt.cpp */
#include "app/art/TrainArt.h"

#include "app/art/ArtMesh.h"
#include "app/art/CityTextures.h"
#include "engine/math/Quaternion.h"
#include "engine/media/Mesh.h"

namespace kestrova::art {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;
using Band = art::Band;
using Tex = CityTextures::Kind;

namespace {

// Builds the meshes of the train's vehicles from boxes, walls and cylinders, sized from the box
// they must fill. Mesh picks the builder for a kind; each builder sets its vehicle on Bogies first
// and then adds the body, with y = 0 at the wheels' foot and z = 0 at mid-length. A chosen slot
// stays in force until the next is chosen, so moving a line can change its colour. Colors lists
// its colours in this enum's order, and the two must be changed together.
enum Slot { kBody, kUnder, kGlass, kStripe, kRoof, kLights };

// Two bogies of two axles under a body of `length`, their wheels on the rails.
void Bogies(ArtMesh& mesh, float length, float lift) {
    const Band plain = CityTextures::BandOf(Tex::Plain);
    mesh.Slot(kUnder);
    for (const float end : {-1.0f, 1.0f}) {
        // Each bogie's centre is 2.6 in from the end: a length of 20 puts them at -7.4 and 7.4,
        // with axles 0.9 either side of that.
        const float z = end * (length * 0.5f - 2.6f);
        mesh.Box({0.0f, lift * 0.55f, z}, {2.2f, 0.35f, 3.0f}, plain);
        for (const float axle : {-0.9f, 0.9f}) {
            for (const float side : {-0.75f, 0.75f}) {
                // A cylinder grows along its own y, which this turn lays along +x. Starting 0.06
                // short of the side centres the 0.12 wide wheel on it, and a centre height equal
                // to the radius rests the wheel on y = 0.
                mesh.SetFrame({side - 0.06f, 0.45f, z + axle}, Quaternion::Euler(0.0f, 0.0f, -90.0f));
                mesh.Cylinder({}, 0.45f, 0.12f, 10, plain);
                mesh.ResetFrame();
            }
        }
    }
}

void Coach(ArtMesh& mesh, const Vector3& size, float lift) {
    const Band plain = CityTextures::BandOf(Tex::Plain);
    const float hx = size.x * 0.5f;
    const float hz = size.z * 0.5f;
    const float floor = lift + 0.1f;
    // The 0.35 left above is exactly the roof: its lower step rises to top + 0.24 and its upper
    // one to top + 0.35, which is size.y.
    const float top = size.y - 0.35f;
    Bogies(mesh, size.z, lift);
    mesh.Slot(kUnder).Box({0.0f, floor - 0.15f, 0.0f}, {size.x - 0.3f, 0.3f, size.z - 0.4f}, plain);
    // The sides: a skirt, a row of windows, a band above them.
    const float windowsFrom = floor + 1.0f;
    // The wall above the windows takes what remains up to top, so size.y must exceed lift + 2.45
    // for it to have a height.
    const float windowsTo = floor + 2.0f;
    for (const float side : {-1.0f, 1.0f}) {
        const Vector3 a{hx * side, 0.0f, -hz};
        const Vector3 b{hx * side, 0.0f, hz};
        // Both sides run from -z to +z, so the outward direction has to be given for each wall to
        // face away from the coach.
        const Vector3 out{side, 0.0f, 0.0f};
        mesh.Slot(kBody).Wall(a + Vector3::Up * floor, b + Vector3::Up * floor, windowsFrom - floor, plain,
                              out);
        mesh.Slot(kGlass).Wall(a + Vector3::Up * windowsFrom, b + Vector3::Up * windowsFrom,
                               windowsTo - windowsFrom, CityTextures::BandOf(Tex::Offices, 3.0f), out);
        mesh.Slot(kBody).Wall(a + Vector3::Up * windowsTo, b + Vector3::Up * windowsTo, top - windowsTo,
                              plain, out);
        // Half of the 0.03 thickness stands out from the wall. The doors below are 0.04 thick and
        // so stand out further, covering the stripe where they cross it.
        mesh.Slot(kStripe).Box({hx * side, windowsFrom - 0.12f, 0.0f}, {0.03f, 0.12f, size.z - 0.2f}, plain);
        // Doors near each end.
        for (const float end : {-1.0f, 1.0f}) {
            mesh.Slot(kUnder).Box({hx * side, floor + 0.95f, end * (hz - 1.6f)}, {0.04f, 1.9f, 1.1f}, plain);
        }
    }
    // The ends, with a gangway, and a rounded roof: two steps narrowing.
    for (const float end : {-1.0f, 1.0f}) {
        mesh.Slot(kBody).Box({0.0f, (floor + top) * 0.5f, end * (hz - 0.02f)}, {size.x, top - floor, 0.04f},
                             plain);
        mesh.Slot(kUnder).Box({0.0f, floor + 1.1f, end * (hz - 0.1f)}, {1.2f, 2.1f, 0.2f}, plain);
    }
    mesh.Slot(kRoof).Box({0.0f, top + 0.12f, 0.0f}, {size.x - 0.2f, 0.24f, size.z - 0.1f}, plain);
    mesh.Box({0.0f, top + 0.29f, 0.0f}, {size.x - 1.0f, 0.12f, size.z - 0.3f}, plain);
}

// The tank is 0.9 of the width across and its bottom lies at lift + 0.3, just over the frame,
// whose top is at lift + 0.25. The dome starts 0.1 inside the tank so that no gap shows, and its
// height is cut to end no higher than size.y.
void Tanker(ArtMesh& mesh, const Vector3& size, float lift) {
    const Band plain = CityTextures::BandOf(Tex::Plain);
    Bogies(mesh, size.z, lift);
    mesh.Slot(kUnder).Box({0.0f, lift + 0.1f, 0.0f}, {size.x - 0.2f, 0.3f, size.z - 0.2f}, plain);
    const float radius = size.x * 0.45f;
    const float axis = lift + 0.3f + radius;
    mesh.Slot(kBody);
    // The quarter turn about x lays the cylinder along +z, so it starts at the rear. With a length
    // of 12 it runs from -5.6 to 5.6, leaving 0.4 of frame at each end.
    mesh.SetFrame({0.0f, axis, -size.z * 0.5f + 0.4f}, Quaternion::Euler(90.0f, 0.0f, 0.0f));
    mesh.Cylinder({}, radius, size.z - 0.8f, 14, plain);
    mesh.ResetFrame();
    // Slightly wider than the tank, 2.02 radii against 2, so only a thin strip shows on each flank
    // and the rest is hidden inside.
    mesh.Slot(kStripe).Box({0.0f, axis, 0.0f}, {radius * 2.02f, 0.25f, size.z - 1.2f}, plain);
    // The filler dome on top, and a walkway.
    mesh.Slot(kUnder).Cylinder({0.0f, axis + radius - 0.1f, 0.0f}, 0.45f,
                               std::min(0.4f, size.y - axis - radius + 0.1f), 10, plain);
}

void Locomotive(ArtMesh& mesh, const Vector3& size, float lift) {
    const Band plain = CityTextures::BandOf(Tex::Plain);
    const float hx = size.x * 0.5f;
    const float hz = size.z * 0.5f;
    const float floor = lift + 0.1f;
    // The roof slab takes 0.24 of the 0.3 left above and the fans on it 0.06, so the fans end at
    // size.y.
    const float top = size.y - 0.3f;
    Bogies(mesh, size.z, lift);
    mesh.Slot(kUnder).Box({0.0f, floor - 0.15f, 0.0f}, {size.x - 0.3f, 0.3f, size.z - 0.3f}, plain);
    // The body behind the cab, with louvres along its sides.
    const float cabFrom = hz - 3.2f;
    // Fills the space from the rear to the cab. For a length of 16, cabFrom is 4.8, so the box is
    // centred at -1.6 and 12.8 long, from -8 to 4.8.
    mesh.Slot(kBody).Box({0.0f, (floor + top) * 0.5f, (cabFrom - hz) * 0.5f},
                         {size.x, top - floor, cabFrom + hz}, plain);
    for (const float side : {-1.0f, 1.0f}) {
        mesh.Slot(kUnder);
        // The spacing is fixed, not scaled: the last louvre ends 9.3 from the rear. The body is
        // size.z - 3.2 long, so a locomotive shorter than 12.5 would have louvres running into the
        // cab.
        for (int i = 0; i < 4; ++i) {
            mesh.Box({hx * side, floor + 1.9f, -hz + 2.0f + 2.2f * static_cast<float>(i)},
                     {0.04f, 0.9f, 1.4f}, plain);
        }
        mesh.Slot(kStripe).Box({hx * side, floor + 0.7f, 0.0f}, {0.04f, 0.25f, size.z - 0.2f}, plain);
    }
    // The cab: a box with the windscreen and side windows, a sloped nose under them.
    mesh.Slot(kBody).Box({0.0f, (floor + top) * 0.5f, cabFrom + 1.1f}, {size.x, top - floor, 2.2f}, plain);
    // One box through the whole cab makes both side windows: it is 0.04 wider than the body, so
    // 0.02 of glass shows on each side.
    mesh.Slot(kGlass).Box({0.0f, floor + 2.3f, cabFrom + 1.1f}, {size.x + 0.04f, 0.9f, 1.6f}, plain);
    mesh.Box({0.0f, floor + 2.3f, cabFrom + 2.21f}, {size.x - 0.5f, 0.9f, 0.04f}, plain);
    mesh.Slot(kStripe).Box({0.0f, floor + 0.9f, hz - 0.45f}, {size.x, 1.6f, 0.9f}, plain);
    mesh.Slot(kBody).Box({0.0f, floor + 2.4f, hz - 0.5f}, {size.x - 0.1f, 1.2f, 0.8f}, plain,
                         Quaternion::Euler(-20.0f, 0.0f, 0.0f));
    // Headlights in the nose.
    mesh.Slot(kLights);
    for (const float side : {-0.8f, 0.8f}) {
        mesh.Box({side, floor + 1.2f, hz - 0.02f}, {0.3f, 0.2f, 0.06f}, plain);
    }
    mesh.Box({0.0f, top - 0.2f, hz - 0.9f}, {0.3f, 0.2f, 0.06f}, plain);
    // The roof with its fans and horn.
    mesh.Slot(kRoof).Box({0.0f, top + 0.12f, 0.0f}, {size.x - 0.3f, 0.24f, size.z - 0.2f}, plain);
    for (int i = 0; i < 2; ++i) {
        mesh.Cylinder({0.0f, top + 0.24f, -hz + 3.0f + 3.0f * static_cast<float>(i)}, 0.6f, 0.06f, 12, plain);
    }
}

} // namespace

std::shared_ptr<engine::Mesh> TrainArt::Mesh(Kind kind, const Vector3& size, float lift) {
    ArtMesh mesh;
    // Selects the highest slot before anything is drawn, because coaches and tankers put nothing
    // in kLights while Colors returns six entries for every kind. The builders then start from
    // kBody.
    mesh.Slot(kLights).Slot(kBody);
    switch (kind) {
    case Kind::Locomotive:
        Locomotive(mesh, size, lift);
        break;
    case Kind::Coach:
        Coach(mesh, size, lift);
        break;
    case Kind::Tanker:
        Tanker(mesh, size, lift);
        break;
    }
    return mesh.Build(kind == Kind::Locomotive ? "Locomotive"
                                               : (kind == Kind::Coach ? "Coach" : "Tank wagon"));
}

std::vector<Color> TrainArt::Colors(Kind kind, const Color& body) {
    const Color under{0.18f, 0.18f, 0.19f, 1.0f};
    const Color glass{0.55f, 0.62f, 0.70f, 1.0f};
    const Color roof{0.45f, 0.46f, 0.48f, 1.0f};
    const Color lights{1.0f, 0.96f, 0.80f, 1.0f};
    // Only the stripe depends on the kind: yellow on a locomotive, near white on the others.
    const Color stripe =
        kind == Kind::Locomotive ? Color{0.98f, 0.82f, 0.10f, 1.0f} : Color{0.95f, 0.95f, 0.92f, 1.0f};
    return {body, under, glass, stripe, roof, lights};
}

} // namespace kestrova::art
