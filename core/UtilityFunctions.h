/** @file UtilityFunctions.h Small functions the whole game shares: flags, angles, selection, scenes,
 * look-ups. */
#pragma once

#include <string>

#include "engine/math/Vector3.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeName.h"
#include "ui/SetToActivity.h"

class UtilityFunctions {
public:
    UtilityFunctions() = delete;

    // Active sets the flag, Inactive clears it, Toggle flips it; any other value leaves it.
    static void SetActivityToBool(SetToActivity activity, bool& boolToChange);

    // Whether f2 lies within margin of f1, for angles in degrees in 0..360 that wrap around at 360.
    static bool RoughlyEqualRotation(float f1, float f2, float margin);
    // Every axis whose flag is set passes RoughlyEqualRotation; the others are ignored. v1 and v2 hold Euler
    // angles.
    static bool RoughlyEqualRotations(const engine::Vector3& v1, const engine::Vector3& v2, float margin,
                                      bool matchX, bool matchY, bool matchZ);

    // The selection rule of every selection event. `max` is the number of entries. The result is newIndex,
    // or newIndex + currentIndex when addToCurrentIndex; then, when max > 0, clamped to min..max-1 when
    // stopAtEnd, else wrapped into min..max-1 (the index modulo max when min is 0, negatives included).
    static int CalculateSelectedId(int newIndex, bool stopAtEnd, int min, int max, bool addToCurrentIndex,
                                   int currentIndex);

    // False in the menu scene, true elsewhere (the driving scene, and the start-up scene).
    static bool IsInGame();

    // Sets the object's own active flag when it differs from `activity`; a missing object is skipped.
    static void ChangeActiveState(engine::GameObject* gameObject, bool activity);

    // The object's C, or null with an error line naming C (and the object as the line's context).
    template <class C> static C* GetSafeComponent(engine::GameObject* gameObject) {
        C* component = gameObject != nullptr ? gameObject->GetComponent<C>() : nullptr;
        if (component == nullptr) {
            engine::Log::Error("Expected to find component of type " + engine::FullTypeName<C>() +
                                   " but found none",
                               gameObject);
        }
        return component;
    }

    // GetSafeComponent, and a new C on the object when that finds none (so the missing one is logged first).
    template <class C> static C* ForceSaveComponent(engine::GameObject* gameObject) {
        C* component = GetSafeComponent<C>(gameObject);
        if (component == nullptr && gameObject != nullptr) {
            component = gameObject->AddComponent<C>();
        }
        return component;
    }
};
