/** @file StopArt.cpp */
#include "app/art/StopArt.h"

#include <cctype>
#include <vector>

#include "app/art/ArtMesh.h"
#include "app/art/ArtPalette.h"
#include "app/art/CityTextures.h"
#include "engine/math/Quaternion.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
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

enum Slot { kYellow, kFrame, kGlass, kRoof, kSeat, kPoster, kSignBlue, kSignWhite };
const std::vector<Color> kStopColors{{0.98f, 0.80f, 0.12f, 1.0f}, {0.32f, 0.34f, 0.36f, 1.0f},
                                     {0.62f, 0.76f, 0.82f, 1.0f}, {0.22f, 0.40f, 0.62f, 1.0f},
                                     {0.55f, 0.36f, 0.22f, 1.0f}, {0.95f, 0.55f, 0.20f, 1.0f},
                                     {0.10f, 0.30f, 0.65f, 1.0f}, {0.97f, 0.97f, 0.97f, 1.0f}};

constexpr float kPaint = 0.045f;
// The kerb's line in the stop's space, and the shelter's place on the pavement behind it.
constexpr float kKerb = 2.5f;
constexpr float kShelterFront = 5.6f;
constexpr float kShelterBack = 7.9f;
constexpr float kShelterHalfLength = 2.6f;
constexpr float kShelterHeight = 2.5f;

void Line(ArtMesh& mesh, float x0, float z0, float x1, float z1) {
    const Vector3 corners[4] = {{x0, kPaint, z0}, {x1, kPaint, z0}, {x1, kPaint, z1}, {x0, kPaint, z1}};
    mesh.Flat(corners, Vector3::Up, CityTextures::BandOf(Kind::Plain));
}

engine::TextMesh* Text(GameObject* parent, const std::string& name, const std::string& text,
                       const Vector3& at, const Quaternion& rotation, float size, const Color& color) {
    GameObject* object = GameObject::Create(name, &parent->GetTransform());
    object->GetTransform().SetLocalPosition(at);
    object->GetTransform().SetLocalRotation(rotation);
    auto* mesh = object->AddComponent<engine::TextMesh>();
    mesh->SetText(text);
    mesh->SetCharacterSize(size);
    mesh->SetColor(color);
    mesh->SetAnchor(engine::TextAnchor::MiddleCenter);
    return mesh;
}

} // namespace

