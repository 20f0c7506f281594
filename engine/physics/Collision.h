/** @file Collision.h What a collision callback learns about a contact that has just begun. */
#pragma once

#include <string>

#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class RigidBody;

// Handed to OnCollisionEnter of the components on both sides of a new contact. The pointers are valid
// during the callback only: either collider may be destroyed afterwards.
struct Collision {
    // The other side of the contact.
    Collider* collider = nullptr;
    // The collider of the receiving side that made the contact.
    Collider* thisCollider = nullptr;
    // World-space point where the two touch.
    Vector3 point;
    // Unit contact normal, pointing from the other collider toward this one (the way this side is pushed).
    Vector3 normal;
    // Velocity of this side minus the other side's at the contact point, in metres per second.
    Vector3 relativeVelocity;

    // The other collider's object, its tag and its layer.
    GameObject& GetGameObject() const;
    const std::string& Tag() const;
    int Layer() const;
    // The other collider's body, or null when it is static.
    RigidBody* Body() const;
};

} // namespace engine
