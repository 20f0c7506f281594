/** @file SignalArt.cpp */
#include "app/art/SignalArt.h"

#include <string>

#include "app/art/ArtMesh.h"
#include "app/art/ArtPalette.h"
#include "app/art/CityTextures.h"
#include "engine/math/Quaternion.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace kestrova::art {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Kind = CityTextures::Kind;

// Builds junction lights, crossing lights and barrier gates from simple shapes and hangs them on
// objects the caller supplies. Still shapes are gathered in an ArtMesh, with a colour slot chosen
// before they are added, and the palette gets the finished mesh together with its colour list. Lit
// lamps are child objects instead, sharing two lens meshes built once in the constructor.
// RoadLight runs Head twice into one Lamps, while CrossingLight places its own pair. Both return
// the renderers for the caller to switch.
const Color SignalArt::kRedLamp{1.0f, 0.08f, 0.04f, 1.0f};
const Color SignalArt::kAmberLamp{1.0f, 0.62f, 0.05f, 1.0f};
const Color SignalArt::kGreenLamp{0.05f, 1.0f, 0.22f, 1.0f};
const Color SignalArt::kDarkGlass{0.16f, 0.16f, 0.17f, 1.0f};

namespace {

constexpr float kLensRadius = 0.13f;
const Color kPole{0.28f, 0.29f, 0.30f, 1.0f};
const Color kHousing{0.08f, 0.08f, 0.09f, 1.0f};
// Still parts of a post: pole and housing, glass, the sign's white and its red.
enum Slot { kPoleSlot, kHousingSlot, kGlassSlot, kWhiteSlot, kRedSlot };
// Indexed by Slot, so the two must keep the same order. Constants in one file initialise from top
// to bottom, so this list has to stay below the colours it copies.
const std::vector<Color> kPostColors{
    kPole, kHousing, SignalArt::kDarkGlass, {0.96f, 0.96f, 0.96f, 1.0f}, {0.80f, 0.08f, 0.08f, 1.0f}};

// A lamp's face toward +x, at `at`.
void Lens(ArtMesh& mesh, const Vector3& at, float radius) {
    mesh.Disc(at, Vector3::Right, radius, 10, CityTextures::BandOf(Kind::Plain));
}

} // namespace

// Both lenses are built around the origin, so one mesh serves many lamps and the object's position
// places it. Each is 1 cm wider than the glass it covers (0.14 over 0.13, and 0.15 over the
// crossing's 0.14), so no dark rim shows around a lit lamp.
SignalArt::SignalArt(ArtPalette& palette) : palette_(palette) {
    ArtMesh lens;
    Lens(lens, {}, kLensRadius + 0.01f);
    lens_ = lens.Build("Lit lamp");
    ArtMesh flat;
    Lens(flat, {}, kLensRadius + 0.02f);
    flatLens_ = flat.Build("Lit crossing lamp");
}

