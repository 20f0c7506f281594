/** @file FigureLooks.h Poses a figure's limbs from the clip its behaviour plays: a walk cycle, standing,
 * sitting. */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/media/Animation.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace Traffic {
class TrafficClass;
} // namespace Traffic

namespace kestrova::art {

// On the root of every figure template (passengers, drivers, pedestrians); the figure generator fills it.
// The game's clips carry no keyframes, so this is what makes them show: while a walking clip plays the legs
// and arms swing once per clip length; sitting bends the hips and knees and lowers the body onto the seat's
// point. It works only in frames that are drawn. A pedestrian far from the bus shows one standing mesh in
// place of its seven parts and costs one distance test a drawn frame.
class FigureLooks : public engine::Behaviour {
public:
    // Beyond this many metres from the bus nobody sees a limb swing: a pedestrian stands there as one mesh.
    static constexpr float kPoseDistance = 35.0f;
    // Degrees a leg swings forward and back in a walk.
    static constexpr float kStride = 28.0f;

    enum class Pose : std::uint8_t { Stand, Walk, Sit };

    FigureLooks() = default;
    FigureLooks(const FigureLooks&) = default;

    // Each use of a pooled figure dresses it again, so one template shows many people.
    void OnActivated() override;
    // Once per drawn frame, after the clips moved on, right before drawing: the pose is read from the clip
    // playing then, so frames that are not drawn need nothing.
    void OnBeforeDraw() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    Pose CurrentPose() const { return pose_; }
    bool ShowsFarMesh() const { return far_; }
    // Degrees the left leg swings forward now (negative: back).
    float LegSwing() const { return swing_; }

    engine::Handle<engine::Animation> clips;
    // A pedestrian, whose distance from the bus decides whether it is posed; none for the bus's people.
    engine::Handle<Traffic::TrafficClass> walker;
    // The figure's body, lowered when it sits.
    engine::Handle<engine::Transform> body;
    engine::Handle<engine::Transform> leftArm, rightArm, leftThigh, rightThigh, leftShin, rightShin;
    // The figure's own materials (shirt, trousers, skin, hair), recoloured at each use when `vary` is set.
    std::vector<std::shared_ptr<engine::Material>> outfit;
    // The torso's mesh, and the whole figure's shown on the torso's renderer (the first of `parts`) far away.
    std::shared_ptr<engine::Mesh> nearMesh;
    std::shared_ptr<engine::Mesh> farMesh;
    // Every renderer of the figure, whose slots list materials of `outfit`.
    std::vector<engine::Handle<engine::MeshRenderer>> parts;
    bool vary = false;
    // Picks the colours of a use: the template's number, mixed with the place it starts from.
    std::uint32_t seed = 0;

private:
    void Dress();
    void ShowFar(bool far);

    Pose pose_ = Pose::Stand;
    float swing_ = 0.0f;
    bool dressed_ = false;
    bool own_ = false;
    bool far_ = false;
};

} // namespace kestrova::art
