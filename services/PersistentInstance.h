/** @file PersistentInstance.h The instance rule of the ad components that live for the whole run: the first
 * one keeps its object across scene loads, a later copy destroys its own object. */
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "services/InstanceSlot.h"

// Call from OnSetUp; false when `self` was a copy and its object is gone (nothing may touch it after).
template <class T> bool TakePersistentInstance(InstanceSlot<T>& slot, T* self) {
    T* current = slot.Get();
    if (current != nullptr && current != self) {
        engine::DestroyImmediate(&self->GetGameObject());
        return false;
    }
    slot.Set(self);
    engine::World::Current().MarkPersistent(self->GetGameObject());
    return true;
}

// Online and ads on: the test every show request makes first.
bool AdsMayShow();
