/** @file SettingsButtonTest.cpp Settings buttons: the look follows the setting, and each tap requests the
 * change. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/SaveScore.h"
#include "tests/ui/ControlFixture.h"
#include "ui/SettingsButton.h"

namespace {

using ui_testing::Lines;

// Builds settings buttons by hand and checks them against the save store. MakeButton wires a
// control with an image, a label and two looks, and Look reduces what is on show to one word. Each
// test sets its starting value first, runs a frame so the button takes it up, then taps and
// compares the look and the recorder's request lines, which read "settings <activity> of <type>".
// The save store is one shared instance, so the tests write the flag they depend on before they
// build a button.
class SettingsButtons : public ui_testing::ControlTest {
protected:
    Bus_UI::SettingsButton* MakeButton(TypeOfSettings type, SetToActivity activity) {
        engine::GameObject* control = Control("settings " + std::to_string(static_cast<int>(type)));
        auto* label =
            engine::GameObject::Create("Label", &control->GetTransform())->AddComponent<engine::Text>();
        // The label is a child of the control, so it must not take the tap meant for the button.
        label->SetRaycastTarget(false);
        auto* button = control->AddComponent<Bus_UI::SettingsButton>();
        // The two looks differ in colour and in text, so Look can tell a half-applied change from
        // a full one.
        button->onLayOut = {engine::Color::Green, "ON"};
        button->offLayOut = {engine::Color::Red, "OFF"};
        button->buttonImage = control->GetComponent<engine::Image>();
        button->buttonText = label;
        button->theTypeOfSettings = type;
        button->setSettingsToThisActivity = activity;
        return button;
    }
    // "ON" or "OFF" when colour and text agree, else what they show.
    static std::string Look(const Bus_UI::SettingsButton& button) {
        const std::string text = button.buttonText->GetText();
        const engine::Color colour = button.buttonImage->GetColor();
        if (text == "ON" && colour == engine::Color::Green) {
            return "ON";
        }
        if (text == "OFF" && colour == engine::Color::Red) {
            return "OFF";
        }
        // An "ON" text on a red image gives "mixed: ON", which equals neither expected word, so
        // the comparison fails and prints the text.
        return "mixed: " + text;
    }
};

TEST_F(SettingsButtons, AToggleFollowsItsSettingFromTheStartAndFlipsItOnEachTap) {
    struct Row {
        TypeOfSettings type;
        // A pointer to member lets one loop read and write a different flag of the save store for
        // each row.
        bool SaveScore::*flag;
    };
    const std::vector<Row> rows = {
        {TypeOfSettings::MUSIC, &SaveScore::musicOn},
        {TypeOfSettings::SOUND_EFFECTS, &SaveScore::soundsEffectsOn},
        {TypeOfSettings::HIGH_QUALITY, &SaveScore::qualityHigh},
    };
    SaveScore& save = SaveScore::Instance();
    for (const Row& row : rows) {
        const int type = static_cast<int>(row.type);
        SCOPED_TRACE(type);
        // Cleared before the button exists, so the "OFF" after the first frame is the stored
        // value.
        save.*row.flag = false;
        Bus_UI::SettingsButton* button = MakeButton(row.type, SetToActivity::Toggle);
        RunFrames(1);
        EXPECT_EQ(Look(*button), "OFF") << "taken from the save store at the start";
        EXPECT_FALSE(button->settingsActive);

        recorder->seen.clear();
        Tap(button->GetGameObject());
        EXPECT_EQ(Look(*button), "ON");
        EXPECT_TRUE(save.*row.flag) << "the save store applied the request";
        Tap(button->GetGameObject());
        EXPECT_EQ(Look(*button), "OFF");
        EXPECT_FALSE(save.*row.flag);
        // Toggle is number 2, so the music row expects "settings 2 of 1". Both taps send the same
        // line, because the request names the action and not the resulting value.
        const std::string request = "settings 2 of " + std::to_string(type);
        EXPECT_EQ(recorder->seen, (Lines{request, request}));
    }
}

TEST_F(SettingsButtons, SetAndClearKeepTheirLookWhenTheSettingIsAlreadySoAndStillRequest) {
    SaveScore& save = SaveScore::Instance();
    save.musicOn = true;
    Bus_UI::SettingsButton* on = MakeButton(TypeOfSettings::MUSIC, SetToActivity::Active);
    // Both buttons serve the same setting, which shows below that a tap on one leaves the other's
    // look alone.
    Bus_UI::SettingsButton* off = MakeButton(TypeOfSettings::MUSIC, SetToActivity::Inactive);
    RunFrames(1);
    Tap(on->GetGameObject());
    EXPECT_EQ(Look(*on), "ON");
    EXPECT_EQ(recorder->seen, (Lines{"settings 0 of 1"}));

    Tap(off->GetGameObject());
    // The second tap finds the music already off, yet it must add another "settings 1 of 1".
    Tap(off->GetGameObject());
    EXPECT_EQ(Look(*off), "OFF");
    EXPECT_FALSE(save.musicOn);
    EXPECT_EQ(recorder->seen, (Lines{"settings 0 of 1", "settings 1 of 1", "settings 1 of 1"}));
    EXPECT_EQ(Look(*on), "ON") << "each button keeps its own view";
}

TEST_F(SettingsButtons, AButtonForNoSettingKeepsItsOwnValue) {
    Bus_UI::SettingsButton* button = MakeButton(TypeOfSettings::NONE, SetToActivity::Toggle);
    // With no setting behind the button, this field is the starting value, so it has to be set
    // before the first frame.
    button->settingsActive = false;
    RunFrames(1);
    EXPECT_EQ(Look(*button), "OFF");
    Tap(button->GetGameObject());
    EXPECT_EQ(Look(*button), "ON");
    EXPECT_EQ(recorder->seen, (Lines{"settings 2 of 0"}));

    // Without an image or a text the look is skipped, not reported.
    button->buttonImage.Reset();
    button->buttonText.Reset();
    // The tap left the button on, so false is a real change and the missing image and text are
    // actually met.
    button->ChangeButton(false);
    EXPECT_FALSE(button->settingsActive);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

} // namespace
