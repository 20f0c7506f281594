/** @file FigureLooks.cpp */
#include "app/art/FigureLooks.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "app/art/ArtShapes.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "traffic/TrafficClass.h"

namespace kestrova::art {

namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

// Slots of `outfit`.
enum Cloth : std::size_t { kShirt, kTrousers, kSkin, kHair, kShoes, kCloths };

// Dress passes each of these colour lists to Pick with a number hashed from the place, so adding
// or reordering entries can change what existing figures wear.
const std::vector<Color>& Shirts() {
    static const std::vector<Color> colours{
        {0.80f, 0.22f, 0.18f}, {0.18f, 0.38f, 0.72f}, {0.25f, 0.58f, 0.30f}, {0.85f, 0.68f, 0.15f},
        {0.52f, 0.28f, 0.60f}, {0.92f, 0.92f, 0.90f}, {0.15f, 0.15f, 0.17f}, {0.95f, 0.50f, 0.15f},
        {0.30f, 0.65f, 0.72f}, {0.70f, 0.30f, 0.45f}, {0.55f, 0.55f, 0.58f}, {0.40f, 0.25f, 0.15f}};
    return colours;
}
const std::vector<Color>& Trousers() {
    static const std::vector<Color> colours{{0.16f, 0.22f, 0.40f}, {0.10f, 0.10f, 0.12f},
                                            {0.35f, 0.35f, 0.38f}, {0.55f, 0.48f, 0.32f},
                                            {0.30f, 0.20f, 0.14f}, {0.22f, 0.30f, 0.22f}};
    return colours;
}
const std::vector<Color>& Skins() {
    static const std::vector<Color> colours{{0.96f, 0.80f, 0.66f},
                                            {0.87f, 0.68f, 0.52f},
                                            {0.72f, 0.52f, 0.36f},
                                            {0.52f, 0.36f, 0.24f},
                                            {0.36f, 0.24f, 0.16f}};
    return colours;
}
const std::vector<Color>& Hairs() {
    static const std::vector<Color> colours{{0.10f, 0.08f, 0.06f},
                                            {0.35f, 0.22f, 0.12f},
                                            {0.75f, 0.60f, 0.30f},
                                            {0.60f, 0.60f, 0.60f},
                                            {0.55f, 0.25f, 0.10f}};
    return colours;
}

// Searching backwards from position 0 tests the start of the text only: "walk_slow" matches
// "walk", "sidewalk" does not.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

// Lists every Handle member, those in `parts` included, after the base class has visited its own.
// A handle added to the class has to be added here too; the meshes and materials are shared
// pointers and stay out.
void FigureLooks::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(clips, walker, body, leftArm, rightArm, leftThigh, rightThigh, leftShin, rightShin, parts);
}

// Clears only the flag; the colours are chosen at the first drawn frame after this. `own_` stays
// set, so a reused figure recolours the materials it already has instead of copying them again.
void FigureLooks::OnActivated() {
    dressed_ = false;
}

// The flag is set before the early return, so a figure that does not vary comes here once per
// activation and not every frame.
void FigureLooks::Dress() {
    dressed_ = true;
    // The slots below are fixed indices into `outfit`, so all five entries must be there.
    if (!vary || outfit.size() < kCloths) {
        return;
    }
    if (!own_) {
        // Once per figure: materials of its own, so recolouring it leaves the template and the others alone.
        own_ = true;
        // Entry i of `mine` is the copy of entry i of `outfit`; the replacement below relies on
        // the two lists running in step.
        std::vector<std::shared_ptr<engine::Material>> mine;
        for (const auto& cloth : outfit) {
            mine.push_back(std::make_shared<engine::Material>(*cloth));
        }
        for (const auto& handle : parts) {
            engine::MeshRenderer* part = handle.Get();
            if (part == nullptr) {
                continue;
            }
            std::vector<std::shared_ptr<engine::Material>> slots = part->SharedMaterials();
            for (auto& slot : slots) {
                for (std::size_t i = 0; i < outfit.size(); ++i) {
                    // Materials are matched by pointer, not by colour, so a slot holding something
                    // outside `outfit` keeps it.
                    if (slot == outfit[i]) {
                        slot = mine[i];
                    }
                }
            }
            part->SetSharedMaterials(std::move(slots));
        }
        // Must come after the loop over the parts, which still needs the old pointers to find the
        // slots to replace.
        outfit = std::move(mine);
    }
    // Where the figure starts its walk picks its clothes: the same traffic dresses the same people.
    const Vector3 at = GetTransform().Position();
    // Positions are rounded to quarter metres, so x = 10.0 and x = 10.1 both give 40 and the same
    // clothes. The casts to unsigned make negative coordinates and overflowing products wrap in a
    // defined way.
    const std::uint32_t place = static_cast<std::uint32_t>(std::lround(at.x * 4.0f)) * 73856093u ^
                                static_cast<std::uint32_t>(std::lround(at.z * 4.0f)) * 19349663u;
    const std::uint32_t pick = Mix(seed ^ place);
    // Each garment takes the next number after `pick`, so they do not all draw on the same one.
    // The shoes are not recoloured and keep the template's colour.
    outfit[kShirt]->SetMainColor(Pick(Shirts(), pick));
    outfit[kTrousers]->SetMainColor(Pick(Trousers(), pick + 1));
    outfit[kSkin]->SetMainColor(Pick(Skins(), pick + 2));
    outfit[kHair]->SetMainColor(Pick(Hairs(), pick + 3));
}

