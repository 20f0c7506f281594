/** @file UtilityFunctions.cpp */
#include "core/UtilityFunctions.h"

#include <cstdint>

#include "core/Constants.h"
#include "engine/runtime/Engine.h"

// Shared helpers without state of their own: the flag, angle and selection functions compute from
// their arguments alone, while the scene test asks the running engine and the last helper switches
// an object on or off. RoughlyEqualRotations builds on RoughlyEqualRotation, axis by axis.
void UtilityFunctions::SetActivityToBool(SetToActivity activity, bool& boolToChange) {
    switch (activity) {
    case SetToActivity::Active:
        boolToChange = true;
        break;
    case SetToActivity::Inactive:
        boolToChange = false;
        break;
    case SetToActivity::Toggle:
        // Toggle reads the old value, so the caller's flag must be initialised first.
        boolToChange = !boolToChange;
        break;
    }
}

bool UtilityFunctions::RoughlyEqualRotation(float f1, float f2, float margin) {
    const float lo = f1 - margin;
    const float hi = f1 + margin;
    if (lo <= f2 && f2 <= hi) {
        return true;
    }
    // The range reaches below 0, so its lower part continues under 360: f1 = 5 with margin 10
    // gives lo = -5, and f2 = 357 passes because it is at least 355.
    if (lo < 0.0f) {
        return (0.0f <= f2 && f2 <= hi) || f2 >= lo + 360.0f;
    }
    if (hi > 360.0f) {
        return (lo <= f2 && f2 < 360.0f) || f2 <= hi - 360.0f;
    }
    return false;
}

bool UtilityFunctions::RoughlyEqualRotations(const engine::Vector3& v1, const engine::Vector3& v2,
                                             float margin, bool matchX, bool matchY, bool matchZ) {
    return (!matchX || RoughlyEqualRotation(v1.x, v2.x, margin)) &&
           (!matchY || RoughlyEqualRotation(v1.y, v2.y, margin)) &&
           (!matchZ || RoughlyEqualRotation(v1.z, v2.z, margin));
}

int UtilityFunctions::CalculateSelectedId(int newIndex, bool stopAtEnd, int min, int max,
                                          bool addToCurrentIndex, int currentIndex) {
    // Wide, so that a step from an extreme index cannot overflow on the way.
    std::int64_t a = addToCurrentIndex ? std::int64_t{newIndex} + currentIndex : std::int64_t{newIndex};
    // With no entries there is nothing to clamp or wrap to, so min is ignored too.
    if (max <= 0) {
        return static_cast<int>(a);
    }
    if (stopAtEnd) {
        std::int64_t clamped = a < max ? a : max - 1;
        return static_cast<int>(clamped < min ? min : clamped);
    }
    // "Take max off while at or above max, then add max while below min", in closed form so that a far-off
    // index costs no more than a near one.
    if (a >= max) {
        a %= max;
    }
    if (a < min) {
        // Rounds up to the fewest whole turns that reach min: a = -7, min = 0, max = 5 gives (7 +
        // 4) / 5 = 2 steps, and -7 + 10 = 3.
        const std::int64_t steps = (std::int64_t{min} - a + max - 1) / max;
        a += steps * max;
    }
    return static_cast<int>(a);
}

bool UtilityFunctions::IsInGame() {
    const int scene = engine::Engine::Current().Scenes().ActiveSceneNumber();
    return scene != Constants::CUSTOMIZE_MENU_SCENE_NUMBER &&
           scene != Constants::LEVEL_SELECTION_SCENE_NUMBER && scene != Constants::MENU_SCREEN_SCENE_NUMBER &&
           scene != Constants::SHOP_SCENE_NUMBER;
}

void UtilityFunctions::ChangeActiveState(engine::GameObject* gameObject, bool activity) {
    // Compares the object's own flag, so an inactive parent does not matter here.
    if (gameObject != nullptr && gameObject->ActiveSelf() != activity) {
        gameObject->SetActive(activity);
    }
}
