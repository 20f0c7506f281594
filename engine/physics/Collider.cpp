/** @file Collider.cpp */
#include "engine/physics/Collider.h"

#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Transform.h"

namespace engine {

// Keeps a shape's entry in the physics world in step with its component: activation adds it,
// deactivation or destruction removes it. A trigger change removes and adds it again, while a new
// centre refreshes it in place. Outside a world, the setters change just the fields, which the
// next activation can use.
Collider::Collider(ColliderShape shape) : shape_(shape) {}

Collider::Collider(const Collider& other)
    : Component(other), shape_(other.shape_), isTrigger_(other.isTrigger_), center_(other.center_) {}

Collider::~Collider() {
    // Deactivation normally took it out already; this covers a world torn down around it.
    if (state_ != nullptr && state_->world != nullptr) {
        state_->world->RemoveCollider(*this);
    }
}

void Collider::OnActivated() {
    PhysicsWorld::Current().Bullet().AddCollider(*this);
}

void Collider::OnDeactivated() {
    if (state_ != nullptr && state_->world != nullptr) {
        state_->world->RemoveCollider(*this);
    }
}

void Collider::SetTrigger(bool isTrigger) {
    if (isTrigger == isTrigger_) {
        return;
    }
    // Kept in a local so that the second check still knows where to add the collider back,
    // whatever the removal does to the state.
    BulletWorld* world = state_ != nullptr ? state_->world : nullptr;
    // A trigger that turns solid (or back) ends its touches: it is a different thing to what it touched.
    if (world != nullptr) {
        world->RemoveCollider(*this);
    }
    isTrigger_ = isTrigger;
    if (world != nullptr) {
        world->AddCollider(*this);
    }
}

void Collider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (state_ != nullptr && state_->world != nullptr) {
        state_->world->RefreshCollider(*this);
    }
}

RigidBody* Collider::AttachedBody() const {
    if (state_ == nullptr || state_->world == nullptr) {
        return nullptr;
    }
    // The body it is a part of wins over the one noted in its info.
    return state_->partOf != nullptr ? state_->partOf : state_->info.body;
}

Bounds Collider::WorldBounds() const {
    const Bounds local = LocalBounds();
    const Matrix4x4& toWorld = GetTransform().LocalToWorld();
    const Vector3 lo = local.Min();
    const Vector3 hi = local.Max();
    // Starts as a point on the first corner, so the world origin is not drawn into the box.
    Bounds result(toWorld.MultiplyPoint3x4(lo), Vector3::Zero);
    for (int corner = 1; corner < 8; ++corner) {
        // Each bit of the number picks low or high on one axis: corner 5 (binary 101) is hi.x,
        // lo.y, hi.z.
        const Vector3 p{(corner & 1) != 0 ? hi.x : lo.x, (corner & 2) != 0 ? hi.y : lo.y,
                        (corner & 4) != 0 ? hi.z : lo.z};
        result.Encapsulate(toWorld.MultiplyPoint3x4(p));
    }
    return result;
}

} // namespace engine
