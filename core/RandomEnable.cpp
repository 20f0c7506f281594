/** @file RandomEnable.cpp */
#include "core/RandomEnable.h"

#include "core/UtilityFunctions.h"
#include "engine/runtime/Random.h"

// Draws one random value and activates the object when it is below chanceOnEnable.
void RandomEnable::OnStart() {
    UtilityFunctions::ChangeActiveState(&GetGameObject(), engine::Random::Value() < chanceOnEnable);
}
