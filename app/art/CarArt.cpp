/** @file CarArt.cpp */
#include "app/art/CarArt.h"

#include <algorithm>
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

// Width, height, length and body: one mesh per kind, shared by all its copies. Without `detailed` (a car
// too far away for them to show) it leaves out the bumpers, the grille, the pillars and the trim lines.
void BodyShape(MeshBuilder& builder, CarBody body, const Vector3& size, bool detailed) {
    const float w = size.x * 0.5f;
    const float h = size.y;
    const float l = size.z * 0.5f;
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
        // The windscreen lies on the nose's slope, from just under the roof to just over the bonnet, lifted
        // off it a little so it shows.
        const Vector3 top{0.0f, h, l - 1.25f};
        const Vector3 foot{0.0f, belt + 0.1f, l - 0.45f};
        const Vector3 slope = (foot - top).Normalized();
        Vector3 normal = Vector3::Cross(Vector3::Right, slope).Normalized();
        normal = normal.y > 0.0f ? normal : normal * -1.0f;
        const Vector3 upper = Vector3::Lerp(top, foot, 0.06f) + normal * 0.015f;
        const Vector3 lower = Vector3::Lerp(top, foot, 0.92f) + normal * 0.015f;
        const Vector3 corners[4] = {
            upper + Vector3{-w + 0.1f, 0.0f, 0.0f}, upper + Vector3{w - 0.1f, 0.0f, 0.0f},
            lower + Vector3{w - 0.1f, 0.0f, 0.0f}, lower + Vector3{-w + 0.1f, 0.0f, 0.0f}};
        builder.Quad(corners, normal, kGlass);
        for (const float side : {-1.0f, 1.0f}) {
            builder.Box({side * (w + 0.005f), (belt + h) * 0.5f + 0.05f, l - 1.6f},
                        {0.02f, h - belt - 0.35f, 0.75f}, kGlass);
            // A sliding door's seam and a rear window band.
            if (!detailed) {
                continue;
            }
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
        if (detailed) {
            builder.Box({0.0f, (belt + h) * 0.5f - 0.02f, (rearTop + frontTop) * 0.5f + 0.1f},
                        {size.x - 0.12f, h - belt - 0.06f, 0.09f}, kPaint);
        }
        if (body == CarBody::Taxi) {
            builder.Box({0.0f, h + 0.09f, (rearTop + frontTop) * 0.5f}, {0.6f, 0.16f, 0.28f}, kSign);
            for (const float side : {-1.0f, 1.0f}) {
                if (!detailed) {
                    break;
                }
                builder.Box({side * (w + 0.004f), belt - 0.12f, 0.0f}, {0.02f, 0.08f, size.z - 1.2f}, kTrim);
            }
        }
    }
    // Lamps; bumpers and the grille.
    const float lampY = body == CarBody::Van ? belt - 0.3f : belt - 0.2f;
    for (const float side : {-1.0f, 1.0f}) {
        builder.Box({side * (w - 0.25f), lampY, l + 0.003f}, {0.34f, 0.12f, 0.02f}, kHeadlamp);
    }
    if (!detailed) {
        return;
    }
    builder.Box({0.0f, kClearance + 0.12f, l + 0.02f}, {size.x + 0.02f, 0.2f, 0.12f}, kTrim);
    builder.Box({0.0f, kClearance + 0.12f, -l - 0.02f}, {size.x + 0.02f, 0.2f, 0.12f}, kTrim);
    builder.Box({0.0f, lampY - 0.05f, l + 0.004f}, {size.x - 1.0f, 0.1f, 0.02f}, kTrim);
}

// Wheels centred on their axle at `at` (x, and +1 or -1 for the side that faces out): an eight-sided tyre and
// a rim crossed by a dark bar, whose turning shows, on the outer face only, for the inner one stays hidden
// under the body. Thirty triangles a wheel: every car near the bus wears four.
std::shared_ptr<engine::Mesh> WheelMesh(float radius, const std::vector<Vector2>& at) {
    MeshBuilder builder;
    constexpr float kWidth = 0.22f;
    constexpr int kSides = 8;
    for (const Vector2& wheel : at) {
        const float x = wheel.x;
        const float face = wheel.y;
        const auto ring = [&](int corner, float distance, float along) {
            const float angle = 2.0f * engine::Mathf::PI * static_cast<float>(corner % kSides) / kSides;
            return Vector3{along, std::cos(angle) * distance, std::sin(angle) * distance};
        };
        const float inner = x - face * kWidth * 0.5f;
        const float outer = x + face * kWidth * 0.5f;
        for (int i = 0; i < kSides; ++i) {
            const Vector3 tread[4] = {ring(i, radius, inner), ring(i, radius, outer),
                                      ring(i + 1, radius, outer), ring(i + 1, radius, inner)};
            const float mid = 2.0f * engine::Mathf::PI * (static_cast<float>(i) + 0.5f) / kSides;
            builder.Quad(tread, {0.0f, std::cos(mid), std::sin(mid)}, 0);
        }
        const Vector3 out{face, 0.0f, 0.0f};
        for (int i = 1; i + 1 < kSides; i += 2) {
            const Vector3 fan[4] = {ring(0, radius, outer), ring(i, radius, outer),
                                    ring(i + 1, radius, outer),
                                    ring(std::min(i + 2, kSides - 1), radius, outer)};
            builder.Quad(fan, out, 0);
        }
        const float rimX = outer + face * 0.004f;
        const float rim = radius * 0.62f;
        for (int i = 1; i + 1 < kSides; i += 2) {
            const Vector3 fan[4] = {ring(0, rim, rimX), ring(i, rim, rimX), ring(i + 1, rim, rimX),
                                    ring(std::min(i + 2, kSides - 1), rim, rimX)};
            builder.Quad(fan, out, 1);
        }
        const float bar = radius * 0.1f;
        const float barX = rimX + face * 0.003f;
        const Vector3 spoke[4] = {{barX, -rim, -bar}, {barX, rim, -bar}, {barX, rim, bar}, {barX, -rim, bar}};
        builder.Quad(spoke, out, 0);
    }
    return builder.Build(at.size() > 1 ? "Car Axle" : "Car Wheel");
}

