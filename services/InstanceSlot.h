/** @file InstanceSlot.h The class-wide "Instance" of a component that is not a manager: a handle, emptied
 * when the engine shuts down so that no test or run sees the previous one's component. */
#pragma once

#include "engine/runtime/Engine.h"
#include "engine/scene/Handle.h"

// Non-owning: reads as null once the component is destroyed.
template <class T> class InstanceSlot {
public:
    T* Get() const { return handle_.Get(); }
    void Set(T* component) {
        handle_ = component;
        if (!resetRegistered_ && engine::Engine::HasCurrent()) {
            resetRegistered_ = true;
            engine::Engine::Current().AtShutdown([this] {
                handle_ = nullptr;
                resetRegistered_ = false;
            });
        }
    }

private:
    engine::Handle<T> handle_;
    bool resetRegistered_ = false;
};
