/** @file GameObject.h A named object in a scene: a transform, components, a tag, a layer and an active flag. */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/Handle.h"

namespace engine {

class Scene;
class Transform;
class World;

class GameObject final : public Object {
public:
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Makes an object in the scene being built, else in the active scene; under `parent` when given (then
    // in the parent's scene, taking part in its activation).
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    Transform& GetTransform() const { return *transform_; }
    Scene* GetScene() const { return scene_; }
    // Part of a template tree, outside every loaded scene: no hook ever runs for it.
    bool IsTemplate() const;

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // 0 to 31.
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    // Never moves, changes its look or switches off while its scene is loaded, so the renderer may merge
    // its meshes with its neighbours' when the scene is built. Copies keep the flag.
    bool IsStatic() const { return static_; }
    void SetStatic(bool isStatic) { static_ = isStatic; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // Being destroyed: hooks that run during the destruction still see the object, nothing else does.
    bool IsDestroying() const { return destroying_; }

    // Adds a component; on an active object its set-up and activation run before this returns. Returns null
    // when the component's own set-up destroyed it (a duplicate single-instance manager does that).
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...), ComponentTypeOf<T>()));
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* match = dynamic_cast<T*>(component.get()); match != nullptr && !component->destroyed_) {
                return match;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& component : components_) {
            if (auto* match = dynamic_cast<T*>(component.get()); match != nullptr && !component->destroyed_) {
                out.push_back(match);
            }
        }
    }
    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // This object, then its parent, and so on up to the root.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    explicit GameObject(std::string name);
    Component* Attach(std::unique_ptr<Component> component, const ComponentType& type);

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool static_ = false;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    // Index in the world's storage, for constant-time removal.
    std::size_t storageIndex_ = 0;
};

} // namespace engine

#include "engine/scene/Transform.h"

namespace engine {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !IsTemplate()) {
        return nullptr;
    }
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (Transform* child : transform_->Children()) {
        GameObject& object = child->GetGameObject();
        if (!includeInactive && !object.activeSelf_) {
            continue;
        }
        if (T* found = object.GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeSelf_) {
        return;
    }
    GetComponents<T>(out);
    for (Transform* child : transform_->Children()) {
        child->GetGameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* at = transform_; at != nullptr; at = at->Parent()) {
        if (T* found = at->GetGameObject().GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

} // namespace engine
