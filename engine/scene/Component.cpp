/** @file Component.cpp */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

// Answers a component's queries by forwarding them to its game object, and sends a change of the
// enabled flag either to the field or to the current world.
Component::~Component() = default;

const std::vector<std::unique_ptr<Component>>& Component::SiblingsOf(const Component& component) {
    return component.gameObject_->Components();
}

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }

const std::string& Component::Name() const {
    static const std::string none;
    // The static string keeps the returned reference valid when no object is attached.
    return gameObject_ != nullptr ? gameObject_->Name() : none;
}

const std::string& Component::Tag() const { return gameObject_->Tag(); }

bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

void Component::SetEnabledInternal(bool enabled) {
    // No hook runs here, so storing the flag is enough.
    if (gameObject_ == nullptr || gameObject_->IsTemplate()) {
        enabled_ = enabled;
        return;
    }
    World::Current().SetEnabled(*this, enabled);
}

} // namespace engine
