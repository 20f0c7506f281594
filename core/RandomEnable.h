/** @file RandomEnable.h Shows its object or hides it by chance when it starts, for variety between runs. */
#pragma once

#include "engine/scene/Behaviour.h"

class RandomEnable : public engine::Behaviour {
public:
    // Draws once, through the engine's seeded generator, so a seeded run shows the same objects.
    void OnStart() override;

    // 0 always hides the object; above 1 always shows it.
    float chanceOnEnable = 0.5f;
};
