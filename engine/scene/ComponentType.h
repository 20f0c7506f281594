/** @file ComponentType.h What the engine knows about a component class: its name, how to copy it, its hooks. */
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "engine/scene/Component.h"
#include "engine/scene/TypeName.h"

namespace engine {

struct ComponentType {
    const std::string* fullName;
    // Null for classes that cannot be copied; copying a tree that holds one logs an error.
    std::unique_ptr<Component> (*clone)(const Component&);
    unsigned hooks;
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
    static const ComponentType type{
        &FullTypeName<T>(),
        detail::CloneFunctionOf<T>(),
        detail::HookMaskOf<T>(),
    };
    return type;
}

} // namespace engine
