/** @file Collision.cpp */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Answers questions about the other side of a contact through its collider, which must be set and
// still alive at each call.
GameObject& Collision::GetGameObject() const {
    return collider->GetGameObject();
}
const std::string& Collision::Tag() const {
    return collider->Tag();
}
int Collision::Layer() const {
    return collider->GetGameObject().Layer();
}
RigidBody* Collision::Body() const {
    return collider->AttachedBody();
}

} // namespace engine
