/** @file DriverCustomization.h One driver figure the player can own. */
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Handle.h"

namespace Traffic {
class AnimatedPerson;
}
namespace engine {
class GameObject;
}

// An asset that lives for the whole run.
class DriverCustomization {
public:
    const engine::Handle<Traffic::AnimatedPerson>& Driver() const { return driver; }
    int DriverCost() const { return driverCost; }

    // A new copy of the driver figure's template.
    engine::GameObject* InstantiateDriver() const;
    Traffic::AnimatedPerson* InstantiateDriverClass() const;

    std::string GetSaveString() const { return Unlocked ? "1" : "0"; }
    // Owned exactly when the text is the number 1.
    void SetDataAccordingToSaveString(std::string_view saveString);
    static std::string boolToString(bool theBool) { return theBool ? "1" : "0"; }
    static bool stringToBool(std::string_view theString);

    engine::Handle<Traffic::AnimatedPerson> driver;
    int driverCost = 0;
    bool Unlocked = false;
};
