/** @file World.cpp
 * Sections: [creation] [activation] [phases] [hierarchy] [copying] [destruction] [lookup]
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <cassert>

#include "engine/runtime/Log.h"
#include "engine/runtime/RoutineScheduler.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// Owns the scenes and game objects and runs their life from creation to destruction. An object is
// active when it and its ancestors are switched on and its scene is live; RefreshActivation
// carries a change of that down a subtree and calls the component hooks. A newly activated
// component waits in the start queue until RunStarts calls OnStart, then joins the lists that
// RunPhase walks. Hooks may create, move or destroy objects in the middle of a walk, so walks hold
// handles, nested walks use separate scratch lists, and entries leaving the queue or a phase are
// nulled instead of erased.
World* currentWorld = nullptr;
constexpr int kUntitledSceneNumber = -1;
} // namespace

World::World(RoutineScheduler& routines) : routines_(routines) {
    persistent_ = std::make_unique<Scene>(-2, "Persistent", Scene::Kind::Persistent);
    persistent_->live_ = true;
    templates_ = std::make_unique<Scene>(-3, "Templates", Scene::Kind::Templates);
    // Objects made before any scene is loaded need somewhere to live.
    auto untitled = std::make_unique<Scene>(kUntitledSceneNumber, "Untitled", Scene::Kind::Numbered);
    untitled->live_ = true;
    activeScene_ = untitled.get();
    scenes_.push_back(std::move(untitled));
    objects_.reserve(1024);
    for (auto& phase : phases_) {
        phase.reserve(1024);
    }
    startQueue_.reserve(256);
    destroyQueue_.reserve(64);
    scratch_.resize(8);
    for (auto& scratch : scratch_) {
        scratch.reserve(64);
    }
    // The first world made becomes the current one; a later one has to call MakeCurrent.
    if (currentWorld == nullptr) {
        currentWorld = this;
    }
}

World::~World() {
    // Shut down before currentWorld is cleared, so that hooks running now can still reach the
    // current world.
    Shutdown();
    if (currentWorld == this) {
        currentWorld = nullptr;
    }
}

World& World::Current() {
    assert(currentWorld != nullptr && "No engine is running: make an Engine before using scene objects");
    return *currentWorld;
}

bool World::HasCurrent() { return currentWorld != nullptr; }

void World::MakeCurrent() { currentWorld = this; }

// [creation] ----------------------------------------------------------------------------------------------

Scene& World::CreateScene(int number, std::string name) {
    scenes_.push_back(std::make_unique<Scene>(number, std::move(name), Scene::Kind::Numbered));
    return *scenes_.back();
}

void World::BeginBuilding(Scene& scene) {
    assert(building_ == nullptr && "Scenes are built one at a time");
    building_ = &scene;
}

void World::EndBuilding(Scene& scene) {
    assert(building_ == &scene);
    // Cleared before any hook runs: an object that a hook creates without a parent goes to the
    // active scene, which need not be the one just built.
    building_ = nullptr;
    // Roots take their state from live_, so it has to be set before RefreshActivation looks at
    // them.
    scene.live_ = true;
    // Copy the root list: hooks may create or destroy roots while the scene wakes up.
    auto& roots = AcquireScratch();
    for (GameObject* root : scene.roots_) {
        roots.emplace_back(root);
    }
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (GameObject* root = roots[i].Get()) {
            RefreshActivation(*root);
        }
    }
    ReleaseScratch();
}

GameObject& World::NewObject(std::string name, Scene& scene) {
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject& ref = *object;
    ObjectTable::Instance().Admit(ref);
    ref.scene_ = &scene;
    // The place in objects_, taken before the push. DestroyObjectNow uses it to remove the object
    // without a search.
    ref.storageIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    auto transform = std::make_unique<Transform>();
    ref.transform_ = transform.get();
    transform->gameObject_ = &ref;
    transform->type_ = &ComponentTypeOf<Transform>();
    // The transform does not pass through Attach; it counts as set up, so ActivateComponents does
    // not call SetUp on it.
    transform->setUpDone_ = true;
    ObjectTable::Instance().Admit(*transform);
    ref.components_.push_back(std::move(transform));
    return ref;
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    // The subtree being destroyed has already been collected, so a child added now would be missed
    // and left with a freed parent.
    if (parent != nullptr && parent->GetGameObject().destroying_) {
        Log::Error("Cannot create \"" + name + "\" under an object that is being destroyed");
        return nullptr;
    }
    Scene* scene = parent != nullptr ? parent->GetGameObject().scene_ : (building_ ? building_ : activeScene_);
    GameObject& object = NewObject(std::move(name), *scene);
    if (parent != nullptr) {
        object.transform_->parent_ = parent;
        parent->children_.push_back(object.transform_);
        // Set directly, without hooks: the new object holds nothing but its transform yet.
        object.activeInHierarchy_ = parent->GetGameObject().activeInHierarchy_;
    } else {
        scene->roots_.push_back(&object);
        object.activeInHierarchy_ = scene->live_;
    }
    return &object;
}

// Templates are roots of a scene of their own, which Find does not search and MarkPersistent
// leaves alone.
GameObject* World::CreateTemplate(std::string name) {
    GameObject& object = NewObject(std::move(name), *templates_);
    templates_->roots_.push_back(&object);
    return &object;
}

// Takes ownership of the component, which is freed when refused. On an inactive object it only
// waits, and ActivateComponents sets it up later. The result is null when the component was
// refused or when one of its own hooks destroyed it.
Component* World::Attach(GameObject& object, std::unique_ptr<Component> component, const ComponentType& type) {
    if (object.destroying_) {
        Log::Error("Cannot add a component to \"" + object.Name() + "\" while it is being destroyed", &object);
        return nullptr;
    }
    Component& ref = *component;
    ref.gameObject_ = &object;
    ref.type_ = &type;
    ObjectTable::Instance().Admit(ref);
    object.components_.push_back(std::move(component));
    if (!object.activeInHierarchy_) {
        return &ref;
    }
    Handle<Component> handle(&ref);
    SetUp(ref);
    // OnSetUp may have destroyed or disabled the component, deactivated the object, or activated
    // the component already by turning it off and on. The handle is tested first because the other
    // reads need a living component.
    if (handle.IsValid() && ref.enabled_ && !ref.active_ && object.activeInHierarchy_) {
        Activate(ref);
    }
    return handle.Get();
}

// [activation] --------------------------------------------------------------------------------------------

std::vector<Handle<GameObject>>& World::AcquireScratch() {
    if (scratchDepth_ == scratch_.size()) {
        scratch_.emplace_back();
    }
    // Each nested walk gets the list at its own depth, so a hook that starts another walk does not
    // overwrite the outer one. Every acquire needs its release, in reverse order.
    auto& scratch = scratch_[scratchDepth_++];
    scratch.clear();
    return scratch;
}

void World::ReleaseScratch() {
    assert(scratchDepth_ > 0);
    --scratchDepth_;
}

namespace {
// Lists the subtree breadth first by walking the list while it grows: a root with children A and
// B, and C under A, gives root, A, B, C. RefreshActivation relies on parents coming before
// children, and DestroyObjectNow reads the list backwards to free children first.
void CollectSubtree(GameObject& root, std::vector<Handle<GameObject>>& out) {
    std::size_t first = out.size();
    out.emplace_back(&root);
    for (std::size_t i = first; i < out.size(); ++i) {
        GameObject* object = out[i].Get();
        for (Transform* child : object->GetTransform().Children()) {
            out.emplace_back(&child->GetGameObject());
        }
    }
}
} // namespace

void World::SetActive(GameObject& object, bool active) {
    if (object.activeSelf_ == active) {
        return;
    }
    // Recorded under an inactive parent as well, where it runs no hooks and takes effect once the
    // parent becomes active.
    object.activeSelf_ = active;
    RefreshActivation(object);
}

void World::RefreshActivation(GameObject& root) {
    auto& subtree = AcquireScratch();
    CollectSubtree(root, subtree);
    // Parents are visited before their children, so each object sees its parent's new state; hooks that
    // change the hierarchy meanwhile are honoured because each state is computed at its visit.
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        GameObject* object = subtree[i].Get();
        if (object == nullptr || object->destroying_) {
            continue;
        }
        Transform* parent = object->transform_->parent_;
        bool parentActive = parent != nullptr ? parent->GetGameObject().activeInHierarchy_ : object->scene_->live_;
        bool nowActive = object->activeSelf_ && parentActive;
        // An unchanged object runs no hooks, so a child that is switched off stays off when its
        // parent comes on. Its descendants are still visited, each judged by its own parent.
        if (nowActive == object->activeInHierarchy_) {
            continue;
        }
        // Stored before the hooks run, so that they, and children they create here, see the new
        // state.
        object->activeInHierarchy_ = nowActive;
        if (nowActive) {
            ActivateComponents(*object);
        } else {
            DeactivateComponents(*object, true);
        }
    }
    ReleaseScratch();
}

void World::ActivateComponents(GameObject& object) {
    Handle<GameObject> alive(&object);
    // By index: a hook may add components to this object, and those run their own hooks as they are added.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        if (component.destroyed_) {
            continue;
        }
        // Set-up does not wait for enabled_: a disabled component is set up here too, and only its
        // activation is held back.
        if (!component.setUpDone_) {
            SetUp(component);
            // The hook may have destroyed or deactivated the object. If it was only deactivated,
            // the remaining components are picked up at its next activation.
            if (!alive.IsValid() || !object.activeInHierarchy_) {
                return;
            }
        }
        if (component.enabled_ && !component.active_) {
            Activate(component);
            if (!alive.IsValid() || !object.activeInHierarchy_) {
                return;
            }
        }
    }
}

void World::DeactivateComponents(GameObject& object, bool stopRoutines) {
    Handle<GameObject> alive(&object);
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        // Done for disabled components as well. SetEnabled does not stop routines when it turns
        // off one component; turning off the whole object does.
        if (stopRoutines) {
            if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
                routines_.StopAll(*behaviour);
            }
        }
        if (component.active_) {
            Deactivate(component);
            if (!alive.IsValid()) {
                return;
            }
        }
    }
}

// Marked before the hook, so that a hook which turns its component off and on again does not set
// it up twice.
void World::SetUp(Component& component) {
    component.setUpDone_ = true;
    component.OnSetUp();
}

// A component that has not started yet goes to the start queue and joins the phases only after
// OnStart; one that has started rejoins them at once. A queue index below zero means it is not
// queued, which keeps it from being queued twice.
void World::Activate(Component& component) {
    component.active_ = true;
    if (component.started_) {
        AddToPhases(component);
    } else if (component.startQueueIndex_ < 0) {
        component.startQueueIndex_ = static_cast<std::int32_t>(startQueue_.size());
        startQueue_.push_back(&component);
    }
    component.OnActivated();
}

void World::Deactivate(Component& component) {
    component.active_ = false;
    RemoveFromPhases(component);
    if (component.startQueueIndex_ >= 0) {
        // Nulled rather than erased, since RunStarts may be walking the queue and other components
        // hold their indices into it. A component that leaves before its start is queued again at
        // its next activation.
        startQueue_[static_cast<std::size_t>(component.startQueueIndex_)] = nullptr;
        component.startQueueIndex_ = -1;
    }
    component.OnDeactivated();
}

void World::SetEnabled(Component& component, bool enabled) {
    if (component.enabled_ == enabled) {
        return;
    }
    component.enabled_ = enabled;
    GameObject& object = *component.gameObject_;
    // While the object is inactive only the flag is kept; ActivateComponents reads it later.
    if (!object.activeInHierarchy_ || component.destroyed_) {
        return;
    }
    if (enabled) {
        if (!component.setUpDone_) {
            Handle<Component> alive(&component);
            SetUp(component);
            // OnSetUp can undo what this call was asked for, so the state is read again before
            // activating.
            if (!alive.IsValid() || !component.enabled_ || !object.activeInHierarchy_) {
                return;
            }
        }
        if (!component.active_) {
            Activate(component);
        }
    } else if (component.active_) {
        Deactivate(component);
    }
}

// [phases] ------------------------------------------------------------------------------------------------

void World::AddToPhases(Component& component) {
    const ComponentType& type = *component.type_;
    for (int phase = 0; phase < kPhaseCount; ++phase) {
        // Bit p of hooks says whether the type takes part in phase p, so a value of 2 joins phase
        // 1 only. An index below zero means the component is not in that list, so a second call
        // adds nothing.
        if ((type.hooks & (1u << phase)) != 0 && component.phaseIndex_[phase] < 0) {
            component.phaseIndex_[phase] = static_cast<std::int32_t>(phases_[phase].size());
            phases_[phase].push_back({&component, type.runners[phase]});
        }
    }
}

void World::RemoveFromPhases(Component& component) {
    for (int phase = 0; phase < kPhaseCount; ++phase) {
        if (component.phaseIndex_[phase] >= 0) {
            // The hole keeps the other indices valid for a walk in progress; CompactPhase closes
            // it later.
            phases_[phase][static_cast<std::size_t>(component.phaseIndex_[phase])].component = nullptr;
            component.phaseIndex_[phase] = -1;
            phaseDirty_[phase] = true;
        }
    }
}

void World::CompactPhase(int phase) {
    // Moving entries under a running phase would make it skip some, so holes wait until the
    // outermost walk has ended.
    if (!phaseDirty_[phase] || phaseIterating_[phase] > 0) {
        return;
    }
    auto& list = phases_[phase];
    std::size_t kept = 0;
    for (const PhaseEntry& entry : list) {
        if (entry.component != nullptr) {
            // Kept entries move forward in their old order and each component learns its new
            // place: [A, null, B] becomes [A, B], and B's index goes from 2 to 1.
            entry.component->phaseIndex_[phase] = static_cast<std::int32_t>(kept);
            list[kept++] = entry;
        }
    }
    list.resize(kept);
    phaseDirty_[phase] = false;
}

void World::RunStarts() {
    // A hook that calls this during the pass returns at once; the outer loop reaches whatever was
    // queued meanwhile.
    if (runningStarts_) {
        return;
    }
    runningStarts_ = true;
    // Starts may activate further components; they join the end of the queue and start in this pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* component = startQueue_[i];
        if (component == nullptr) {
            continue;
        }
        // Taken off the queue and marked started before the hook: if OnStart turns the component
        // off and on, Activate puts it straight into the phases instead of queueing it again.
        startQueue_[i] = nullptr;
        component->startQueueIndex_ = -1;
        component->started_ = true;
        Handle<Component> alive(component);
        component->OnStart();
        // A component that OnStart left inactive joins the phases at its next activation, since
        // started_ is now set.
        if (alive.IsValid() && component->active_) {
            AddToPhases(*component);
        }
    }
    startQueue_.clear();
    runningStarts_ = false;
}

void World::RunPhase(Phase which) {
    const int phase = static_cast<int>(which);
    CompactPhase(phase);
    auto& list = phases_[phase];
    // A count rather than a flag, so that a phase run from within itself does not compact the list
    // under the outer walk.
    ++phaseIterating_[phase];
    // Components that join during the phase wait for the next one; those that leave are nulled in place.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copied, because a component joining during the call may move the list's storage. With
        // three entries, one that leaves and rejoins lands at index 3 and waits for the next run.
        const PhaseEntry entry = list[i];
        if (entry.component != nullptr) {
            entry.run(*entry.component);
        }
    }
    --phaseIterating_[phase];
    CompactPhase(phase);
}

// [hierarchy] ---------------------------------------------------------------------------------------------

void World::DetachFromParentOrScene(GameObject& object) {
    Transform& transform = *object.transform_;
    if (transform.parent_ != nullptr) {
        // Taken off the ancestors' counts while parent_ still leads to them.
        transform.AddListenedAbove(-transform.ListenedHere());
        auto& siblings = transform.parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &transform));
        transform.parent_ = nullptr;
    } else {
        auto& roots = object.scene_->roots_;
        auto found = std::find(roots.begin(), roots.end(), &object);
        // A copy that CopyDetached made and nobody placed is in no root list, so a miss is
        // accepted.
        if (found != roots.end()) {
            roots.erase(found);
        }
    }
}

// Relies on a subtree sharing its root's scene, so comparing the root is enough. Root lists are
// left to the caller.
void World::MoveSubtreeToScene(GameObject& root, Scene& scene) {
    if (root.scene_ == &scene) {
        return;
    }
    auto& subtree = AcquireScratch();
    CollectSubtree(root, subtree);
    for (auto& handle : subtree) {
        handle->scene_ = &scene;
    }
    ReleaseScratch();
}

bool World::SetParent(Transform& child, Transform* parent, bool worldPositionStays) {
    GameObject& object = *child.gameObject_;
    if (parent == child.parent_) {
        return true;
    }
    if (parent != nullptr && (parent == &child || parent->IsChildOf(child))) {
        Log::Error("Cannot parent \"" + object.Name() + "\" under its own descendant", &object);
        return false;
    }
    if (object.destroying_ || (parent != nullptr && parent->GetGameObject().destroying_)) {
        return false;
    }
    // Read while the old parent is still attached; after the detach they would no longer give the
    // old world pose.
    Vector3 worldPosition = child.Position();
    Quaternion worldRotation = child.Rotation();
    Vector3 worldScale = child.LossyScale();

    Scene& targetScene = parent != nullptr ? *parent->GetGameObject().scene_ : *object.scene_;
    Transform::NoteHierarchyChange();
    DetachFromParentOrScene(object);
    MoveSubtreeToScene(object, targetScene);
    if (parent != nullptr) {
        child.parent_ = parent;
        parent->children_.push_back(&child);
        child.AddListenedAbove(child.ListenedHere());
    } else {
        targetScene.roots_.push_back(&object);
    }
    // The cached world values were built on the old parent, so they go stale even when the local
    // pose is kept.
    child.MarkDirty();
    if (worldPositionStays) {
        child.SetPositionAndRotation(worldPosition, worldRotation);
        Vector3 parentScale = parent != nullptr ? parent->LossyScale() : Vector3{1.0f, 1.0f, 1.0f};
        // Finds the local scale that multiplies back to the old world scale: 2 under a parent of 4
        // gives 0.5. Where the parent's scale is zero no such value exists, and the world scale is
        // stored as it is.
        auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
        child.SetLocalScale(Vector3{divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                                    divide(worldScale.z, parentScale.z)});
    }
    // Comes last, so that hooks see the final parent and pose.
    RefreshActivation(object);
    return true;
}

void World::MarkPersistent(GameObject& object) {
    // Works on the topmost ancestor: a call on a child carries its whole tree into the persistent
    // scene.
    GameObject& root = object.transform_->Root().GetGameObject();
    if (root.scene_ == persistent_.get() || root.scene_->GetKind() == Scene::Kind::Templates) {
        return;
    }
    DetachFromParentOrScene(root);
    MoveSubtreeToScene(root, *persistent_);
    persistent_->roots_.push_back(&root);
}

// [copying] -----------------------------------------------------------------------------------------------

namespace {

// Redirects a handle from an original to its copy. A target outside the copied tree is not in the
// map, so its handle keeps pointing where it did. The map is held by reference and must outlive
// the visitor.
class RemapVisitor final : public HandleVisitor {
public:
    explicit RemapVisitor(const std::vector<std::pair<Object*, Object*>>& map) : map_(map) {}
    void Visit(HandleBase& handle) override {
        Object* target = handle.Resolve();
        if (target == nullptr) {
            return;
        }
        for (const auto& [original, copy] : map_) {
            if (original == target) {
                static_cast<Handle<Object>&>(handle).RebindObject(copy);
                return;
            }
        }
    }

private:
    const std::vector<std::pair<Object*, Object*>>& map_;
};

} // namespace

// Copies one object with its components, then its children by recursion, and records each original
// with its copy in the map. It calls no component hooks and leaves handles as cloned; CopyDetached
// redirects them once the map is complete.
GameObject* World::CopyTree(const GameObject& original, Scene& scene,
                            std::vector<std::pair<Object*, Object*>>& map) {
    GameObject& copy = NewObject(original.Name(), scene);
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    copy.static_ = original.static_;
    copy.activeSelf_ = original.activeSelf_;
    map.emplace_back(const_cast<GameObject*>(&original), &copy);
    Transform& copyTransform = *copy.transform_;
    // Written without MarkDirty: the new transform starts out stale and has no children or
    // listener yet.
    copyTransform.localPosition_ = original.transform_->localPosition_;
    copyTransform.localRotation_ = original.transform_->localRotation_;
    copyTransform.localScale_ = original.transform_->localScale_;
    map.emplace_back(original.transform_, copy.transform_);
    for (const auto& component : original.components_) {
        // NewObject has already given the copy its transform.
        if (component.get() == original.transform_ || component->destroyed_) {
            continue;
        }
        // Such a component is left out, and the rest of the tree is still copied.
        if (component->type_->clone == nullptr) {
            Log::Error("Cannot copy a component of type " + *component->type_->fullName + " on \"" +
                           original.Name() + "\": it has no copy constructor",
                       &original);
            continue;
        }
        std::unique_ptr<Component> clone = component->type_->clone(*component);
        Component& ref = *clone;
        ref.gameObject_ = &copy;
        ref.type_ = component->type_;
        ObjectTable::Instance().Admit(ref);
        copy.components_.push_back(std::move(clone));
        map.emplace_back(component.get(), &ref);
    }
    for (Transform* child : original.transform_->children_) {
        GameObject* childCopy = CopyTree(child->GetGameObject(), scene, map);
        childCopy->transform_->parent_ = copy.transform_;
        copy.transform_->children_.push_back(childCopy->transform_);
        childCopy->transform_->AddListenedAbove(childCopy->transform_->ListenedHere());
    }
    return &copy;
}

// The result has no parent and is in no root list until PlaceCopy puts it somewhere. Only the top
// object's name gets the suffix.
GameObject* World::CopyDetached(const GameObject& original) {
    if (original.destroying_) {
        Log::Error("Cannot copy \"" + original.Name() + "\" while it is being destroyed", &original);
        return nullptr;
    }
    // The copy is made outside every live scene, so that no hook runs on a half-made tree.
    std::vector<std::pair<Object*, Object*>> map;
    map.reserve(64);
    GameObject* copy = CopyTree(original, *templates_, map);
    copy->SetName(original.Name() + " (Copy)");
    RemapVisitor remap(map);
    // Waits until the whole tree exists: a handle in the first child may point into the last one,
    // whose copy is known only now. The map also holds game objects, which the cast passes over.
    for (const auto& [from, to] : map) {
        if (auto* component = dynamic_cast<Component*>(to)) {
            component->VisitHandles(remap);
        }
    }
    return copy;
}

// Picks the scene as CreateObject does, and runs no activation hooks, so the caller can still set
// the pose before calling RefreshActivation.
void World::PlaceCopy(GameObject& copy, Transform* parent) {
    Scene& scene = parent != nullptr ? *parent->GetGameObject().scene_
                                     : (building_ != nullptr ? *building_ : *activeScene_);
    MoveSubtreeToScene(copy, scene);
    if (parent != nullptr) {
        copy.transform_->parent_ = parent;
        parent->children_.push_back(copy.transform_);
        copy.transform_->AddListenedAbove(copy.transform_->ListenedHere());
    } else {
        scene.roots_.push_back(&copy);
    }
    copy.transform_->MarkDirty();
}

// Keeps the original's local pose: a local position of (1, 0, 0) under an unturned, unscaled
// parent at (10, 0, 0) ends up at (11, 0, 0) in the world.
GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    GameObject* copy = CopyDetached(original);
    if (copy == nullptr) {
        return nullptr;
    }
    PlaceCopy(*copy, parent);
    RefreshActivation(*copy);
    return copy;
}

// Position and rotation are world values even under a parent; the local scale stays that of the
// original.
GameObject* World::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    GameObject* copy = CopyDetached(original);
    if (copy == nullptr) {
        return nullptr;
    }
    PlaceCopy(*copy, parent);
    // Posed before it goes live, so its set-up hooks already see the final pose.
    copy->transform_->SetPositionAndRotation(position, rotation);
    RefreshActivation(*copy);
    return copy;
}

// [destruction] -------------------------------------------------------------------------------------------

void World::Destroy(Object* object) {
    if (object == nullptr) {
        return;
    }
    // Held as a handle until FlushDestroyQueue, so an object queued twice or destroyed meanwhile
    // resolves to null there and is passed over.
    destroyQueue_.emplace_back(object);
}

void World::DestroyImmediate(Object* object) {
    if (object == nullptr || object->Slot() == 0) {
        return;
    }
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
        DestroyObjectNow(*gameObject);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(*component);
    }
}

void World::FlushDestroyQueue() {
    // Destruction hooks may queue more; they go in the same flush.
    while (!destroyQueue_.empty()) {
        // Swapped out before the walk, so that hooks append to the other list and not to the one
        // being iterated.
        destroyScratch_.swap(destroyQueue_);
        for (HandleBase& handle : destroyScratch_) {
            DestroyImmediate(handle.Resolve());
        }
        destroyScratch_.clear();
    }
}

void World::DestroyComponentNow(Component& component) {
    if (component.destroyed_) {
        return;
    }
    GameObject& object = *component.gameObject_;
    if (&component == object.transform_) {
        Log::Error("A transform cannot be destroyed on its own: destroy its game object \"" + object.Name() +
                       "\" instead",
                   &object);
        return;
    }
    // Set before any hook, so that a hook destroying the same component again returns at the top.
    component.destroyed_ = true;
    Handle<Component> alive(&component);
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
        routines_.StopAll(*behaviour);
    }
    if (component.active_) {
        Deactivate(component);
    }
    // Only a component that was set up hears of its end; one added to an object that was never
    // active goes without a hook.
    if (alive.IsValid() && component.setUpDone_) {
        component.OnDestroyed();
    }
    // A hook may have destroyed the whole object and this component with it, so nothing of either
    // may be touched from here on.
    if (!alive.IsValid()) {
        return;
    }
    auto& components = object.components_;
    // Searched for only now, as hooks may have changed the list.
    auto found = std::find_if(components.begin(), components.end(),
                              [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    if (found != components.end()) {
        components.erase(found);
    }
}

void World::DestroyObjectNow(GameObject& object) {
    if (object.destroying_) {
        return;
    }
    auto& subtree = AcquireScratch();
    CollectSubtree(object, subtree);
    // Marked before the first hook, because Attach, CreateObject and SetParent refuse objects with
    // this mark and the collected list stays complete.
    for (auto& handle : subtree) {
        handle->destroying_ = true;
    }
    for (auto& handle : subtree) {
        GameObject* member = handle.Get();
        if (member != nullptr && member->activeInHierarchy_) {
            member->activeInHierarchy_ = false;
            DeactivateComponents(*member, true);
        }
    }
    // Siblings stay visible to each other's destruction hooks; only then are they marked gone.
    for (auto& handle : subtree) {
        if (GameObject* member = handle.Get()) {
            for (std::size_t i = 0; i < member->components_.size(); ++i) {
                Component& component = *member->components_[i];
                // Done again because a deactivation hook may have started new routines, and
                // members that were inactive were skipped above.
                if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
                    routines_.StopAll(*behaviour);
                }
                if (component.setUpDone_ && !component.destroyed_ && &component != member->transform_) {
                    component.OnDestroyed();
                }
            }
        }
    }
    for (auto& handle : subtree) {
        if (GameObject* member = handle.Get()) {
            for (const auto& component : member->components_) {
                component->destroyed_ = true;
            }
        }
    }
    if (object.Slot() != 0) {
        DetachFromParentOrScene(object);
    }
    // Free children before parents; slots are released by the destructors.
    for (std::size_t i = subtree.size(); i-- > 0;) {
        GameObject* member = subtree[i].Get();
        if (member == nullptr) {
            continue;
        }
        std::size_t index = member->storageIndex_;
        assert(objects_[index].get() == member);
        // Fills the gap with the last object instead of shifting the rest: removing index 1 of
        // four moves the object at 3 to 1 and corrects its stored index. The pop then frees the
        // member.
        if (index != objects_.size() - 1) {
            std::swap(objects_[index], objects_.back());
            objects_[index]->storageIndex_ = index;
        }
        objects_.pop_back();
    }
    ReleaseScratch();
}

void World::DestroyScene(Scene& scene) {
    // A copy, since each destruction takes its root out of the scene's own list; a root that an
    // earlier hook destroyed gives null.
    auto& roots = AcquireScratch();
    for (GameObject* root : scene.roots_) {
        roots.emplace_back(root);
    }
    for (auto& root : roots) {
        if (GameObject* object = root.Get()) {
            DestroyObjectNow(*object);
        }
    }
    ReleaseScratch();
    // Settled before the erase, which frees the scene and ends the use of the reference.
    if (activeScene_ == &scene) {
        activeScene_ = nullptr;
    }
    auto found = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (found != scenes_.end()) {
        scenes_.erase(found);
    }
    if (activeScene_ == nullptr && !scenes_.empty()) {
        activeScene_ = scenes_.front().get();
    }
}

void World::Shutdown() {
    if (shuttingDown_) {
        return;
    }
    shuttingDown_ = true;
    auto destroyRoots = [this](Scene& scene) {
        while (!scene.roots_.empty()) {
            GameObject* root = scene.roots_.back();
            // DestroyObjectNow returns at once for such a root and leaves it in the list, so
            // without the pop the loop would not end.
            if (root->destroying_) {
                scene.roots_.pop_back();
                continue;
            }
            DestroyObjectNow(*root);
        }
    };
    for (auto& scene : scenes_) {
        destroyRoots(*scene);
    }
    // Numbered scenes have gone first, so their hooks could still find the persistent objects.
    destroyRoots(*persistent_);
    destroyRoots(*templates_);
    destroyQueue_.clear();
    // Frees objects that no root list led to, such as a copy that was never placed.
    objects_.clear();
    routines_.Clear();
    // Reset so that the destructor can run this again after an explicit call and clear whatever
    // was made in between.
    shuttingDown_ = false;
}

// [lookup] ------------------------------------------------------------------------------------------------

namespace {
GameObject* FindActiveInTree(GameObject& object, std::string_view name) {
    // An inactive object ends the search of its branch, as its descendants are inactive too.
    if (!object.ActiveInHierarchy()) {
        return nullptr;
    }
    if (object.Name() == name) {
        return &object;
    }
    for (Transform* child : object.GetTransform().Children()) {
        if (GameObject* found = FindActiveInTree(child->GetGameObject(), name)) {
            return found;
        }
    }
    return nullptr;
}
} // namespace

// Order decides between equal names: the scenes in list order, each root's tree depth first with
// an object before its children, then the persistent scene.
GameObject* World::Find(std::string_view name) const {
    for (const auto& scene : scenes_) {
        for (GameObject* root : scene->roots_) {
            if (GameObject* found = FindActiveInTree(*root, name)) {
                return found;
            }
        }
    }
    for (GameObject* root : persistent_->roots_) {
        if (GameObject* found = FindActiveInTree(*root, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace engine
