/** @file FigureArt.cpp */
#include "app/art/FigureArt.h"

#include <memory>
#include <vector>

#include "app/art/ArtShapes.h"
#include "app/art/FigureLooks.h"
#include "engine/media/Animation.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshBuilder.h"
#include "engine/media/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "traffic/TrafficClass.h"

namespace kestrova::art {

namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshBuilder;
using engine::Vector3;

// Heights of the joints, metres above the feet.
constexpr float kHip = 0.9f;
// The leg's lengths follow from these: 0.43 metres of thigh from hip to knee, and 0.47 of shin and
// shoe down to the ground.
constexpr float kKnee = 0.47f;
constexpr float kShoulder = 1.42f;

// The order of colours noted beside each mesh is the order of its part numbers, and the material
// lists given to Show must follow it.
struct Meshes {
    std::shared_ptr<engine::Mesh> torso; // shirt, skin, hair
    std::shared_ptr<engine::Mesh> arm;   // shirt, skin; hangs from its shoulder
    std::shared_ptr<engine::Mesh> thigh; // trousers; hangs from its hip
    std::shared_ptr<engine::Mesh> shin;  // trousers, shoes; hangs from its knee
    // The whole figure standing, for far away: shirt, skin, hair, trousers, as the torso's renderer lists
    // them.
    std::shared_ptr<engine::Mesh> far;
};

// Built on the first call and then used by all figures, so a change to one of these meshes would
// show on all of them.
const Meshes& Shared() {
    static const Meshes meshes = [] {
        Meshes made;
        MeshBuilder torso;
        // Boxes are given by centre and size: this one spans 0.89 to 1.45 metres, reaching just
        // past both the hip and the shoulder.
        torso.Box({0.0f, 1.17f, 0.0f}, {0.38f, 0.56f, 0.22f}, 0);
        torso.Box({0.0f, kHip + 0.02f, 0.0f}, {0.34f, 0.1f, 0.2f}, 0);
        torso.Box({0.0f, 1.5f, 0.0f}, {0.09f, 0.08f, 0.09f}, 1);
        torso.Box({0.0f, 1.62f, 0.01f}, {0.2f, 0.23f, 0.22f}, 1);
        // Hair over the crown and down the back of the head; a nose so the face shows which way it looks.
        torso.Box({0.0f, 1.745f, -0.005f}, {0.22f, 0.05f, 0.24f}, 2);
        torso.Box({0.0f, 1.66f, -0.1f}, {0.22f, 0.16f, 0.05f}, 2);
        torso.Box({0.0f, 1.6f, 0.13f}, {0.04f, 0.05f, 0.04f}, 1);
        made.torso = torso.Build("Figure Torso");
        // An empty fourth part, so the trousers its renderer also lists (for the far mesh) draw nothing here.
        (void)made.torso->SetTriangles({}, 3);
        MeshBuilder arm;
        // The limb's origin is its joint, so turning the object swings the arm from the shoulder.
        // Sleeve and forearm overlap by a centimetre, -0.35 against -0.34, so no gap shows.
        arm.Box({0.0f, -0.17f, 0.0f}, {0.1f, 0.36f, 0.11f}, 0);
        arm.Box({0.0f, -0.46f, 0.0f}, {0.08f, 0.24f, 0.09f}, 1);
        made.arm = arm.Build("Figure Arm");
        MeshBuilder thigh;
        // Reaches from 0 down to -0.43, exactly where the shin's joint is placed.
        thigh.Box({0.0f, -(kHip - kKnee) * 0.5f, 0.0f}, {0.15f, kHip - kKnee, 0.17f}, 0);
        made.thigh = thigh.Build("Figure Thigh");
        MeshBuilder shin;
        // The trouser leg ends at -0.39 and the shoe goes on to -0.47, the ground for a straight
        // leg. The shoe sits 4 centimetres forward, so the toes point to +z.
        shin.Box({0.0f, -kKnee * 0.5f + 0.04f, 0.0f}, {0.13f, kKnee - 0.08f, 0.14f}, 0);
        shin.Box({0.0f, -kKnee + 0.04f, 0.04f}, {0.13f, 0.08f, 0.26f}, 1);
        made.shin = shin.Build("Figure Shin");
        // Modelled from the feet up instead of from joints, because it takes the torso's place in
        // the body's own renderer. Trousers are part 3 to match that renderer's fourth material.
        MeshBuilder far;
        far.Box({0.0f, 1.15f, 0.0f}, {0.38f, 0.6f, 0.22f}, 0);
        for (const float side : {-1.0f, 1.0f}) {
            // The same offsets as the joints in BuildFigureArt, 0.245 for arms and 0.095 for legs,
            // so the outline hardly changes when the meshes are swapped.
            far.Box({side * 0.245f, kShoulder - 0.3f, 0.0f}, {0.1f, 0.6f, 0.11f}, 0);
            far.Box({side * 0.095f, kHip * 0.5f, 0.0f}, {0.15f, kHip, 0.16f}, 3);
        }
        far.Box({0.0f, 1.6f, 0.01f}, {0.2f, 0.27f, 0.22f}, 1);
        far.Box({0.0f, 1.745f, -0.005f}, {0.22f, 0.05f, 0.24f}, 2);
        made.far = far.Build("Figure Far");
        return made;
    }();
    return meshes;
}

std::uint32_t Hash(const std::string& text) {
    // FNV-1a over the bytes: the same id gives the same number on all platforms, which std::hash
    // does not promise. The cast to an unsigned byte keeps characters above 127 from depending on
    // whether char is signed.
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return hash;
}

// Materials pair with the mesh's parts by position, so the first in the list colours part 0.
engine::MeshRenderer* Show(GameObject* object, const std::shared_ptr<engine::Mesh>& mesh,
                           std::vector<std::shared_ptr<engine::Material>> materials) {
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(mesh);
    renderer->SetSharedMaterials(std::move(materials));
    return renderer;
}

} // namespace

