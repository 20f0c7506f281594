/** @file CarArt.cpp */
#include "app/art/CarArt.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/art/ArtShapes.h"
#include "app/art/CarLooks.h"
#include "app/art/VehicleTextures.h"
#include "engine/math/Mathf.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshBuilder.h"
#include "engine/media/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "traffic/TrafficCar.h"

namespace kestrova::art {

namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshBuilder;
using engine::Vector2;
using engine::Vector3;

enum Part : int { kPaint, kGlass, kTrim, kHeadlamp, kSign, kParts };

constexpr float kClearance = 0.22f;

std::shared_ptr<engine::Material> MakeMaterial(const char* name, const Color& color,
                                               const Color& emission = Color::Black) {
    auto material = engine::Material::Create(name);
    material->SetMainColor(color);
    if (emission.r + emission.g + emission.b > 0.0f) {
        material->SetColor(engine::Material::kEmissionColor, emission);
    }
    return material;
}

float WheelRadius(CarBody body) {
    return body == CarBody::Van ? 0.36f : 0.32f;
}

// Width, height, length and body: one mesh per kind, shared by all its copies.
std::shared_ptr<engine::Mesh> BodyMesh(CarBody body, const Vector3& size) {
    const float w = size.x * 0.5f;
    const float h = size.y;
    const float l = size.z * 0.5f;
    MeshBuilder builder;
    const float belt = body == CarBody::Van ? h * 0.5f : h * 0.56f;
    if (body == CarBody::Van) {
        // One tall box with a sloping nose; the windscreen on the slope, windows along the cab.
        Prism(builder,
              {{-l, kClearance},
               {-l, h},
               {l - 1.25f, h},
               {l - 0.45f, belt + 0.1f},
               {l, belt - 0.05f},
               {l, kClearance}},
              -w, w, kPaint);
        const Vector3 slope = Vector3{0.0f, (belt + 0.1f) - (h - 0.08f), 0.8f - 0.06f}.Normalized();
        const Vector3 normal = Vector3::Cross(Vector3::Right, slope).Normalized();
        const Vector3 lift = normal * 0.012f;
        const Vector3 corners[4] = {Vector3{-w + 0.1f, h - 0.08f, l - 1.22f} + lift,
                                    Vector3{w - 0.1f, h - 0.08f, l - 1.22f} + lift,
                                    Vector3{w - 0.1f, belt + 0.14f, l - 0.5f} + lift,
                                    Vector3{-w + 0.1f, belt + 0.14f, l - 0.5f} + lift};
        builder.Quad(corners, normal.y > 0.0f ? normal : normal * -1.0f, kGlass);
        for (const float side : {-1.0f, 1.0f}) {
            builder.Box({side * (w + 0.005f), (belt + h) * 0.5f + 0.05f, l - 1.6f},
                        {0.02f, h - belt - 0.35f, 0.75f}, kGlass);
            // A sliding door's seam and a rear window band.
            builder.Box({side * (w + 0.006f), (kClearance + h) * 0.5f, -0.2f},
                        {0.02f, h - kClearance - 0.2f, 0.04f}, kTrim);
        }
        builder.Box({0.0f, (belt + h) * 0.5f + 0.05f, -l - 0.005f}, {size.x - 0.4f, h - belt - 0.35f, 0.02f},
                    kGlass);
    } else {
        // The lower body with a rounded-off nose, and the glasshouse on it.
        Prism(builder,
              {{-l, kClearance},
               {-l + 0.05f, belt},
               {l - 0.2f, belt - 0.04f},
               {l, belt - 0.22f},
               {l, kClearance}},
              -w, w, kPaint);
        float rearFoot = -l + 0.75f;
        float rearTop = -l + 1.25f;
        float frontTop = l - 1.75f;
        float frontFoot = l - 1.0f;
        if (body == CarBody::Hatchback) {
            rearFoot = -l + 0.08f;
            rearTop = -l + 0.35f;
            frontTop = l - 1.45f;
            frontFoot = l - 0.8f;
        }
        Prism(builder,
              {{rearFoot, belt - 0.02f},
               {rearTop, h - 0.05f},
               {frontTop, h - 0.05f},
               {frontFoot, belt - 0.02f}},
              -w + 0.07f, w - 0.07f, kGlass);
        // The roof panel and the pillars between the doors' windows.
        builder.Box({0.0f, h - 0.035f, (rearTop + frontTop) * 0.5f},
                    {size.x - 0.16f, 0.05f, frontTop - rearTop + 0.1f}, kPaint);
        builder.Box({0.0f, (belt + h) * 0.5f - 0.02f, (rearTop + frontTop) * 0.5f + 0.1f},
                    {size.x - 0.12f, h - belt - 0.06f, 0.09f}, kPaint);
        if (body == CarBody::Taxi) {
            builder.Box({0.0f, h + 0.09f, (rearTop + frontTop) * 0.5f}, {0.6f, 0.16f, 0.28f}, kSign);
            for (const float side : {-1.0f, 1.0f}) {
                builder.Box({side * (w + 0.004f), belt - 0.12f, 0.0f}, {0.02f, 0.08f, size.z - 1.2f}, kTrim);
            }
        }
    }
    // Bumpers, wheel arches' dark lips, lamps.
    builder.Box({0.0f, kClearance + 0.12f, l + 0.02f}, {size.x + 0.02f, 0.2f, 0.12f}, kTrim);
    builder.Box({0.0f, kClearance + 0.12f, -l - 0.02f}, {size.x + 0.02f, 0.2f, 0.12f}, kTrim);
    const float lampY = body == CarBody::Van ? belt - 0.3f : belt - 0.2f;
    for (const float side : {-1.0f, 1.0f}) {
        builder.Box({side * (w - 0.25f), lampY, l + 0.003f}, {0.34f, 0.12f, 0.02f}, kHeadlamp);
    }
    builder.Box({0.0f, lampY - 0.05f, l + 0.004f}, {size.x - 1.0f, 0.1f, 0.02f}, kTrim);
    return builder.Build("Car Body");
}

// One wheel, or both of an axle `track` apart, centred on the axle: a ten-sided tyre and on both faces a rim
// crossed by a dark bar, whose turning shows. About fifty triangles a wheel: every car in the traffic wears
// four.
std::shared_ptr<engine::Mesh> WheelMesh(float radius, float track) {
    MeshBuilder builder;
    constexpr float kWidth = 0.22f;
    constexpr int kSides = 10;
    const std::vector<float> centres =
        track > 0.0f ? std::vector<float>{-track * 0.5f, track * 0.5f} : std::vector<float>{0.0f};
    for (const float x : centres) {
        CylinderX(builder, {x, 0.0f, 0.0f}, radius, kWidth, kSides, 0);
        for (const float face : {-1.0f, 1.0f}) {
            const float fx = x + face * (kWidth * 0.5f + 0.004f);
            const Vector3 out{face, 0.0f, 0.0f};
            const float rim = radius * 0.62f;
            const auto at = [&](int corner) {
                const float angle = 2.0f * engine::Mathf::PI * static_cast<float>(corner) / 8.0f;
                return Vector3{fx, std::cos(angle) * rim, std::sin(angle) * rim};
            };
            for (int i = 1; i < 7; i += 2) {
                const Vector3 fan[4] = {at(0), at(i), at(i + 1), at(i + 2)};
                builder.Quad(fan, out, 1);
            }
            const float bar = radius * 0.1f;
            const float x2 = fx + face * 0.003f;
            const Vector3 spoke[4] = {{x2, -rim, -bar}, {x2, rim, -bar}, {x2, rim, bar}, {x2, -rim, bar}};
            builder.Quad(spoke, out, 0);
        }
    }
    return builder.Build(track > 0.0f ? "Car Axle" : "Car Wheel");
}

} // namespace

