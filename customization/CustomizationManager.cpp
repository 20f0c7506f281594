/** @file CustomizationManager.cpp */
#include "customization/CustomizationManager.h"

#include "core/SaveText.h"
#include "engine/runtime/Log.h"

// Holds the bus and driver lists with the selected index of both, and turns ownership and
// selection into one text record and back. Loading takes two steps: SetCustomizationsSaveData
// stores the indices unchecked and passes the entry texts on to the items, then Initialize checks
// the indices and sets the current pointers. Both lengths are counted on first request and kept,
// with a negative value meaning not counted yet, so the lists must be filled before that.
int CustomizationManager::DriverLength() const {
    if (driverLength < 0) {
        driverLength = static_cast<int>(drivers.size());
    }
    return driverLength;
}

int CustomizationManager::CarDataLength() const {
    if (carDataLength < 0) {
        carDataLength = static_cast<int>(carData.size());
    }
    return carDataLength;
}

// An empty list leaves its index and pointer untouched, so the current pointer can still be null
// afterwards. With 5 buses, a saved 7 or -1 becomes 0.
void CustomizationManager::Initialize() {
    if (!carData.empty()) {
        if (selectedCar < 0 || selectedCar >= CarDataLength()) {
            engine::Log::Warning("The saved bus " + std::to_string(selectedCar) + " does not exist; bus 0 is used");
            selectedCar = 0;
        }
        currentCar = carData[static_cast<std::size_t>(selectedCar)].get();
    }
    if (!drivers.empty()) {
        if (selectedDriver < 0 || selectedDriver >= DriverLength()) {
            engine::Log::Warning("The saved driver " + std::to_string(selectedDriver) +
                                 " does not exist; driver 0 is used");
            selectedDriver = 0;
        }
        currentDriver = drivers[static_cast<std::size_t>(selectedDriver)].get();
    }
}

// Entries are stored by position alone: owned, locked, owned gives "1-0-1". Reordering the list
// would hand saved ownership to other drivers.
std::string CustomizationManager::GetDriverSaveString() const {
    std::string text;
    for (std::size_t i = 0; i < drivers.size(); ++i) {
        if (i > 0) {
            text += "-";
        }
        text += drivers[i]->GetSaveString();
    }
    return text;
}

std::string CustomizationManager::GetCarSaveString() const {
    std::string text;
    for (std::size_t i = 0; i < carData.size(); ++i) {
        if (i > 0) {
            text += "-";
        }
        text += carData[i]->GetSaveString();
    }
    return text;
}

std::string CustomizationManager::GetCustomizationsSaveString() const {
    return std::to_string(selectedDriver) + "@" + GetDriverSaveString() + "@" + std::to_string(selectedCar) + "@" +
           GetCarSaveString();
}

void CustomizationManager::SetCustomizationsSaveData(std::string_view saveString) {
    std::vector<std::string_view> fields = SaveText::Split(saveString, '@');
    if (fields.size() != 4) {
        engine::Log::Error("String Array was not 4, save string is: " + std::string(saveString));
        return;
    }
    // Taken as read, even when out of range; Initialize does the range check.
    selectedDriver = SaveText::IntOr(fields[0], 0);
    SetDriverSaveData(fields[1]);
    selectedCar = SaveText::IntOr(fields[2], 0);
    SetCarSaveData(fields[3]);
}

void CustomizationManager::SetDriverSaveData(std::string_view saveString) {
    std::vector<std::string_view> entries = SaveText::Split(saveString, '-');
    // A text with fewer entries than the list leaves the remaining drivers as they were, and
    // surplus entries are ignored: "1-1" with three drivers sets the first two.
    for (std::size_t i = 0; i < entries.size() && i < drivers.size(); ++i) {
        drivers[i]->SetDataAccordingToSaveString(entries[i]);
    }
}

void CustomizationManager::SetCarSaveData(std::string_view saveString) {
    std::vector<std::string_view> entries = SaveText::Split(saveString, '-');
    for (std::size_t i = 0; i < entries.size() && i < carData.size(); ++i) {
        carData[i]->SetDataAccordingToSaveString(entries[i]);
    }
}
