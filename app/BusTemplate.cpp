/** @file BusTemplate.cpp */
#include "app/BusTemplate.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "app/CityBuilder.h"
#include "app/art/BusArt.h"
#include "customization/CustomizeBehaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/media/Animation.h"
#include "engine/media/AnimationClip.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshBuilder.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/PrimitiveMeshes.h"
#include "engine/media/TextMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CarController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioLibrary.h"
#include "level/BusSounds.h"
#include "level/DirectionalArrow.h"
#include "level/PlayerVariables.h"

namespace kestrova {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// A flat arrow pointing along +z, 3 m long and 0.3 m thick: a head over a shaft, top, bottom and sides.
std::shared_ptr<engine::Mesh> ArrowMesh() {
    const Vector2 outline[] = {{0.0f, 1.5f},    {0.9f, 0.3f},   {0.35f, 0.3f}, {0.35f, -1.5f},
                               {-0.35f, -1.5f}, {-0.35f, 0.3f}, {-0.9f, 0.3f}};
    constexpr std::uint32_t kCorners = 7;
    constexpr float kHalfThickness = 0.15f;
    std::vector<Vector3> vertices;
    for (float y : {kHalfThickness, -kHalfThickness}) {
        for (const Vector2& corner : outline) {
            vertices.push_back({corner.x, y, corner.y});
        }
    }
    // The head, then the shaft as two triangles; the bottom face winds the other way.
    const std::uint32_t top[] = {0, 1, 6, 2, 3, 4, 2, 4, 5};
    std::vector<std::uint32_t> triangles(std::begin(top), std::end(top));
    for (std::size_t i = 0; i < std::size(top); i += 3) {
        triangles.insert(triangles.end(), {top[i] + kCorners, top[i + 2] + kCorners, top[i + 1] + kCorners});
    }
    for (std::uint32_t i = 0; i < kCorners; ++i) {
        const std::uint32_t next = (i + 1) % kCorners;
        triangles.insert(triangles.end(), {i, i + kCorners, next, next, i + kCorners, next + kCorners});
    }
    auto mesh = engine::Mesh::Create("Direction Arrow");
    (void)mesh->SetVertices(std::move(vertices));
    (void)mesh->SetTriangles(std::move(triangles));
    return mesh;
}

} // namespace