CarLooks* BuildCarArt(GameObject* root, CarBody body, const Vector3& size, const Color& paint,
                      Traffic::TrafficCar* car) {
    const bool taxi = body == CarBody::Taxi;
    std::vector<std::shared_ptr<engine::Material>> materials(kParts);
    materials[kPaint] = MakeMaterial("Car Paint", taxi ? Color{0.98f, 0.78f, 0.08f, 1.0f} : paint);
    materials[kGlass] = MakeMaterial("Car Glass", {0.12f, 0.17f, 0.22f, 1.0f});
    materials[kTrim] = MakeMaterial("Car Trim", {0.08f, 0.08f, 0.09f, 1.0f});
    materials[kHeadlamp] =
        MakeMaterial("Car Headlamp", {0.95f, 0.95f, 0.9f, 1.0f}, {0.5f, 0.5f, 0.42f, 1.0f});
    materials[kSign] = MakeMaterial("Taxi Sign", Color::White, {0.35f, 0.3f, 0.08f, 1.0f});
    materials[kSign]->SetMainTexture(TaxiSign());
    auto* shown = root->AddComponent<engine::MeshRenderer>();
    shown->SetMesh(BodyMesh(body, size));
    shown->SetSharedMaterials(materials);

    auto* looks = root->AddComponent<CarLooks>();
    looks->car = car;
    looks->body = shown;
    looks->repaint = !taxi;
    looks->wheelRadius = WheelRadius(body);
    looks->seed = static_cast<std::uint32_t>(body) * 2654435761u;
    const std::vector<std::shared_ptr<engine::Material>> wheelMaterials{
        MakeMaterial("Car Tyre", {0.07f, 0.07f, 0.075f, 1.0f}),
        MakeMaterial("Car Rim", {0.7f, 0.71f, 0.73f, 1.0f})};
    const float axleZ = size.z * 0.5f - (body == CarBody::Van ? 0.95f : 0.8f);
    const float track = size.x - 0.28f;
    const auto wheelObject = [&](const char* name, const Vector3& at, std::shared_ptr<engine::Mesh> mesh) {
        GameObject* object = GameObject::Create(name, &root->GetTransform());
        object->GetTransform().SetLocalPosition(at);
        auto* wheels = object->AddComponent<engine::MeshRenderer>();
        wheels->SetMesh(std::move(mesh));
        wheels->SetSharedMaterials(wheelMaterials);
        return &object->GetTransform();
    };
    // The front wheels each on their own, so they steer; the rear ones share their axle.
    const std::shared_ptr<engine::Mesh> wheel = WheelMesh(looks->wheelRadius, 0.0f);
    looks->frontWheels[0] = wheelObject("Front Wheel", {-track * 0.5f, looks->wheelRadius, axleZ}, wheel);
    looks->frontWheels[1] = wheelObject("Front Wheel", {track * 0.5f, looks->wheelRadius, axleZ}, wheel);
    looks->rearAxle =
        wheelObject("Rear Axle", {0.0f, looks->wheelRadius, -axleZ}, WheelMesh(looks->wheelRadius, track));
    looks->wheelBase = 2.0f * axleZ;

    // The brake lamps on their own renderer: braking swaps its one material for the lit one.
    MeshBuilder lamps;
    const float lampY = body == CarBody::Van ? size.y * 0.5f - 0.3f : size.y * 0.56f - 0.2f;
    for (const float side : {-1.0f, 1.0f}) {
        lamps.Box({side * (size.x * 0.5f - 0.2f), lampY, -size.z * 0.5f - 0.004f}, {0.3f, 0.14f, 0.02f}, 0);
    }
    GameObject* lampObject = GameObject::Create("Brake Lamps", &root->GetTransform());
    auto* lampRenderer = lampObject->AddComponent<engine::MeshRenderer>();
    lampRenderer->SetMesh(lamps.Build("Car Brake Lamps"));
    looks->lampsOff = MakeMaterial("Car Brake Lamp", {0.42f, 0.04f, 0.03f, 1.0f});
    looks->lampsOn =
        MakeMaterial("Car Brake Lamp Lit", {0.6f, 0.05f, 0.03f, 1.0f}, {1.0f, 0.1f, 0.05f, 1.0f});
    lampRenderer->SetSharedMaterial(looks->lampsOff);
    looks->brakeLamps = lampRenderer;
    return looks;
}

} // namespace kestrova::art