// Appends to `lamps` rather than replacing its contents, so repeated calls collect several heads
// in call order.
void SignalArt::Head(GameObject* post, const Vector3& at, Lamps& lamps) const {
    ArtMesh mesh;
    // Offsets from the head's centre, which is the middle lamp: 0.33, 0 and -0.33. This lets the
    // same spacing serve a head at any height.
    const float tops[3] = {kTopLamp - kMiddleLamp, 0.0f, kBottomLamp - kMiddleLamp};
    const Band plain = CityTextures::BandOf(Kind::Plain);
    mesh.Slot(kHousingSlot).Box(at, {0.28f, 1.05f, 0.40f}, plain);
    // The back plate that frames the head against the sky, white edged: a face toward the traffic.
    const Vector3 plate = at + Vector3{-0.15f, 0.0f, 0.0f};
    const Vector3 rim[4] = {plate + Vector3{0.0f, -0.65f, -0.31f}, plate + Vector3{0.0f, 0.65f, -0.31f},
                            plate + Vector3{0.0f, 0.65f, 0.31f}, plate + Vector3{0.0f, -0.65f, 0.31f}};
    mesh.Slot(kWhiteSlot).Flat(rim, Vector3::Right, plain);
    // The dark face sits 1 cm in front of the white one and is 5 cm smaller on every side, which
    // leaves the white border.
    const Vector3 inner = plate + Vector3{0.01f, 0.0f, 0.0f};
    const Vector3 back[4] = {inner + Vector3{0.0f, -0.6f, -0.26f}, inner + Vector3{0.0f, 0.6f, -0.26f},
                             inner + Vector3{0.0f, 0.6f, 0.26f}, inner + Vector3{0.0f, -0.6f, 0.26f}};
    mesh.Slot(kHousingSlot).Flat(back, Vector3::Right, plain);
    for (const float dy : tops) {
        // The housing's front is at 0.14, so the glass at 0.145 clears it by 5 mm and the lit lens
        // at 0.155 clears the glass by another centimetre. Equal depths would flicker.
        const Vector3 lamp = at + Vector3{0.145f, dy, 0.0f};
        mesh.Slot(kGlassSlot);
        Lens(mesh, lamp, kLensRadius);
        // A hood over each lamp keeps the sun off it.
        const Vector3 hood = lamp + Vector3{0.0f, kLensRadius + 0.03f, 0.0f};
        const Vector3 roof[4] = {hood + Vector3{0.0f, 0.0f, -0.16f}, hood + Vector3{0.0f, 0.0f, 0.16f},
                                 hood + Vector3{0.17f, -0.04f, 0.16f}, hood + Vector3{0.17f, -0.04f, -0.16f}};
        mesh.Slot(kHousingSlot).Flat(roof, Vector3::Up, plain);
    }
    palette_.Part(post, "Head", mesh.Build("Light head"), kPostColors, true);

    const auto lit = [&](const char* name, float dy, const Color& color) {
        GameObject* object = GameObject::Create(name, &post->GetTransform());
        object->GetTransform().SetLocalPosition(at + Vector3{0.155f, dy, 0.0f});
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->SetMesh(lens_);
        renderer->SetSharedMaterial(palette_.Lamp(color));
        return renderer;
    };
    // The middle lamp has glass only. Red takes the top offset and green the bottom one.
    lamps.red.push_back(lit("Red", tops[0], kRedLamp));
    lamps.green.push_back(lit("Green", tops[2], kGreenLamp));
}

SignalArt::Lamps SignalArt::RoadLight(GameObject* post, float reach) const {
    Lamps lamps;
    ArtMesh pole;
    const Band plain = CityTextures::BandOf(Kind::Plain);
    pole.Slot(kPoleSlot).Cylinder({}, 0.11f, 5.9f, 6, plain).Cylinder({}, 0.2f, 0.35f, 6, plain, 0.12f);
    // The arm out over the lane.
    pole.Box({0.0f, 5.75f, -reach * 0.5f}, {0.12f, 0.12f, reach}, plain);
    palette_.Part(post, "Pole", pole.Build("Light pole"), kPostColors, true);
    // With its centre 0.25 out, the housing's back lies at 0.11, just touching the pole's surface.
    // This head goes first, so index 0 in both lists is the roadside one.
    Head(post, {0.25f, kMiddleLamp, 0.0f}, lamps);
    // Half a metre in from the arm's tip: a reach of 4 puts the head at z = -3.5.
    Head(post, {0.0f, 5.05f, -reach + 0.5f}, lamps);
    return lamps;
}

