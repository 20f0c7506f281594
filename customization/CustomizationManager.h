/** @file CustomizationManager.h Every bus and driver, which are current, and their one save record. */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "customization/CarCustomization.h"
#include "customization/DriverCustomization.h"
#include "customization/TypeOfCustomization.h"

class CustomizationManager : public Singleton<CustomizationManager> {
public:
    using TypeOfCustomization = ::TypeOfCustomization;

    CustomizationManager() = default;
    CustomizationManager(const CustomizationManager&) = default;

    // Picks the current bus and driver from the saved indices; an index outside its list (a damaged or
    // foreign save) falls back to the first entry with a warning.
    void Initialize();

    // "<selected driver>@<driver strings joined by ->@<selected bus>@<bus strings joined by ->".
    std::string GetCustomizationsSaveString() const;
    std::string GetDriverSaveString() const;
    std::string GetCarSaveString() const;
    // A record that is not four "@" fields is logged and changes nothing.
    void SetCustomizationsSaveData(std::string_view saveString);
    void SetDriverSaveData(std::string_view saveString);
    void SetCarSaveData(std::string_view saveString);

    int SelectedDriver() const { return selectedDriver; }
    void SetSelectedDriver(int value) { selectedDriver = value; }
    DriverCustomization* CurrentDriver() const { return currentDriver; }
    void SetCurrentDriver(DriverCustomization* value) { currentDriver = value; }
    int SelectedCar() const { return selectedCar; }
    void SetSelectedCar(int value) { selectedCar = value; }
    CarCustomization* CurrentCar() const { return currentCar; }
    void SetCurrentCar(CarCustomization* value) { currentCar = value; }
    const std::vector<std::shared_ptr<DriverCustomization>>& Drivers() const { return drivers; }
    const std::vector<std::shared_ptr<CarCustomization>>& CarData() const { return carData; }
    int DriverLength() const;
    int CarDataLength() const;

    int selectedDriver = 0;
    DriverCustomization* currentDriver = nullptr;
    std::vector<std::shared_ptr<DriverCustomization>> drivers;
    mutable int driverLength = -5;
    int selectedCar = 0;
    CarCustomization* currentCar = nullptr;
    std::vector<std::shared_ptr<CarCustomization>> carData;
    mutable int carDataLength = -5;
};
