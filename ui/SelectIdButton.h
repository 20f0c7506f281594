/** @file SelectIdButton.h The base of the buttons that select an entry by index or by a step from the current
 * one. */
#pragma once

#include <cstdint>

#include "ui/OverrideButton.h"

namespace Bus_UI {

// The three values of a selection request; the receiver applies them by the selection rule
// (UtilityFunctions::CalculateSelectedId): `index`, or the current index plus `index` when addToCurrentIndex,
// then clamped into range when stopAtEnd, else wrapped around.
class SelectIdButton : public OverrideButton {
public:
    SelectIdButton() = default;
    SelectIdButton(const SelectIdButton&) = default;

    std::int32_t index = 0;
    bool addToCurrentIndex = false;
    bool stopAtEnd = false;
};

} // namespace Bus_UI
