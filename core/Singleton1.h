/** @file Singleton1.h The scene-local single-instance base: one per class among the loaded scenes. */
#pragma once

#include <cassert>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/TypeName.h"
#include "engine/scene/World.h"

// T is the class itself: class Something : public Singleton1<Something>. Unlike Singleton, nothing persists:
// the instance goes with its scene, and a later copy destroys its object at the end of the frame, so it still
// runs the hooks of that frame.
template <class T> class Singleton1 : public engine::Behaviour {
public:
    // The registered instance, else the first active T of the loaded scenes, else a new object named with T's
    // short name ("Something") carrying a new T.
    static T& Instance() {
        if (instance.Get() == nullptr) {
            std::vector<T*> found;
            engine::World::Current().FindObjectsOfType<T>(found);
            for (T* candidate : found) {
                if (candidate->IsActive()) {
                    instance = candidate;
                    break;
                }
            }
        }
        if (instance.Get() == nullptr) {
            ResetAtShutdown();
            engine::GameObject* object = engine::GameObject::Create(engine::ShortTypeName<T>());
            if (T* made = object->AddComponent<T>()) {
                instance = made;
            }
        }
        assert(instance.Get() != nullptr);
        return *instance.Get();
    }

    // Final to match Singleton; the rest of a derived set-up goes in OnSingletonSetUp.
    void OnSetUp() final {
        T* self = static_cast<T*>(this);
        T* current = instance.Get();
        if (current != nullptr && current != self) {
            engine::Destroy(&GetGameObject());
        } else {
            instance = self;
            ResetAtShutdown();
        }
        OnSingletonSetUp();
    }

protected:
    // The rest of the set-up step. It runs in a copy about to be destroyed as well: that copy lives to the
    // end of the frame.
    virtual void OnSingletonSetUp() {}

private:
    static void ResetAtShutdown() {
        if (resetRegistered || !engine::Engine::HasCurrent()) {
            return;
        }
        resetRegistered = true;
        engine::Engine::Current().AtShutdown([] {
            instance.Reset();
            resetRegistered = false;
        });
    }

    inline static engine::Handle<T> instance;
    inline static bool resetRegistered = false;
};