std::string StopArt::DisplayName(const std::string& id) {
    std::string out;
    bool start = true;
    for (const char c : id) {
        if (c == '_' || c == '-' || c == ' ') {
            if (!out.empty() && out.back() != ' ') {
                out.push_back(' ');
            }
            start = true;
            continue;
        }
        out.push_back(start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
        start = false;
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

void StopArt::Stop(GameObject* spot, const CityNetwork::Stop& stop) const {
    const Band plain = CityTextures::BandOf(Kind::Plain);
    ArtMesh mesh;
    // The bay: a yellow frame on the road from the lane's edge to the kerb, longer than any bus.
    mesh.Slot(kYellow);
    constexpr float kIn = -1.7f;
    constexpr float kHalf = 8.5f;
    constexpr float kW = 0.18f;
    Line(mesh, kIn, -kHalf, kIn + kW, kHalf);
    Line(mesh, kIn, -kHalf, kKerb - 0.1f, -kHalf + kW);
    Line(mesh, kIn, kHalf - kW, kKerb - 0.1f, kHalf);
    // The bay's zig-zag along its inner line, as bus stops are marked.
    for (float z = -kHalf + 1.0f; z + 1.0f <= kHalf - 1.0f; z += 2.0f) {
        const Vector3 corners[4] = {{kIn + kW, kPaint, z},
                                    {kIn + kW, kPaint, z + 0.2f},
                                    {kIn + 0.9f, kPaint, z + 1.2f},
                                    {kIn + 0.9f, kPaint, z + 1.0f}};
        mesh.Flat(corners, Vector3::Up, plain);
    }

    // The shelter: a frame of posts, glass at the back and the ends, a roof, a bench and a poster.
    mesh.Slot(kFrame);
    for (const float x : {kShelterFront, kShelterBack}) {
        for (const float z : {-kShelterHalfLength, kShelterHalfLength}) {
            mesh.Box({x, kShelterHeight * 0.5f, z}, {0.08f, kShelterHeight, 0.08f}, plain);
        }
    }
    mesh.Slot(kGlass).Box({kShelterBack, 1.35f, 0.0f}, {0.04f, 2.0f, 2.0f * kShelterHalfLength - 0.1f},
                          plain);
    for (const float z : {-kShelterHalfLength, kShelterHalfLength}) {
        mesh.Box({(kShelterFront + kShelterBack) * 0.5f + 0.5f, 1.35f, z},
                 {kShelterBack - kShelterFront - 1.0f, 2.0f, 0.04f}, plain);
    }
    mesh.Slot(kRoof).Box({(kShelterFront + kShelterBack) * 0.5f, kShelterHeight + 0.06f, 0.0f},
                         {kShelterBack - kShelterFront + 0.5f, 0.12f, 2.0f * kShelterHalfLength + 0.4f},
                         plain);
    mesh.Slot(kSeat).Box({kShelterBack - 0.3f, 0.45f, 0.0f}, {0.45f, 0.06f, 3.2f}, plain);
    mesh.Box({kShelterBack - 0.08f, 0.7f, 0.0f}, {0.06f, 0.4f, 3.2f}, plain);
    mesh.Slot(kFrame).Box({kShelterBack - 0.3f, 0.22f, -1.4f}, {0.4f, 0.44f, 0.06f}, plain);
    mesh.Box({kShelterBack - 0.3f, 0.22f, 1.4f}, {0.4f, 0.44f, 0.06f}, plain);
    // A name board along the roof's front edge, toward the road.
    mesh.Slot(kSignBlue).Box({kShelterFront - 0.06f, kShelterHeight + 0.38f, 0.0f},
                             {0.06f, 0.52f, 2.0f * kShelterHalfLength}, plain);
    // A lit poster at the end the bus comes from.
    mesh.Slot(kPoster).Box({(kShelterFront + kShelterBack) * 0.5f + 0.5f, 1.3f, -kShelterHalfLength - 0.03f},
                           {1.0f, 1.5f, 0.03f}, plain);

    // The sign at the kerb ahead of the bay: a pole, the round bus sign and a plate with the stop's name.
    constexpr float kSignX = kKerb + 0.6f;
    constexpr float kSignZ = kHalf - 0.5f;
    constexpr float kPoleOut = 0.89f;
    // The pole at the plate's end toward the pavement, the round sign on top of it.
    mesh.Slot(kFrame).Box({kSignX + kPoleOut, 1.62f, kSignZ - 0.04f}, {0.08f, 3.24f, 0.08f}, plain);
    mesh.Slot(kSignBlue).Disc({kSignX + kPoleOut, 2.95f, kSignZ - 0.09f}, Vector3::Back, 0.36f, 12, plain);
    mesh.Disc({kSignX + kPoleOut, 2.95f, kSignZ + 0.01f}, Vector3::Forward, 0.36f, 12, plain);
    mesh.Box({kSignX, 2.2f, kSignZ - 0.04f}, {1.7f, 0.5f, 0.04f}, plain);
    mesh.Slot(kSignWhite).Box({kSignX, 2.2f, kSignZ - 0.035f}, {1.62f, 0.42f, 0.045f}, plain);
    mesh.Slot(kSignBlue).Box({kSignX, 2.2f, kSignZ - 0.03f}, {1.54f, 0.34f, 0.05f}, plain);
    palette_.Part(spot, "Shelter", mesh.Build("Stop " + stop.id), kStopColors, true);

    const std::string name = DisplayName(stop.id);
    // Texts read from their -z side: the sign toward the bus coming to the stop, the roof's edge toward the
    // road, the bay's word up from the road.
    // The sign's plate and disc carry their words on both faces: toward the bus coming in, and toward one
    // leaving or waiting at the stop.
    const float signSize =
        0.22f * std::min(1.0f, 12.0f / static_cast<float>(std::max<std::size_t>(1, name.size())));
    for (const float face : {-1.0f, 1.0f}) {
        const Quaternion turn = Quaternion::Euler(0.0f, face < 0.0f ? 0.0f : 180.0f, 0.0f);
        Text(spot, "Sign name", name, {kSignX, 2.2f, face < 0.0f ? kSignZ - 0.07f : kSignZ + 0.005f}, turn,
             signSize, Color::White);
        // On the disc's own faces, just off each, where the pole holds it.
        Text(spot, "Sign bus", "BUS",
             {kSignX + kPoleOut, 2.95f, face < 0.0f ? kSignZ - 0.1f : kSignZ + 0.02f}, turn, 0.28f,
             Color::White);
    }
    Text(spot, "Shelter name", name, {kShelterFront - 0.1f, kShelterHeight + 0.38f, 0.0f},
         Quaternion::Euler(0.0f, 90.0f, 0.0f),
         0.3f * std::min(1.0f, 14.0f / static_cast<float>(std::max<std::size_t>(1, name.size()))),
         Color::White);
    Text(spot, "Bay word", "BUS STOP", {0.4f, kPaint + 0.005f, 2.0f},
         Quaternion::LookRotation(Vector3::Down, Vector3::Forward), 0.7f, kStopColors[kYellow]);
}

void StopArt::DockingMarker(GameObject* zone, const CityNetwork::Box& box) {
    // Shared by every marker of every level: they differ only in size, which their object's scale gives.
    static const std::shared_ptr<engine::Material> glow = [] {
        auto material = engine::Material::Create("Docking marker");
        material->SetMainColor({0.25f, 1.0f, 0.45f, 0.35f});
        material->SetColor(ArtPalette::kEmission, {0.15f, 0.6f, 0.25f, 1.0f});
        return material;
    }();
    static const std::shared_ptr<engine::Material> floor = [] {
        auto material = engine::Material::Create("Docking marker floor");
        material->SetMainColor({0.35f, 1.0f, 0.5f, 1.0f});
        material->SetColor(ArtPalette::kEmission, {0.3f, 0.9f, 0.45f, 1.0f});
        return material;
    }();
    static const std::shared_ptr<engine::Mesh> cube = [] {
        ArtMesh mesh;
        mesh.Box({}, {1.0f, 1.0f, 1.0f}, CityTextures::BandOf(Kind::Plain));
        return mesh.Build("Docking marker");
    }();
    static const std::shared_ptr<engine::Mesh> frame = [] {
        // A square outline one unit across, on the zone's floor.
        ArtMesh mesh;
        const float w = 0.12f;
        const Band plain = CityTextures::BandOf(Kind::Plain);
        const auto bar = [&](float x0, float z0, float x1, float z1) {
            const Vector3 corners[4] = {{x0, 0.0f, z0}, {x1, 0.0f, z0}, {x1, 0.0f, z1}, {x0, 0.0f, z1}};
            mesh.Flat(corners, Vector3::Up, plain);
        };
        bar(-0.5f, -0.5f, 0.5f, -0.5f + w);
        bar(-0.5f, 0.5f - w, 0.5f, 0.5f);
        bar(-0.5f, -0.5f, -0.5f + w, 0.5f);
        bar(0.5f - w, -0.5f, 0.5f, 0.5f);
        return mesh.Build("Docking marker frame");
    }();
    GameObject* volume = GameObject::Create("Marker", &zone->GetTransform());
    volume->GetTransform().SetLocalScale(box.size);
    auto* shown = volume->AddComponent<engine::MeshRenderer>();
    shown->SetMesh(cube);
    shown->SetSharedMaterial(glow);
    GameObject* footprint = GameObject::Create("Marker floor", &zone->GetTransform());
    // On the road, whatever height the zone floats at.
    footprint->GetTransform().SetLocalPosition({0.0f, -box.center.y + 0.06f, 0.0f});
    footprint->GetTransform().SetLocalScale({box.size.x + 0.4f, 1.0f, box.size.z + 0.4f});
    auto* outline = footprint->AddComponent<engine::MeshRenderer>();
    outline->SetMesh(frame);
    outline->SetSharedMaterial(floor);
}

} // namespace kestrova::art
