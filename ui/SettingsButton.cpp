/** @file SettingsButton.cpp */
#include "ui/SettingsButton.h"

#include "core/EventSystem.h"
#include "core/SettingsEvent.h"
#include "core/UtilityFunctions.h"
#include "flow/SaveScore.h"

namespace Bus_UI {

// Shows one setting as an on or off layout and requests its change on a click. OnStart loads
// settingsActive from the save store; each click then updates that local copy, redraws and raises
// the request, without reading the store again.
void SettingsButton::VisitHandles(engine::HandleVisitor& visit) {
    OverrideButton::VisitHandles(visit);
    visit(buttonImage, buttonText);
}

void SettingsButton::OnStart() {
    const SaveScore& save = SaveScore::Instance();
    switch (theTypeOfSettings) {
    case TypeOfSettings::MUSIC:
        settingsActive = save.MusicOn();
        break;
    case TypeOfSettings::SOUND_EFFECTS:
        settingsActive = save.SoundsEffectsOn();
        break;
    case TypeOfSettings::HIGH_QUALITY:
        settingsActive = save.QualityHigh();
        break;
    case TypeOfSettings::NONE:
        // There is no stored flag to read, so settingsActive keeps its configured value.
        break;
    }
    ChangeButton(settingsActive);
}

void SettingsButton::ButtonClick() {
    OverrideButton::ButtonClick();
    // With Toggle and settingsActive true, the flag becomes false and the off layout is shown.
    UtilityFunctions::SetActivityToBool(setSettingsToThisActivity, settingsActive);
    ChangeButton(settingsActive);
    // Sends the action and not the resulting flag, so the receiver applies it to its own state.
    Tarnwick::Events::EventSystem::Instance().Raise(
        SettingsEvent(setSettingsToThisActivity, theTypeOfSettings));
}

void SettingsButton::ChangeButton(bool activity) {
    settingsActive = activity;
    const SettingsButtonLayOut& layOut = activity ? onLayOut : offLayOut;
    if (engine::Image* image = buttonImage.Get()) {
        image->SetColor(layOut.buttonColor);
    }
    if (engine::Text* text = buttonText.Get()) {
        text->SetText(layOut.buttonText);
    }
}

} // namespace Bus_UI
