/** @file RigidBody.cpp */
#include "engine/physics/RigidBody.h"

#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Transform.h"

namespace engine {

// Keeps a body's settings and passes them on to a Bullet body held in BodyState. The settings live
// in this component, so they can be changed before any Bullet body exists; EnsureState makes one
// when a velocity, force or kinematic move needs it. Activation adds the body to the current
// physics world, and deactivation or destruction removes it. While it is in a world, changes of
// mass, kinematic flag, constraints or centre of mass go through Refresh, whereas gravity,
// damping, velocities and forces are set on the Bullet body directly.
RigidBody::RigidBody() = default;

// Copies the settings only. The copy's state_ stays null, so it gets a Bullet body of its own and
// starts without the other's velocity or world.
RigidBody::RigidBody(const RigidBody& other)
    : Component(other), mass_(other.mass_), kinematic_(other.kinematic_), useGravity_(other.useGravity_),
      constraints_(other.constraints_), linearDamping_(other.linearDamping_),
      angularDamping_(other.angularDamping_), centerOfMass_(other.centerOfMass_) {}

RigidBody::~RigidBody() {
    // The body has to leave the world before state_ is freed, or the world would keep a pointer to
    // a destroyed body.
    if (state_ != nullptr && state_->world != nullptr) {
        state_->world->RemoveBody(*this);
    }
}

BodyState& RigidBody::EnsureState() {
    if (state_ == nullptr) {
        state_ = std::make_unique<BodyState>();
        // An empty shape and a rough inertia, 0.1 per kilogram on each axis, let the body exist
        // before it has any colliders.
        state_->emptyShape = std::make_unique<btCompoundShape>(false, 0);
        btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, state_->emptyShape.get(),
                                                      btVector3(0.1f, 0.1f, 0.1f) * mass_);
        state_->body = std::make_unique<btRigidBody>(info);
        state_->info.kind = ProxyInfo::Kind::Body;
        state_->info.body = this;
        // Ray queries read the layer and kind through this pointer, so the info must stay at its
        // address for as long as the body lives.
        state_->body->setUserPointer(&state_->info);
    }
    return *state_;
}

void RigidBody::OnActivated() {
    PhysicsWorld::Current().Bullet().AddBody(*this);
}

void RigidBody::OnDeactivated() {
    if (state_ != nullptr && state_->world != nullptr) {
        state_->world->RemoveBody(*this);
    }
}

namespace {
// Does nothing outside a world; the new value then simply waits in the component's field.
void Refresh(RigidBody& body, BodyState* state) {
    if (state != nullptr && state->world != nullptr) {
        state->world->RefreshBody(body);
    }
}
} // namespace

void RigidBody::SetMass(float kilograms) {
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(kilograms > 0.0f)) {
        Log::Warning("A rigid body's mass must be above zero; \"" + Name() + "\" keeps " +
                         std::to_string(mass_) + " kg (make it kinematic to have it unmoved by forces)",
                     this);
        return;
    }
    mass_ = kilograms;
    Refresh(*this, state_.get());
}

void RigidBody::SetKinematic(bool kinematic) {
    if (kinematic == kinematic_) {
        return;
    }
    kinematic_ = kinematic;
    Refresh(*this, state_.get());
}

void RigidBody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    if (state_ != nullptr && state_->world != nullptr) {
        // Outside a world there is no gravity vector to copy, so only the flag is kept.
        state_->body->setGravity(useGravity ? state_->world->Dynamics().getGravity()
                                            : btVector3(0.0f, 0.0f, 0.0f));
        // A sleeping body would otherwise hang where it is after its gravity changes.
        state_->body->activate(true);
    }
}

void RigidBody::SetConstraints(BodyConstraints constraints) {
    constraints_ = constraints;
    Refresh(*this, state_.get());
}

void RigidBody::SetDamping(float linear, float angular) {
    linearDamping_ = linear;
    angularDamping_ = angular;
    if (state_ != nullptr) {
        state_->body->setDamping(linear, angular);
    }
}

void RigidBody::SetCenterOfMass(const Vector3& local) {
    centerOfMass_ = local;
    Refresh(*this, state_.get());
}

Vector3 RigidBody::Velocity() const {
    return state_ != nullptr ? FromBullet(state_->body->getLinearVelocity()) : Vector3::Zero;
}

void RigidBody::SetVelocity(const Vector3& velocity) {
    btRigidBody& body = *EnsureState().body;
    // The factor is zero on frozen axes: with (1, 0, 1), a velocity of (3, 2, 0) becomes (3, 0,
    // 0).
    body.setLinearVelocity(ToBullet(velocity) * body.getLinearFactor());
    body.activate(true);
}

Vector3 RigidBody::AngularVelocity() const {
    return state_ != nullptr ? FromBullet(state_->body->getAngularVelocity()) : Vector3::Zero;
}

void RigidBody::SetAngularVelocity(const Vector3& velocity) {
    btRigidBody& body = *EnsureState().body;
    body.setAngularVelocity(ToBullet(velocity) * body.getAngularFactor());
    body.activate(true);
}

Vector3 RigidBody::PointVelocity(const Vector3& worldPoint) const {
    if (state_ == nullptr) {
        return Vector3::Zero;
    }
    const btRigidBody& body = *state_->body;
    // Bullet takes the point as an offset from the centre of mass, in world axes, and adds the
    // part due to spin to the linear velocity.
    return FromBullet(body.getVelocityInLocalPoint(ToBullet(worldPoint) - body.getCenterOfMassPosition()));
}

void RigidBody::AddForce(const Vector3& force) {
    btRigidBody& body = *EnsureState().body;
    body.applyCentralForce(ToBullet(force));
    body.activate(true);
}

void RigidBody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint) {
    btRigidBody& body = *EnsureState().body;
    // The offset is the lever arm: a force through the centre of mass gives no turn.
    body.applyForce(ToBullet(force), ToBullet(worldPoint) - body.getCenterOfMassPosition());
    body.activate(true);
}

void RigidBody::AddTorque(const Vector3& torque) {
    btRigidBody& body = *EnsureState().body;
    body.applyTorque(ToBullet(torque));
    body.activate(true);
}

void RigidBody::AddImpulse(const Vector3& impulse) {
    btRigidBody& body = *EnsureState().body;
    body.applyCentralImpulse(ToBullet(impulse));
    body.activate(true);
}

void RigidBody::MoveTo(const Vector3& position, const Quaternion& rotation) {
    if (!kinematic_) {
        GetTransform().SetPositionAndRotation(position, rotation);
        return;
    }
    BodyState& state = EnsureState();
    // The target is stored even outside a world; only a world that holds the body is told of it. A
    // second call before the step replaces the first pose.
    state.hasTarget = true;
    state.targetPosition = position;
    state.targetRotation = rotation.Normalized();
    if (state.world != nullptr) {
        state.world->NoteTarget(state);
    }
}

bool RigidBody::IsSleeping() const {
    // A kinematic body at rest sleeps in Bullet only to save the step its work; the game moves it at will.
    return state_ != nullptr && state_->inWorld && !kinematic_ && !state_->body->isActive();
}

void RigidBody::WakeUp() {
    if (state_ != nullptr) {
        state_->body->activate(true);
    }
}

} // namespace engine
