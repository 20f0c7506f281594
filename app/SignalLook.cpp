/** @file SignalLook.cpp */
#include "app/SignalLook.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/AccessSettings.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "level/DashboardUIHandler.h"
#include "level/LevelCompletePanel.h"
#include "level/PenaltyRewardHandler.h"
#include "traffic/RoadTrafficLight.h"
#include "traffic/TrainTrafficLight.h"

namespace kestrova {

using engine::Vector2;
using engine::Vector3;

namespace {

// Gives traffic lights a sign whose shape tells their state, and recolours lamps and interface
// colours to suit the access settings. Dress hangs a board under the lamps and appends the shapes
// to the light's own lamp lists, so they are switched along with the lamps. It also moves the
// lamps onto material copies, kept in tinted_ with their original colours; Follow records
// interface colour fields in the same way. Both clear shown_, and OnFrame then runs Apply, as it
// does when the settings version moves.
constexpr float kBoardSize = 0.8f;
// Below the lowest lamp, and proud of the lamps' face toward the traffic.
constexpr float kBoardGap = 0.15f;
constexpr float kBoardStandOff = 0.04f;
// Lifts the shape off the board, as two surfaces in one plane would flicker through each other.
constexpr float kShapeStandOff = 0.02f;
const engine::Color kBoardColor{0.05f, 0.05f, 0.06f, 1.0f};
const engine::Color kShapeColor{0.97f, 0.97f, 0.97f, 1.0f};

// Convex outlines in the sign's plane (x right, y up, metres), one mesh of them, without normals so that
// it shows from both sides.
std::shared_ptr<engine::Mesh> FlatShape(const std::string& name,
                                        const std::vector<std::vector<Vector2>>& pieces) {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> triangles;
    for (const std::vector<Vector2>& outline : pieces) {
        // Indices count through the whole mesh, so each outline starts from the vertices already
        // there.
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (const Vector2& corner : outline) {
            vertices.push_back({corner.x, corner.y, 0.0f});
        }
        // A fan from the outline's first corner: four corners starting at index 4 give (4, 5, 6)
        // and (4, 6, 7). This fills convex outlines correctly, which is why an arrow or a cross is
        // passed as several pieces. Fewer than three corners add no triangle.
        for (std::uint32_t i = 1; i + 1 < outline.size(); ++i) {
            triangles.insert(triangles.end(), {first, first + i, first + i + 1});
        }
    }
    auto mesh = engine::Mesh::Create(name);
    (void)mesh->SetVertices(std::move(vertices));
    (void)mesh->SetTriangles(std::move(triangles));
    return mesh;
}

// Corners of a rectangle centred on the origin, counter-clockwise from the lower left, then turned
// counter-clockwise. For Box(0.66, 0.13, 45) the corner (-0.33, -0.065) lands at about (-0.19,
// -0.28), well inside the 0.8 m board.
std::vector<Vector2> Box(float width, float height, float turnDegrees = 0.0f) {
    const float c = std::cos(turnDegrees * 0.017453293f);
    const float s = std::sin(turnDegrees * 0.017453293f);
    std::vector<Vector2> corners;
    for (const Vector2& p :
         {Vector2{-0.5f, -0.5f}, Vector2{0.5f, -0.5f}, Vector2{0.5f, 0.5f}, Vector2{-0.5f, 0.5f}}) {
        const Vector2 q{p.x * width, p.y * height};
        corners.push_back({q.x * c - q.y * s, q.x * s + q.y * c});
    }
    return corners;
}

// Made once and shared by every sign, as the city's other meshes are.
const std::shared_ptr<engine::Mesh>& BoardMesh() {
    static const auto mesh = FlatShape("Signal sign", {Box(kBoardSize, kBoardSize)});
    return mesh;
}
const std::shared_ptr<engine::Mesh>& StopMesh() {
    static const auto mesh = FlatShape("Signal stop bar", {Box(0.58f, 0.16f)});
    return mesh;
}
const std::shared_ptr<engine::Mesh>& GoMesh() {
    // The head spans y 0.04 to 0.3 and the shaft -0.17 to 0.17; they overlap, so no gap shows
    // between them.
    static const auto mesh =
        FlatShape("Signal go arrow", {{{0.0f, 0.3f}, {-0.24f, 0.04f}, {0.24f, 0.04f}}, Box(0.14f, 0.34f)});
    return mesh;
}
const std::shared_ptr<engine::Mesh>& ClosedMesh() {
    static const auto mesh =
        FlatShape("Signal closed cross", {Box(0.66f, 0.13f, 45.0f), Box(0.66f, 0.13f, -45.0f)});
    return mesh;
}

std::shared_ptr<engine::Material> Paint(const char* name, const engine::Color& color) {
    auto material = engine::Material::Create(name);
    material->SetMainColor(color);
    return material;
}

// Box around the renderer's mesh in world space. All eight corners are transformed, because under
// a rotation any of them may become the outermost; the two opposite ones alone would give too
// small a box.
engine::Bounds WorldBoundsOf(const engine::MeshRenderer& renderer) {
    const engine::Transform& frame = renderer.GetGameObject().GetTransform();
    const engine::Mesh* mesh = renderer.GetMesh().get();
    const engine::Bounds local = mesh != nullptr ? mesh->GetBounds() : engine::Bounds{};
    const Vector3 lo = local.Min();
    const Vector3 hi = local.Max();
    // Starts from a real corner, so that the world's origin is not drawn into the box.
    engine::Bounds world(frame.TransformPoint(lo), {});
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p{(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z};
        world.Encapsulate(engine::Bounds(frame.TransformPoint(p), {}));
    }
    return world;
}

struct Sign {
    engine::GameObject* board = nullptr;
};

// The board under the lamps, facing `towardTraffic` (flat, unit), on the first lamp's parent.
engine::GameObject* MakeBoard(const std::vector<engine::MeshRenderer*>& lamps, const Vector3& towardTraffic) {
    // The list must not be empty; both Dress methods return before this when no lamp is alive.
    engine::Bounds all = WorldBoundsOf(*lamps.front());
    for (const engine::MeshRenderer* lamp : lamps) {
        all.Encapsulate(WorldBoundsOf(*lamp));
    }
    // How far the lamps reach toward the traffic from their middle.
    float face = 0.0f;
    const Vector3 lo = all.Min();
    const Vector3 hi = all.Max();
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p{(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z};
        // The furthest reach of the box's corners along the traffic direction. With half sizes 0.2
        // in x and 0.3 in z and a direction of (0.6, 0, 0.8) that is 0.12 + 0.24 = 0.36 m, which
        // puts the board 0.40 m out from the centre.
        face = std::max(face, Vector3::Dot(p - all.center, towardTraffic));
    }
    engine::Transform* parent = lamps.front()->GetGameObject().GetTransform().Parent();
    engine::GameObject* board = engine::GameObject::Create(SignalLook::kBoard, parent);
    Vector3 at = all.center + towardTraffic * (face + kBoardStandOff);
    // Replaces the height set above: with the lowest lamp edge at 3.0 m the board's centre is at
    // 2.45 m and its top edge at 2.85 m.
    at.y = lo.y - kBoardGap - 0.5f * kBoardSize;
    board->GetTransform().SetPositionAndRotation(at, engine::Quaternion::LookRotation(towardTraffic));
    auto* renderer = board->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(BoardMesh());
    static const auto boardPaint = Paint("Signal sign", kBoardColor);
    renderer->SetSharedMaterial(boardPaint);
    return board;
}

engine::MeshRenderer* MakeShape(engine::GameObject* board, const char* name,
                                const std::shared_ptr<engine::Mesh>& mesh, bool shown) {
    engine::GameObject* object = engine::GameObject::Create(name, &board->GetTransform());
    // The board's local z points at the traffic, so a positive offset puts the shape in front of
    // it.
    object->GetTransform().SetLocalPosition({0.0f, 0.0f, kShapeStandOff});
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(mesh);
    static const auto shapePaint = Paint("Signal shape", kShapeColor);
    renderer->SetSharedMaterial(shapePaint);
    renderer->SetEnabled(shown);
    return renderer;
}

Vector3 TrafficSide(const engine::Transform& light) {
    // Traffic runs through a light toward its negative x, so it comes at it from the positive side.
    Vector3 way = light.Right();
    way.y = 0.0f;
    // A light tipped so that its right axis is vertical leaves almost nothing after flattening,
    // and normalizing that would give a useless direction; world x stands in.
    return way.SqrMagnitude() > 1e-6f ? way.Normalized() : Vector3{1.0f, 0.0f, 0.0f};
}

void Live(const std::vector<engine::Handle<engine::MeshRenderer>>& handles,
          std::vector<engine::MeshRenderer*>& into) {
    for (const engine::Handle<engine::MeshRenderer>& handle : handles) {
        if (engine::MeshRenderer* renderer = handle.Get()) {
            into.push_back(renderer);
        }
    }
}

} // namespace

void SignalLook::Dress(Traffic::RoadTrafficLight& light) {
    std::vector<engine::MeshRenderer*> lamps;
    Live(light.redLights, lamps);
    // Marks where the greens begin in the shared list. A colour with no live lamp keeps its shape
    // hidden for now: with one red and no green, size and reds are both 1, so the arrow starts
    // off.
    const std::size_t reds = lamps.size();
    Live(light.greenLights, lamps);
    if (lamps.empty()) {
        return;
    }
    OwnMaterials(lamps);
    engine::GameObject* board = MakeBoard(lamps, TrafficSide(light.GetTransform()));
    // The shapes follow the lamps from the next switch on; until then they show what the lamps show.
    const bool red = !light.passable;
    light.redLights.emplace_back(MakeShape(board, kStopShape, StopMesh(), red && reds > 0));
    light.greenLights.emplace_back(MakeShape(board, kGoShape, GoMesh(), !red && lamps.size() > reds));
}

void SignalLook::Dress(Traffic::TrainTrafficLight& light) {
    std::vector<engine::MeshRenderer*> lamps;
    for (const Traffic::TrainTrafficLight::TrafficLightGroup& group : light.lightGroups) {
        Live(group.lights, lamps);
    }
    if (lamps.empty()) {
        return;
    }
    OwnMaterials(lamps);
    engine::GameObject* board = MakeBoard(lamps, TrafficSide(light.GetTransform()));
    // One cross per lamp group in the same place: while closed exactly one group is lit at a time, so the
    // cross stands still while the lamps flash.
    for (std::size_t g = 0; g < light.lightGroups.size(); ++g) {
        // lightsOn may be shorter than the list of groups; a group without an entry counts as
        // dark.
        const bool on = g < light.lightsOn.size() && light.lightsOn[g];
        light.lightGroups[g].lights.emplace_back(MakeShape(board, kClosedShape, ClosedMesh(), on));
    }
}

// Gives the lamps materials that can be tinted without recolouring other objects that use the
// originals. Lamps that shared a material share its copy, so each original is copied once.
void SignalLook::OwnMaterials(const std::vector<engine::MeshRenderer*>& lamps) {
    for (engine::MeshRenderer* lamp : lamps) {
        std::vector<std::shared_ptr<engine::Material>> materials = lamp->SharedMaterials();
        for (std::shared_ptr<engine::Material>& material : materials) {
            if (material == nullptr) {
                continue;
            }
            const auto known = std::find_if(copies_.begin(), copies_.end(), [&](const auto& pair) {
                // The second test catches a lamp that already carries a copy, which would
                // otherwise be copied again and have its tinted colours recorded as the originals.
                return pair.first == material || pair.second == material;
            });
            if (known != copies_.end()) {
                material = known->second;
                continue;
            }
            auto own = std::make_shared<engine::Material>(*material);
            own->SetName(material->Name() + " (signal)");
            copies_.emplace_back(material, own);
            tinted_.push_back({own, own->Colors()});
            material = own;
        }
        // The replacements were made in a local list, so the lamp has to be handed it back.
        lamp->SetSharedMaterials(std::move(materials));
    }
    shown_ = false;
}

// Remembers the field's address and its present value. The field must be a member of owner,
// because the owner's handle is the one sign that the address may still be written to. Call it
// before the field has been tinted, as the present value is kept as the original.
void SignalLook::Watch(engine::Behaviour& owner, engine::Color& field) {
    screenColors_.push_back({engine::Handle<engine::Behaviour>(&owner), &field, field});
}

void SignalLook::Follow(DashboardUIHandler* dashboard, PenaltyRewardHandler* penaltyReward,
                        LevelCompletePanel* win) {
    if (dashboard != nullptr) {
        Watch(*dashboard, dashboard->inTimeColor);
        Watch(*dashboard, dashboard->tooLateColor);
        Watch(*dashboard, dashboard->positiveGold);
        Watch(*dashboard, dashboard->negativeGold);
    }
    if (penaltyReward != nullptr) {
        Watch(*penaltyReward, penaltyReward->penaltyColor);
        Watch(*penaltyReward, penaltyReward->rewardColor);
    }
    if (win != nullptr) {
        Watch(*win, win->bonus);
        Watch(*win, win->penalty);
    }
    shown_ = false;
}

void SignalLook::Apply() {
    const AccessSettings& settings = AccessSettings::Instance();
    // Tints start from the recorded colours, not the current ones, so changing the setting several
    // times does not pile one tint on another.
    for (const Tinted& tinted : tinted_) {
        for (const auto& [property, color] : tinted.colors) {
            tinted.material->SetColor(property, settings.Signal(color));
        }
    }
    for (const ScreenColor& screen : screenColors_) {
        // A screen may be destroyed before this object; its field is then gone and must not be
        // written.
        if (screen.owner.Get() != nullptr) {
            *screen.field = settings.Signal(screen.original);
        }
    }
    shownVersion_ = settings.Version();
    shown_ = true;
}

void SignalLook::OnFrame() {
    // Between changes a frame costs one flag test and one version comparison.
    if (!shown_ || AccessSettings::Instance().Version() != shownVersion_) {
        Apply();
    }
}

void SignalLook::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    // These handles sit inside the entries of screenColors_, so they are passed on one by one, by
    // reference.
    for (ScreenColor& screen : screenColors_) {
        visit(screen.owner);
    }
}

} // namespace kestrova
