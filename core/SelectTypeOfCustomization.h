/** @file SelectTypeOfCustomization.h A garage tab button chose the kind of customization to show. */
#pragma once

#include "core/UIEvent.h"
#include "customization/TypeOfCustomization.h"

struct SelectTypeOfCustomization
    : Tarnwick::Events::EventClass<SelectTypeOfCustomization, Tarnwick::Events::UIEvent> {
    explicit SelectTypeOfCustomization(TypeOfCustomization typeOfCustomization)
        : TheTypeOfCustomizationSelected(typeOfCustomization) {}

    TypeOfCustomization TheTypeOfCustomizationSelected;
};
