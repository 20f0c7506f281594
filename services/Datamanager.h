/** @file Datamanager.h The ads flag: whether the remote configuration switched ads on for this run. */
#pragma once

#include "engine/scene/Behaviour.h"

class Datamanager : public engine::Behaviour {
public:
    // The component set up last; null when there is none.
    static Datamanager* Instance();

    // Registers itself and writes isads = 0: every run starts with ads off until the configuration answer.
    void OnSetUp() override;

    // Stored in the preferences under "isads" (0 when absent); 1 is ads on.
    int isads() const;
    void SetIsads(int value);

    static constexpr const char* kIsAdsKey = "isads";
};

// isads of the instance, 0 without one: the one test every ad component makes.
bool AdsAreOn();
