/** @file UpDownValueEvent.h A generic stepped value change; defined for content, raised by no component. */
#pragma once

#include "core/UIUpdateValueEvent.h"

namespace Tarnwick::Events {

struct UpDownValueEvent : EventClass<UpDownValueEvent, UIUpdateValueEvent> {
    float NewValue() const { return newValue; }
    void SetNewValue(float value) { newValue = value; }

    float newValue = 0.0f;
};

} // namespace Tarnwick::Events
