/** @file GameObject.cpp */
#include "engine/scene/GameObject.h"

#include "engine/runtime/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace engine {

// Gives game objects their guarded state changes, and passes creation, activation and attaching on
// to the current world. Template objects take a shortcut: their active flag is only stored, since
// no hook runs for them.
GameObject::GameObject(std::string name) { SetName(std::move(name)); }

GameObject::~GameObject() {
    // Components go first, so that their slots are released while the object is still whole.
    while (!components_.empty()) {
        components_.pop_back();
    }
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return World::Current().CreateObject(std::move(name), parent);
}

// An object without a scene does not count as a template.
bool GameObject::IsTemplate() const { return scene_ != nullptr && scene_->GetKind() == Scene::Kind::Templates; }

void GameObject::SetLayer(int layer) {
    // Layer 32, for example, is logged and the previous layer stays.
    if (layer < 0 || layer > 31) {
        Log::Error("Layer " + std::to_string(layer) + " is outside 0 to 31; \"" + Name() + "\" keeps layer " +
                       std::to_string(layer_),
                   this);
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (IsTemplate()) {
        // Only the object's own flag changes; activeInHierarchy_ is left as it was.
        activeSelf_ = active;
        return;
    }
    World::Current().SetActive(*this, active);
}

Component* GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
    return World::Current().Attach(*this, std::move(component), type);
}

} // namespace engine
