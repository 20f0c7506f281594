/** @file TypeOfCustomization.h The kinds of customization a bus and its driver have. */
#pragma once

// The game names this CustomizationManager::TypeOfCustomization. It lives at namespace scope so that the
// selection event can carry it without the manager's whole header; the manager declares
// `using TypeOfCustomization = ::TypeOfCustomization;` inside its class. Only Driver, Car and Paint have a
// garage screen; the other kinds exist for the bus's option lists. Saved as these integers: never renumber.
enum class TypeOfCustomization : int {
    None = 0,
    Driver = 1,
    Car = 2,
    Paint = 3,
    Decal = 4,
    RoofAccesory = 5,
    Wheels = 6,
    Wheels_Color = 7,
    Glass = 8,
    Neon = 9,
    LicensePlate = 10,
    LicenPlateText = 11,
};
