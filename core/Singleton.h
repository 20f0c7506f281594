/** @file Singleton.h The base of the game's managers: one per class, found or made on first use, kept. */
#pragma once

#include <cassert>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/TypeName.h"
#include "engine/scene/World.h"

// T is the manager class itself: class GameManager : public Singleton<GameManager>.
//
// The first manager of a class that comes to life stays until the game is closed, whether it was placed in
// a scene or made on demand; its hierarchy persists across scene loads. Copies placed in scenes loaded later
// destroy their objects at once, in their set-up step, before any other of their hooks runs (the engine still
// gives them their destruction hook, as it does every component whose set-up ran).
template <class T> class Singleton : public engine::Behaviour {
public:
    // The one live manager: the one found under SingletonName(), else a new object named after T (with its
    // namespace, "Bus_UI::Something") carrying a new T, which then persists.
    static T& Instance() {
        if (instance.Get() == nullptr) {
            FindSingleton();
        }
        if (instance.Get() == nullptr) {
            MakeSingleton();
        }
        assert(instance.Get() != nullptr && "A manager's set-up destroyed the manager made for Instance()");
        return *instance.Get();
    }

    // Whether the manager has come to life, without making it: for readers outside the game's start-up order
    // (the window reads the quality setting) that must not make a manager before its time.
    static bool Exists() { return instance.Get() != nullptr; }

    // The name of the scene object the manager is looked up under; empty until a manager has been set up or
    // made.
    static const std::string& SingletonName() { return singletonName; }

    // Final because it may destroy this very component: nothing may run after it in the same call. Managers
    // that need a set-up of their own put it in OnSingletonSetUp.
    void OnSetUp() final {
        T* self = static_cast<T*>(this);
        engine::GameObject& object = GetGameObject();
        T* current = instance.Get();
        if (current != nullptr && current != self) {
            engine::DestroyImmediate(&object);
            return;
        }
        if (engine::GameObject* named = FindNamed(); named != nullptr && named != &object) {
            if (T* other = named->GetComponent<T>()) {
                instance = other;
                engine::DestroyImmediate(&object);
                return;
            }
        }
        instance = self;
        singletonName = object.Name();
        engine::World::Current().MarkPersistent(object);
        ResetAtShutdown();
        OnSingletonSetUp();
    }

protected:
    // The rest of the set-up step, run only in the manager that stays.
    virtual void OnSingletonSetUp() {}

    // Takes the T component of the active object named SingletonName(), if there is one.
    static void FindSingleton() {
        engine::GameObject* named = FindNamed();
        instance = named != nullptr ? named->GetComponent<T>() : nullptr;
    }

    // A new object named SingletonName() (T's full name when that is still empty) with a new T on it.
    static void MakeSingleton() {
        if (singletonName.empty()) {
            singletonName = engine::FullTypeName<T>();
        }
        ResetAtShutdown();
        engine::GameObject* object = engine::GameObject::Create(singletonName);
        // On a live scene the set-up has run by now and registered the manager; while a scene is being built
        // it runs later, and finds the manager registered already.
        if (T* made = object->AddComponent<T>()) {
            instance = made;
        }
    }

private:
    // An empty name names nothing, not an object that happens to have no name.
    static engine::GameObject* FindNamed() {
        return singletonName.empty() ? nullptr : engine::World::Current().Find(singletonName);
    }

    // The game has one engine per run; tests have one per test, and none of them may see another's manager.
    static void ResetAtShutdown() {
        if (resetRegistered || !engine::Engine::HasCurrent()) {
            return;
        }
        resetRegistered = true;
        engine::Engine::Current().AtShutdown([] {
            instance.Reset();
            singletonName.clear();
            resetRegistered = false;
        });
    }

    // A handle, so that it reads as none once the manager's object is gone.
    inline static engine::Handle<T> instance;
    inline static std::string singletonName;
    inline static bool resetRegistered = false;
};