// The body with its four wheels standing still in one mesh, for a car too far away for its wheels' turning
// to show: one renderer in place of four, and a wheel of twelve triangles in the trim's dark, of which only
// the outer face and the tread under the arch show.
std::shared_ptr<engine::Mesh> FarMesh(CarBody body, const Vector3& size, float radius, float axleZ,
                                      float track) {
    MeshBuilder builder;
    BodyShape(builder, body, size, false);
    constexpr int kSides = 6;
    for (const float z : {axleZ, -axleZ}) {
        for (const float side : {-1.0f, 1.0f}) {
            const float inner = side * (track * 0.5f - 0.11f);
            const float outer = side * (track * 0.5f + 0.11f);
            const auto at = [&](int corner, float x) {
                // Corner 0 straight down, so the tread's lowest faces meet the road.
                const float angle =
                    2.0f * engine::Mathf::PI * (static_cast<float>(corner % kSides) + 0.5f) / kSides;
                return Vector3{x, radius - std::cos(angle) * radius, z + std::sin(angle) * radius};
            };
            // The tread's lower four faces; the upper two are inside the wheel arch.
            for (const int i : {4, 5, 0, 1}) {
                const Vector3 tread[4] = {at(i, inner), at(i, outer), at(i + 1, outer), at(i + 1, inner)};
                const Vector3 centre = (tread[0] + tread[2]) * 0.5f;
                builder.Quad(tread, Vector3{0.0f, centre.y - radius, centre.z - z}.Normalized(), kTrim);
            }
            const Vector3 out{side, 0.0f, 0.0f};
            const Vector3 first[4] = {at(0, outer), at(1, outer), at(2, outer), at(3, outer)};
            const Vector3 second[4] = {at(3, outer), at(4, outer), at(5, outer), at(0, outer)};
            builder.Quad(first, out, kTrim);
            builder.Quad(second, out, kTrim);
        }
    }
    return builder.Build("Car Far");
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
    MeshBuilder near;
    BodyShape(near, body, size, true);
    shown->SetMesh(near.Build("Car Body"));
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
        // Under the body's own shadow.
        wheels->SetCastsShadows(false);
        return &object->GetTransform();
    };
    // The front wheels each on their own, so they steer; the rear ones share their axle.
    const float r = looks->wheelRadius;
    looks->frontWheels[0] =
        wheelObject("Front Wheel", {-track * 0.5f, r, axleZ}, WheelMesh(r, {{0.0f, -1.0f}}));
    looks->frontWheels[1] =
        wheelObject("Front Wheel", {track * 0.5f, r, axleZ}, WheelMesh(r, {{0.0f, 1.0f}}));
    looks->rearAxle = wheelObject("Rear Axle", {0.0f, r, -axleZ},
                                  WheelMesh(r, {{-track * 0.5f, -1.0f}, {track * 0.5f, 1.0f}}));
    looks->wheelBase = 2.0f * axleZ;
    looks->nearMesh = shown->GetMesh();
    looks->farMesh = FarMesh(body, size, r, axleZ, track);

    // The brake lamps on their own renderer: braking swaps its one material for the lit one.
    MeshBuilder lamps;
    const float lampY = body == CarBody::Van ? size.y * 0.5f - 0.3f : size.y * 0.56f - 0.2f;
    // Only their faces to the rear: the lamps sit in the body's tail, and every car wears them.
    const float tail = -size.z * 0.5f - 0.006f;
    for (const float side : {-1.0f, 1.0f}) {
        const float x = side * (size.x * 0.5f - 0.2f);
        const Vector3 face[4] = {{x - 0.15f, lampY - 0.07f, tail},
                                 {x - 0.15f, lampY + 0.07f, tail},
                                 {x + 0.15f, lampY + 0.07f, tail},
                                 {x + 0.15f, lampY - 0.07f, tail}};
        lamps.Quad(face, Vector3::Back, 0);
    }
    GameObject* lampObject = GameObject::Create("Brake Lamps", &root->GetTransform());
    auto* lampRenderer = lampObject->AddComponent<engine::MeshRenderer>();
    lampRenderer->SetMesh(lamps.Build("Car Brake Lamps"));
    lampRenderer->SetCastsShadows(false);
    looks->lampsOff = MakeMaterial("Car Brake Lamp", {0.42f, 0.04f, 0.03f, 1.0f});
    looks->lampsOn =
        MakeMaterial("Car Brake Lamp Lit", {0.6f, 0.05f, 0.03f, 1.0f}, {1.0f, 0.1f, 0.05f, 1.0f});
    lampRenderer->SetSharedMaterial(looks->lampsOff);
    looks->brakeLamps = lampRenderer;
    return looks;
}

} // namespace kestrova::art
