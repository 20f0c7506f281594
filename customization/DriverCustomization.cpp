/** @file DriverCustomization.cpp */
#include "customization/DriverCustomization.h"

#include "core/SaveText.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "level/AnimatedPerson.h"

// Makes display copies of a driver's figure and reads the owned flag back from its save text, with
// null standing for a figure that cannot be made.
engine::GameObject* DriverCustomization::InstantiateDriver() const {
    Traffic::AnimatedPerson* figure = driver.Get();
    if (figure == nullptr) {
        engine::Log::Error("A driver has no figure to make");
        return nullptr;
    }
    return engine::Instantiate(figure->GetGameObject());
}

Traffic::AnimatedPerson* DriverCustomization::InstantiateDriverClass() const {
    engine::GameObject* copy = InstantiateDriver();
    // Null covers a missing figure as well as a copy without the component, so callers need one
    // test.
    return copy != nullptr ? copy->GetComponent<Traffic::AnimatedPerson>() : nullptr;
}

void DriverCustomization::SetDataAccordingToSaveString(std::string_view saveString) {
    Unlocked = stringToBool(saveString);
}

// Other numbers count as locked too: "2" gives false.
bool DriverCustomization::stringToBool(std::string_view theString) { return SaveText::IntOr(theString, 0) == 1; }