engine::CarController* MakeBusTemplate(const ContentSet::BusData& data, const engine::AudioLibrary* clips) {
    GameObject* root = engine::World::Current().CreateTemplate("Bus " + data.id);
    root->SetTag("Player");
    root->SetLayer(CityLayers::kBus);
    root->AddComponent<engine::BoxCollider>(Vector3{2.5f, 2.6f, 12.0f}, Vector3{0.0f, 1.75f, 0.0f});
    auto* controller = root->AddComponent<engine::CarController>();
    controller->tuning = data.tuning;
    auto* looks = root->AddComponent<CustomizeBehaviour>();
    const float halfLength = data.shape.length * 0.5f;
    for (const float end : {halfLength + 0.04f, -halfLength - 0.04f}) {
        GameObject* plate =
            GameObject::Create(end > 0.0f ? "Front Plate" : "Rear Plate", &root->GetTransform());
        plate->GetTransform().SetLocalPosition({0.0f, 0.8f, end});
        // A 3D text reads from its object's -Z side: the front plate turns to face the way the bus drives.
        if (end > 0.0f) {
            plate->GetTransform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
        }
        auto* text = plate->AddComponent<engine::TextMesh>();
        text->SetText(data.asset->currentLicensePlateText);
        text->SetCharacterSize(0.1f);
        text->SetAnchor(engine::TextAnchor::MiddleCenter);
        looks->licenseTexts.emplace_back(text);
    }
    auto* sounds = root->AddComponent<BusSounds>();
    if (clips != nullptr) {
        for (const auto& [what, clip] : data.sounds) {
            std::shared_ptr<engine::AudioClip> found = clips->Get(clip);
            (what == "engine"     ? sounds->engineClip
             : what == "horn"     ? sounds->hornClip
             : what == "doorOpen" ? sounds->doorOpenClip
                                  : sounds->doorCloseClip) = std::move(found);
        }
    }
    auto* variables = root->AddComponent<PlayerVariables>();
    // Two seats a row from the front door back.
    for (int i = 0; i < data.seats; ++i) {
        GameObject* seat = GameObject::Create("Seat " + std::to_string(i), &root->GetTransform());
        seat->GetTransform().SetLocalPosition(
            {i % 2 == 0 ? -0.7f : 0.7f, 1.2f, 3.0f - 0.8f * static_cast<float>(i / 2)});
        variables->placesToSit.push_back(PassengerSeat{&seat->GetTransform(), true});
    }
    GameObject* driverSeat = GameObject::Create("Driver Seat", &root->GetTransform());
    // Behind the windscreen, however long the bus is drawn, with room for the dashboard and the wheel.
    driverSeat->GetTransform().SetLocalPosition({-0.7f, 1.2f, halfLength - 1.4f});
    variables->placeForDriverToSit = PassengerSeat{&driverSeat->GetTransform(), true};
    // Outside the right-hand front door, in it, then into the aisle, each facing down the bus.
    const Vector3 nodes[] = {{2.5f, 0.0f, 4.5f}, {1.0f, 0.5f, 4.5f}, {0.0f, 1.2f, 4.0f}};
    for (const Vector3& node : nodes) {
        GameObject* path = GameObject::Create("Path", &root->GetTransform());
        path->GetTransform().SetLocalPosition(node);
        path->GetTransform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
        variables->pathToBus.emplace_back(&path->GetTransform());
    }
    GameObject* doors = GameObject::Create("Doors", &root->GetTransform());
    variables->doorAnimation = doors->AddComponent<engine::Animation>();
    variables->openAnimation = engine::AnimationClip::Create("doors open", 0.5f);
    variables->closeAnimation = engine::AnimationClip::Create("doors close", 0.5f);
    // Chasing from behind and above, the arrow over the roof; then the driver's eyes, the arrow ahead over
    // the windscreen.
    GameObject* behind = GameObject::Create("Behind", &root->GetTransform());
    behind->GetTransform().SetLocalPosition({0.0f, 1.5f, 0.0f});
    PlayerVariables::CameraViewPoint chase;
    chase.ToLookAtPoint = &behind->GetTransform();
    chase.Distance = 14.0f;
    chase.Height = 5.5f;
    chase.HeightOffset = 1.0f;
    chase.ArrowOffset = {0.0f, 3.2f, 2.0f};
    variables->theCameraViewPoints.push_back(chase);
    GameObject* cab = GameObject::Create("Cab", &root->GetTransform());
    // The driver's eyes, looking a little down: the road and the stops ahead over a low dashboard, the
    // steering wheel's rim and the speed gauge through it at the bottom of the view.
    cab->GetTransform().SetLocalPosition({-0.7f, 2.2f, halfLength - 1.35f});
    cab->GetTransform().SetLocalRotation(engine::Quaternion::Euler(12.0f, 0.0f, 0.0f));
    PlayerVariables::CameraViewPoint eyes;
    eyes.ToLookAtPoint = &cab->GetTransform();
    eyes.ForceAtLocation = true;
    eyes.MinimumFOV = 60.0f;
    eyes.MaximumFOV = 75.0f;
    eyes.ArrowOffset = {0.7f, 0.4f, 4.0f};
    variables->theCameraViewPoints.push_back(eyes);
    // The view of the front door while the passengers board.
    GameObject* door = GameObject::Create("Door View", &root->GetTransform());
    const Vector3 at{7.0f, 3.0f, 11.0f};
    const Vector3 frontDoor{1.5f, 1.2f, 4.5f};
    door->GetTransform().SetLocalPosition(at);
    door->GetTransform().SetLocalRotation(engine::Quaternion::LookRotation(frontDoor - at));
    variables->lookAtDoorViewPoint.ToLookAtPoint = &door->GetTransform();
    variables->lookAtDoorViewPoint.ForceAtLocation = true;
    variables->lookAtDoorViewPoint.ShowArrow = false;
    // The arrow to the next stop.
    GameObject* arrow = GameObject::Create("Direction Arrow", &root->GetTransform());
    arrow->GetTransform().SetLocalPosition({0.0f, 4.5f, 2.0f});
    auto* arrowRenderer = arrow->AddComponent<engine::MeshRenderer>();
    arrowRenderer->SetMesh(ArrowMesh());
    auto arrowPaint = engine::Material::Create("Direction Arrow");
    arrowPaint->SetMainColor({1.0f, 0.75f, 0.05f, 1.0f});
    arrowRenderer->SetSharedMaterial(std::move(arrowPaint));
    variables->theDirectionalArrow = arrow->AddComponent<DirectionalArrow>();
    (void)art::BuildBusArt(root, data, *looks, *variables);
    return controller;
}

} // namespace kestrova
