/** @file Collider.h The base of every physics shape on a game object: trigger flag, centre, body, bounds. */
#pragma once

#include <memory>

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class RigidBody;
struct ColliderState;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

// A collider is in the physics world while it is active. A solid collider on a rigid body's object or
// below it is a part of the nearest such body and moves with it; any other collider is static: it follows
// its transform and is never moved by physics. A trigger never pushes anything: it reports what enters
// and leaves it to the components of both sides (OnTriggerEnter, OnTriggerExit).
//
// The object's layer and scale are read when the collider joins the world; a later layer change is picked
// up within a few fixed steps (sixteen objects are looked at per step), a scale change only when the
// collider is next activated.
class Collider : public Component {
public:
    Collider(const Collider& other);
    ~Collider() override;

    ColliderShape Shape() const { return shape_; }
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool isTrigger);
    // Offset of the shape in the object's local space (scaled with the object).
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center);
    // A disabled collider leaves the physics world as a deactivated one does.
    void SetEnabled(bool enabled) { SetEnabledFlag(enabled); }

    // The body this collider moves with; null while it is static or not in the physics world.
    RigidBody* AttachedBody() const;
    // The shape's box in the object's local space, before the object's scale.
    virtual Bounds LocalBounds() const = 0;
    // The world-space box around the shape as its object is posed now, active or not.
    Bounds WorldBounds() const;

    void OnActivated() override;
    void OnDeactivated() override;

protected:
    explicit Collider(ColliderShape shape);
    // Subclasses call this after changing their shape, so that an active collider is rebuilt.
    void ShapeChanged();

private:
    friend class BulletWorld;

    ColliderShape shape_;
    bool isTrigger_ = false;
    Vector3 center_;
    // The Bullet side; made when the collider first joins the world, never copied.
    std::unique_ptr<ColliderState> state_;
};

} // namespace engine