std::vector<engine::MeshRenderer*> SignalArt::CrossingLight(GameObject* post) const {
    ArtMesh mesh;
    const Band plain = CityTextures::BandOf(Kind::Plain);
    mesh.Slot(kPoleSlot).Cylinder({}, 0.09f, 3.9f, 6, plain);
    // The cross: two boards, white with a red edge.
    for (const float tilt : {35.0f, -35.0f}) {
        const Quaternion turn = Quaternion::Euler(tilt, 0.0f, 0.0f);
        mesh.Slot(kRedSlot).Box({0.05f, 3.45f, 0.0f}, {0.04f, 0.30f, 1.55f}, plain, turn);
        // The white board's front is at 0.085 against the red's 0.07, and it is 8 cm narrower and
        // 10 cm shorter, so red shows as an edge all round.
        mesh.Slot(kWhiteSlot).Box({0.075f, 3.45f, 0.0f}, {0.02f, 0.22f, 1.45f}, plain, turn);
    }
    // The lamps' bar, and a lamp under a hood at each end.
    mesh.Slot(kHousingSlot).Box({0.05f, 2.75f, 0.0f}, {0.10f, 0.34f, 1.15f}, plain);
    for (const float side : {-0.42f, 0.42f}) {
        mesh.Slot(kGlassSlot);
        Lens(mesh, {0.105f, 2.75f, side}, kLensRadius + 0.01f);
    }
    palette_.Part(post, "Crossing post", mesh.Build("Crossing post"), kPostColors, true);
    std::vector<engine::MeshRenderer*> lamps;
    // The negative side comes first, which gives the left, right order callers receive.
    for (const float side : {-0.42f, 0.42f}) {
        GameObject* object =
            GameObject::Create(side < 0.0f ? "Lamp left" : "Lamp right", &post->GetTransform());
        object->GetTransform().SetLocalPosition({0.115f, 2.75f, side});
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->SetMesh(flatLens_);
        renderer->SetSharedMaterial(palette_.Lamp(kRedLamp));
        lamps.push_back(renderer);
    }
    return lamps;
}

void SignalArt::Gate(GameObject* gate, GameObject* bar, float reach) const {
    const Band plain = CityTextures::BandOf(Kind::Plain);
    ArtMesh post;
    // Slots 0 and 1 here index the colour list passed with this mesh, not the Slot enum.
    post.Slot(0).Box({0.0f, 0.55f, 0.0f}, {0.45f, 1.1f, 0.45f}, plain);
    post.Slot(1).Box({0.0f, 1.12f, 0.0f}, {0.5f, 0.06f, 0.5f}, plain);
    palette_.Show(gate, post.Build("Gate post"), {{0.92f, 0.92f, 0.90f, 1.0f}, {0.30f, 0.30f, 0.32f, 1.0f}},
                  true);

    // The boom runs along the bar's -x; its stripes along it, red and white, painted into the atlas.
    ArtMesh boom;
    const Band stripes = CityTextures::BandOf(Kind::Stripes, 1.2f);
    const float h = 0.07f;
    const Vector3 faces[4] = {Vector3::Up, Vector3::Down, Vector3::Forward, Vector3::Back};
    for (const Vector3& n : faces) {
        // The four normals are perpendicular to Right, so the cross product is never zero. An end
        // face along x would give a zero vector here.
        const Vector3 across = Vector3::Cross(n, Vector3::Right).Normalized();
        const Vector3 base = n * h;
        const Vector3 corners[4] = {base + across * h, base + across * h + Vector3{-reach, 0.0f, 0.0f},
                                    base - across * h + Vector3{-reach, 0.0f, 0.0f}, base - across * h};
        // u counts stripe periods along the boom, so stripes keep their size at any reach: with a
        // period of 1.2, a reach of 6 runs u from 0 to 5. v stays inside the band's own strip of
        // the atlas.
        const engine::Vector2 uvs[4] = {{0.0f, stripes.v0},
                                        {reach / stripes.period, stripes.v0},
                                        {reach / stripes.period, stripes.v1},
                                        {0.0f, stripes.v1}};
        boom.Slot(0).Quad(corners, n, uvs);
    }
    // A block on the far side of the bar's origin from the boom, spanning x from 0.10 to 0.80.
    boom.Slot(1).Box({0.45f, 0.0f, 0.0f}, {0.7f, 0.3f, 0.25f}, plain);
    // Passed false where the still posts pass true, because the gate swings this part.
    palette_.Part(bar, "Boom", boom.Build("Gate boom"), {Color::White, {0.25f, 0.25f, 0.27f, 1.0f}}, false);
}

} // namespace kestrova::art
