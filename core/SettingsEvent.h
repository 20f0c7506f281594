/** @file SettingsEvent.h A settings button switched music, sound effects or graphics quality. */
#pragma once

#include "core/UIEvent.h"
#include "ui/SetToActivity.h"
#include "ui/TypeOfSettings.h"

namespace Bus_UI {

struct SettingsEvent : Tarnwick::Events::EventClass<SettingsEvent, Tarnwick::Events::UIEvent> {
    SettingsEvent(SetToActivity activity, TypeOfSettings settings)
        : SetSettingsToThisActivity(activity), TypeOfSettingsToInfluence(settings) {}

    SetToActivity SetSettingsToThisActivity;
    TypeOfSettings TypeOfSettingsToInfluence;
};

} // namespace Bus_UI
