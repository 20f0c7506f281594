/** @file Component.h The base of everything attached to a game object, with the lifecycle hooks the engine calls. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/HandleVisitor.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ComponentType;

// The hooks that put a component on one of the frame's phase lists. A component is visited in a phase only
// when its class overrides that hook, so components without per-frame work cost nothing per frame.
enum HookBits : unsigned {
    kPhysicsStepHook = 1u << 0,
    kFrameHook = 1u << 1,
    kLateFrameHook = 1u << 2,
    kBeforeDrawHook = 1u << 3,
};
inline constexpr int kPhaseCount = 4;

// A component is active while its object is active in the hierarchy and, for a behaviour, while it is
// enabled. Hooks are public so that the engine can tell from the class which ones it overrides; overrides
// must stay public as well.
class Component : public Object {
public:
    Component() = default;
    // A copy takes the configuration (the derived class's fields and the enabled flag), never the engine's
    // bookkeeping: it starts unattached, not set up and not started.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    // --- Lifecycle hooks -----------------------------------------------------------------------------
    // Once, when the component is created on an active object, or at its object's first activation.
    virtual void OnSetUp() {}
    // Each time the component becomes active.
    virtual void OnActivated() {}
    // Once, before the component's first frame; after every set-up of the same scene load.
    virtual void OnStart() {}
    // Every fixed step, before the physics world steps. Time::Delta() is the fixed step here.
    virtual void OnPhysicsStep() {}
    // Once per frame.
    virtual void OnFrame() {}
    // Once per frame, after every frame hook and every routine.
    virtual void OnLateFrame() {}
    // Once per drawn frame, after the late frame hooks and the frame's destructions, just before drawing;
    // never in a frame that nothing draws (headless runs, a fast-forwarded replay). For what only the picture
    // shows (wheels turning, limbs swinging): it costs nothing while no one looks.
    virtual void OnBeforeDraw() {}
    // Each time the component becomes inactive, and before its destruction if it was active.
    virtual void OnDeactivated() {}
    // Once, when the component is destroyed, if it was ever set up.
    virtual void OnDestroyed() {}
    // Physics callbacks, after each fixed step, for the component's object or the object of its body.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    // Lists the component's handle fields so that copies remap them; derived classes call their base first.
    virtual void VisitHandles(HandleVisitor& /*visit*/) {}

    // --- Queries ---------------------------------------------------------------------------------------
    GameObject& GetGameObject() const { return *gameObject_; }
    Transform& GetTransform() const;
    const std::string& Name() const override;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;
    // Active in the hierarchy and enabled, with its activation hook run.
    bool IsActive() const { return active_; }
    bool IsStarted() const { return started_; }
    bool Enabled() const { return enabled_; }
    const ComponentType& Type() const { return *type_; }

    // A component of class T on the same object, or null.
    template <class T>
    T* GetComponent() const {
        for (const auto& component : SiblingsOf(*this)) {
            if (auto* match = dynamic_cast<T*>(component.get()); match != nullptr && !component->destroyed_) {
                return match;
            }
        }
        return nullptr;
    }

private:
    friend class World;
    friend class GameObject;
    // The components of the component's object, this one included.
    static const std::vector<std::unique_ptr<Component>>& SiblingsOf(const Component& component);
    void SetEnabledInternal(bool enabled);

    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool setUpDone_ = false;
    bool started_ = false;
    bool active_ = false;
    bool destroyed_ = false;
    // Position in the world's phase lists and start queue, -1 when absent.
    std::int32_t phaseIndex_[kPhaseCount] = {-1, -1, -1, -1};
    std::int32_t startQueueIndex_ = -1;

protected:
    // Behaviours expose this as SetEnabled.
    void SetEnabledFlag(bool enabled) { SetEnabledInternal(enabled); }
};

} // namespace engine