// `far_` is stored before the check for meshes, so a figure lacking one comes here once per
// crossing of the distance and not on every frame.
void FigureLooks::ShowFar(bool far) {
    far_ = far;
    if (nearMesh == nullptr || farMesh == nullptr || parts.empty()) {
        return;
    }
    // The torso's renderer has to be the first of `parts`, as its mesh is the one swapped.
    if (engine::MeshRenderer* torso = parts.front().Get()) {
        torso->SetMesh(far ? farMesh : nearMesh);
    }
    // The limbs put away whole (the shins go with their thighs), so the frame's walks over the scene stop at
    // them.
    for (const engine::Handle<engine::Transform>* limb : {&leftArm, &rightArm, &leftThigh, &rightThigh}) {
        if (engine::Transform* joint = limb->Get()) {
            joint->GetGameObject().SetActive(!far);
        }
    }
    // OnBeforeDraw returns before posing a far figure, so a sitting body's lowered position has to
    // be undone here.
    if (engine::Transform* shown = body.Get(); far && shown != nullptr) {
        shown->SetLocalPosition(Vector3::Zero);
    }
}

// Dressing comes before the distance test, so a figure first drawn far away already has its
// colours.
void FigureLooks::OnBeforeDraw() {
    if (!dressed_) {
        Dress();
    }
    if (const Traffic::TrafficClass* agent = walker.Get()) {
        const engine::Transform* bus = agent->playerCar.Get();
        // Compares squares to save a root: beyond 1225 square metres is far. Without a bus the
        // figure counts as near and is posed.
        const bool far = bus != nullptr && (bus->Position() - GetTransform().Position()).SqrMagnitude() >
                                               kPoseDistance * kPoseDistance;
        if (far != far_) {
            ShowFar(far);
        }
        if (far) {
            return;
        }
    }
    // Starts from the last pose, so a seated figure stays seated when no clip plays. A kept walk
    // has phase 0 then, which leaves the limbs straight.
    Pose pose = pose_;
    float phase = 0.0f;
    float stride = kStride;
    const engine::Animation* player = clips.Get();
    if (const engine::Animation::ClipState* state = player != nullptr ? player->FirstPlaying() : nullptr) {
        if (StartsWith(state->name, "walk") || StartsWith(state->name, "run")) {
            pose = Pose::Walk;
            // A quarter through a walking clip the phase is 0.25, the sine 1 and the left leg 28
            // degrees forward; a run reaches 42. A clip of zero length holds phase 0 instead of
            // dividing by zero.
            phase = state->Length() > 0.0f ? state->LocalTime() / state->Length() : 0.0f;
            stride = StartsWith(state->name, "run") ? kStride * 1.5f : kStride;
        } else if (StartsWith(state->name, "sit")) {
            pose = Pose::Sit;
        } else {
            pose = Pose::Stand;
        }
    }
    pose_ = pose;
    const float wave = std::sin(2.0f * engine::Mathf::PI * phase);
    swing_ = pose == Pose::Walk ? stride * wave : 0.0f;
    const float hip = pose == Pose::Sit ? -90.0f : 0.0f;
    // The knee bends on the back swing, as a foot lifts to pass the other.
    const float leftKnee =
        pose == Pose::Sit ? 90.0f : (pose == Pose::Walk ? std::fmax(0.0f, -wave) * 35.0f : 0.0f);
    // The mirror of the left knee: at phase 0.25 the wave is 1, so this knee bends 35 degrees and
    // the left stays straight; at 0.75 they change over.
    const float rightKnee =
        pose == Pose::Sit ? 90.0f : (pose == Pose::Walk ? std::fmax(0.0f, wave) * 35.0f : 0.0f);
    // Sets the whole local rotation from scratch, so nothing adds up over the frames, and passes
    // over a limb that is gone.
    const auto turn = [](const engine::Handle<engine::Transform>& limb, float degrees) {
        if (engine::Transform* shown = limb.Get()) {
            shown->SetLocalRotation(Quaternion::AngleAxis(degrees, Vector3::Right));
        }
    };
    // A forward swing is a turn against the right-hand axis: the foot goes towards +z.
    turn(leftThigh, hip - swing_);
    turn(rightThigh, hip + swing_);
    turn(leftShin, leftKnee);
    turn(rightShin, rightKnee);
    // Each arm swings against the leg on its own side, at 0.8 of the angle: 22.4 degrees for a 28
    // degree stride.
    turn(leftArm, pose == Pose::Sit ? -35.0f : swing_ * 0.8f);
    turn(rightArm, pose == Pose::Sit ? -35.0f : -swing_ * 0.8f);
    if (engine::Transform* shown = body.Get()) {
        // Sitting puts the hips on the seat's point.
        shown->SetLocalPosition({0.0f, pose == Pose::Sit ? -0.9f : 0.0f, 0.0f});
    }
}

} // namespace kestrova::art