// Hangs a jointed figure under root and returns the component that holds its pieces. The Animation
// is looked up during this call, so it has to be on root beforehand to be found. With the same id
// a figure gets the same clothes on each run.
FigureLooks* BuildFigureArt(GameObject* root, const std::string& figureId, bool vary,
                            Traffic::TrafficClass* walker) {
    const Meshes& meshes = Shared();
    const std::uint32_t seed = Hash(figureId);
    // The template's own clothes, from its id; FigureLooks may recolour a copy's at each use.
    static const std::vector<Color> shirts{
        {0.80f, 0.22f, 0.18f}, {0.18f, 0.38f, 0.72f}, {0.25f, 0.58f, 0.30f}, {0.85f, 0.68f, 0.15f},
        {0.52f, 0.28f, 0.60f}, {0.92f, 0.92f, 0.90f}, {0.95f, 0.50f, 0.15f}, {0.30f, 0.65f, 0.72f}};
    static const std::vector<Color> trousers{{0.16f, 0.22f, 0.40f},
                                             {0.10f, 0.10f, 0.12f},
                                             {0.35f, 0.35f, 0.38f},
                                             {0.55f, 0.48f, 0.32f},
                                             {0.30f, 0.20f, 0.14f}};
    static const std::vector<Color> skins{{0.96f, 0.80f, 0.66f},
                                          {0.87f, 0.68f, 0.52f},
                                          {0.72f, 0.52f, 0.36f},
                                          {0.52f, 0.36f, 0.24f},
                                          {0.36f, 0.24f, 0.16f}};
    static const std::vector<Color> hairs{
        {0.10f, 0.08f, 0.06f}, {0.35f, 0.22f, 0.12f}, {0.75f, 0.60f, 0.30f}, {0.60f, 0.60f, 0.60f}};
    // Makes a new material per call, so figures built from different ids do not share a colour.
    const auto cloth = [](const char* name, const Color& colour) {
        auto material = engine::Material::Create(name);
        material->SetMainColor(colour);
        return material;
    };
    // The outfit's order is shirt, trousers, skin, hair, shoes, which differs from the part order
    // of the torso mesh; code that indexes the outfit must use this one.
    std::vector<std::shared_ptr<engine::Material>> outfit{
        cloth("Figure Shirt", Pick(shirts, seed)), cloth("Figure Trousers", Pick(trousers, seed + 1)),
        cloth("Figure Skin", Pick(skins, seed + 2)), cloth("Figure Hair", Pick(hairs, seed + 3)),
        cloth("Figure Shoes", {0.12f, 0.1f, 0.09f, 1.0f})};
    // These refer into the vector, so it must not grow while they are in use.
    const auto& shirt = outfit[0];
    const auto& trouser = outfit[1];
    const auto& skin = outfit[2];
    const auto& hair = outfit[3];
    const auto& shoes = outfit[4];

    auto* looks = root->AddComponent<FigureLooks>();
    looks->clips = root->GetComponent<engine::Animation>();
    looks->walker = walker;
    looks->vary = vary;
    looks->seed = seed;
    GameObject* body = GameObject::Create("Figure", &root->GetTransform());
    looks->body = &body->GetTransform();
    // The torso goes in first, so it is parts[0]; arms, thighs and shins follow, left before
    // right. It lists trousers although its near mesh draws none, so that the far mesh finds all
    // four materials in place.
    looks->parts.emplace_back(Show(body, meshes.torso, {shirt, skin, hair, trouser}));
    looks->nearMesh = meshes.torso;
    looks->farMesh = meshes.far;
    // The position is relative to the parent, not to the ground.
    const auto joint = [&](const char* name, GameObject* parent, const Vector3& at) {
        GameObject* made = GameObject::Create(name, &parent->GetTransform());
        made->GetTransform().SetLocalPosition(at);
        return made;
    };
    GameObject* leftArm = joint("Left Arm", body, {-0.245f, kShoulder, 0.0f});
    GameObject* rightArm = joint("Right Arm", body, {0.245f, kShoulder, 0.0f});
    GameObject* leftThigh = joint("Left Thigh", body, {-0.095f, kHip, 0.0f});
    GameObject* rightThigh = joint("Right Thigh", body, {0.095f, kHip, 0.0f});
    // The shin hangs from the thigh, so a swing of the hip carries it along. Its offset is 0.47 -
    // 0.9 = -0.43, which puts the knee 0.47 metres above the feet.
    GameObject* leftShin = joint("Left Shin", leftThigh, {0.0f, kKnee - kHip, 0.0f});
    GameObject* rightShin = joint("Right Shin", rightThigh, {0.0f, kKnee - kHip, 0.0f});
    for (GameObject* arm : {leftArm, rightArm}) {
        looks->parts.emplace_back(Show(arm, meshes.arm, {shirt, skin}));
    }
    for (GameObject* thigh : {leftThigh, rightThigh}) {
        looks->parts.emplace_back(Show(thigh, meshes.thigh, {trouser}));
    }
    for (GameObject* shin : {leftShin, rightShin}) {
        looks->parts.emplace_back(Show(shin, meshes.shin, {trouser, shoes}));
    }
    looks->leftArm = &leftArm->GetTransform();
    looks->rightArm = &rightArm->GetTransform();
    looks->leftThigh = &leftThigh->GetTransform();
    looks->rightThigh = &rightThigh->GetTransform();
    looks->leftShin = &leftShin->GetTransform();
    looks->rightShin = &rightShin->GetTransform();
    // Moved only now, after the Show calls have taken their own copies of the pointers; the
    // references above belong to the steps before this one.
    looks->outfit = std::move(outfit);
    return looks;
}

} // namespace kestrova::art
