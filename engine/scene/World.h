/** @file World.h Owns every game object and runs the lifecycle: activation, hooks, phases, copying, destruction. */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Scene.h"

namespace engine {

class RoutineScheduler;

enum class Phase { PhysicsStep = 0, Frame = 1, LateFrame = 2, BeforeDraw = 3 };

class World {
public:
    explicit World(RoutineScheduler& routines);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the running engine; asserts when there is none.
    static World& Current();
    static bool HasCurrent();
    void MakeCurrent();

    RoutineScheduler& Routines() { return routines_; }

    // --- Scenes (the scene manager drives these) -------------------------------------------------------
    Scene& CreateScene(int number, std::string name);
    // Objects made while a scene is being built land in it; its hooks run when it goes live.
    void BeginBuilding(Scene& scene);
    void EndBuilding(Scene& scene);
    void DestroyScene(Scene& scene);
    Scene* ActiveScene() const { return activeScene_; }
    void SetActiveScene(Scene* scene) { activeScene_ = scene; }
    // Numbered scenes in load order; the persistent scene is searched after them.
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
    Scene& PersistentScene() { return *persistent_; }
    Scene& TemplateScene() { return *templates_; }

    // --- Objects ---------------------------------------------------------------------------------------
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // A template: a tree held outside every scene, made to be copied.
    GameObject* CreateTemplate(std::string name);
    // Copies the tree of `original` (a template or a live object). Handles into the original tree point
    // into the copy; all others are kept. The copy is named "<name> (Copy)" and placed under `parent`, or at
    // the root of the active scene; its hooks run once the whole tree is made.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    // At the end of the frame; children go with their parent.
    void Destroy(Object* object);
    // At once, hooks included.
    void DestroyImmediate(Object* object);
    // Keeps the root of the object's hierarchy across single scene loads.
    void MarkPersistent(GameObject& object);

    // Active objects of the loaded scenes (the persistent ones included), in hierarchy order.
    GameObject* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;

    // --- The frame (the engine's loop drives these) -----------------------------------------------------
    // Runs pending start hooks, in the order the components became active.
    void RunStarts();
    void RunPhase(Phase phase);
    void FlushDestroyQueue();
    // Destroys every object of every scene and every template, hooks included.
    void Shutdown();

    std::size_t ObjectCount() const { return objects_.size(); }
    std::size_t PhaseSize(Phase phase) const { return phases_[static_cast<int>(phase)].size(); }

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;

    GameObject& NewObject(std::string name, Scene& scene);
    Component* Attach(GameObject& object, std::unique_ptr<Component> component, const ComponentType& type);
    void SetActive(GameObject& object, bool active);
    void SetEnabled(Component& component, bool enabled);
    bool SetParent(Transform& child, Transform* parent, bool worldPositionStays);
    void MoveSubtreeToScene(GameObject& root, Scene& scene);
    void DetachFromParentOrScene(GameObject& object);

    // Brings activeInHierarchy of the subtree up to date and runs the hooks that change brings.
    void RefreshActivation(GameObject& root);
    void ActivateComponents(GameObject& object);
    void DeactivateComponents(GameObject& object, bool stopRoutines);
    void SetUp(Component& component);
    void Activate(Component& component);
    void Deactivate(Component& component);
    void AddToPhases(Component& component);
    void RemoveFromPhases(Component& component);
    void CompactPhase(int phase);
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);

    GameObject* CopyTree(const GameObject& original, Scene& scene, std::vector<std::pair<Object*, Object*>>& map);
    // A remapped copy of the tree, held outside every scene and not yet placed.
    GameObject* CopyDetached(const GameObject& original);
    // Puts a detached copy under `parent` or at the root of the scene being built or the active one.
    void PlaceCopy(GameObject& copy, Transform* parent);
    bool Searchable(const Scene& scene) const { return scene.GetKind() != Scene::Kind::Templates; }

    // Scratch lists for hierarchy walks, one per nesting depth, so walks started by hooks allocate nothing
    // once warmed up.
    std::vector<Handle<GameObject>>& AcquireScratch();
    void ReleaseScratch();

    RoutineScheduler& routines_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> templates_;
    std::unique_ptr<Scene> untitled_;
    Scene* activeScene_ = nullptr;
    Scene* building_ = nullptr;

    // A phase's components in the order they joined, each with its hook; a component that left is null
    // until the list is compacted.
    struct PhaseEntry {
        Component* component;
        ComponentType::Runner run;
    };
    std::vector<PhaseEntry> phases_[kPhaseCount];
    bool phaseDirty_[kPhaseCount] = {false, false, false, false};
    int phaseIterating_[kPhaseCount] = {0, 0, 0, 0};
    std::vector<Component*> startQueue_;
    bool runningStarts_ = false;
    std::vector<HandleBase> destroyQueue_;
    std::vector<HandleBase> destroyScratch_;
    std::vector<std::vector<Handle<GameObject>>> scratch_;
    std::size_t scratchDepth_ = 0;
    bool shuttingDown_ = false;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    auto search = [&](const Scene& scene) -> T* {
        for (GameObject* root : scene.Roots()) {
            if (T* found = root->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    };
    for (const auto& scene : scenes_) {
        if (T* found = search(*scene)) {
            return found;
        }
    }
    return search(*persistent_);
}

template <class T>
void World::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    auto search = [&](const Scene& scene) {
        for (GameObject* root : scene.Roots()) {
            root->GetComponentsInChildren<T>(out, includeInactive);
        }
    };
    for (const auto& scene : scenes_) {
        search(*scene);
    }
    search(*persistent_);
}

// Shorthands for the running world.
inline GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr) {
    return World::Current().Instantiate(original, parent);
}
inline GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent = nullptr) {
    return World::Current().Instantiate(original, position, rotation, parent);
}
inline void Destroy(Object* object) { World::Current().Destroy(object); }
inline void DestroyImmediate(Object* object) { World::Current().DestroyImmediate(object); }

} // namespace engine
