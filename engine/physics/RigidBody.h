/** @file RigidBody.h A body that physics moves: mass, velocities, kinematic flag, gravity, constraints. */
#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

struct BodyState;

// Axes a body may not move along or turn about, in world space.
enum class BodyConstraints : std::uint8_t {
    None = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = 0x07,
    FreezeRotation = 0x38,
    FreezeAll = 0x3f,
};

constexpr BodyConstraints operator|(BodyConstraints a, BodyConstraints b) {
    return static_cast<BodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasConstraint(BodyConstraints set, BodyConstraints flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag);
}

// The solid colliders on the body's object and below it (up to the next body down) make its shape. While
// the body is active, a dynamic body moves its object's transform after every fixed step, and a change
// the game makes to that transform places the body there (a teleport: velocities are kept). A kinematic
// body is never moved by physics: it follows its transform, or is driven to a pose with MoveTo, and pushes
// dynamic bodies out of its way. Deactivating or destroying the object takes the body out of the world.
// All its solid parts count as on the body's object's layer.
class RigidBody final : public Component {
public:
    RigidBody();
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    // Kilograms; never zero or negative (such values are refused with a warning).
    float Mass() const { return mass_; }
    void SetMass(float kilograms);
    bool IsKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    bool UsesGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    BodyConstraints Constraints() const { return constraints_; }
    void SetConstraints(BodyConstraints constraints);
    // Fractions of velocity lost per second (0 none, 1 all).
    float LinearDamping() const { return linearDamping_; }
    float AngularDamping() const { return angularDamping_; }
    void SetDamping(float linear, float angular);
    // In the object's local space; a bus keeps it low so that it does not roll over in turns.
    const Vector3& CenterOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(const Vector3& local);

    // Metres per second, world space. A kinematic body reports the velocity of its latest move.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    // Radians per second about world axes; positive turns the way positive angles do.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);
    // Velocity of the body's material at a world point.
    Vector3 PointVelocity(const Vector3& worldPoint) const;

    // Forces and torques act during the next fixed step only. Newtons and newton-metres, world space.
    void AddForce(const Vector3& force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint);
    void AddTorque(const Vector3& torque);
    // An instant change of momentum, newton-seconds.
    void AddImpulse(const Vector3& impulse);

    // Kinematic: arrives at the pose at the next fixed step, with the velocity that move takes, so that
    // what it pushes is pushed smoothly; the transform follows after the step. Dynamic: places it there.
    void MoveTo(const Vector3& position, const Quaternion& rotation);

    // A dynamic body at rest for a while sleeps until something touches it or it is moved or pushed.
    bool IsSleeping() const;
    void WakeUp();

    void OnActivated() override;
    void OnDeactivated() override;

private:
    friend class BulletWorld;
    friend class CarController;
    BodyState& EnsureState();

    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    BodyConstraints constraints_ = BodyConstraints::None;
    float linearDamping_ = 0.0f;
    float angularDamping_ = 0.05f;
    Vector3 centerOfMass_;
    // The Bullet side; made at the first activation and kept until destruction (the vehicle holds it).
    std::unique_ptr<BodyState> state_;
};

} // namespace engine
