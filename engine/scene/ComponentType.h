/** @file ComponentType.h What the engine knows about a component class: its name, how to copy it, its hooks. */
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "engine/scene/Component.h"
#include "engine/scene/TypeName.h"

namespace engine {

struct ComponentType {
    // Calls a phase hook of a component of this exact class.
    using Runner = void (*)(Component&);

    const std::string* fullName;
    // Null for classes that cannot be copied; copying a tree that holds one logs an error.
    std::unique_ptr<Component> (*clone)(const Component&);
    unsigned hooks;
    // One per phase (see HookBits), null for a hook the class leaves alone. The world keeps these beside
    // the components of a phase, so that running a phase of thousands of components reads nothing of a
    // component before its hook does.
    Runner runners[kPhaseCount];
};

namespace detail {

// A hook counts as overridden when naming it through T no longer yields Component's own member.
template <class T>
constexpr unsigned HookMaskOf() {
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) {
        mask |= kPhysicsStepHook;
    }
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) {
        mask |= kFrameHook;
    }
    if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) {
        mask |= kLateFrameHook;
    }
    if constexpr (!std::is_same_v<decltype(&T::OnBeforeDraw), void (Component::*)()>) {
        mask |= kBeforeDrawHook;
    }
    return mask;
}

// Components are made as their exact class (AddComponent<T>, or a copy through CloneAs<T>), so naming the
// hook through T calls what a virtual call would.
template <class T>
void RunPhysicsStep(Component& component) {
    static_cast<T&>(component).T::OnPhysicsStep();
}
template <class T>
void RunFrame(Component& component) {
    static_cast<T&>(component).T::OnFrame();
}
template <class T>
void RunLateFrame(Component& component) {
    static_cast<T&>(component).T::OnLateFrame();
}
template <class T>
void RunBeforeDraw(Component& component) {
    static_cast<T&>(component).T::OnBeforeDraw();
}

template <class T>
std::unique_ptr<Component> CloneAs(const Component& original) {
    return std::make_unique<T>(static_cast<const T&>(original));
}

template <class T>
constexpr auto CloneFunctionOf() -> std::unique_ptr<Component> (*)(const Component&) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return &CloneAs<T>;
    } else {
        return nullptr;
    }
}

} // namespace detail

template <class T>
const ComponentType& ComponentTypeOf() {
    static_assert(std::is_base_of_v<Component, T>, "Components derive from engine::Component");
    constexpr unsigned hooks = detail::HookMaskOf<T>();
    static const ComponentType type{
        &FullTypeName<T>(),
        detail::CloneFunctionOf<T>(),
        hooks,
        {
            (hooks & kPhysicsStepHook) != 0 ? &detail::RunPhysicsStep<T> : nullptr,
            (hooks & kFrameHook) != 0 ? &detail::RunFrame<T> : nullptr,
            (hooks & kLateFrameHook) != 0 ? &detail::RunLateFrame<T> : nullptr,
            (hooks & kBeforeDrawHook) != 0 ? &detail::RunBeforeDraw<T> : nullptr,
        },
    };
    return type;
}

} // namespace engine
