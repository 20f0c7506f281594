/** @file ButtonClickSoundTest.cpp Every request button plays a click when it is pressed; the blinking one does not. */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "tests/audio/AudioFixture.h"
#include "ui/BlinkingButton.h"
#include "ui/ChangePanelButton.h"

namespace {

// Presses one button of each kind and counts the manager's sources that sound the click clip, so a
// sound that was never started shows as zero.
class ClickSound : public audio_testing::AudioTest {
protected:
    int PlayingClicks(const std::shared_ptr<engine::AudioClip>& click) {
        int playing = 0;
        for (engine::AudioSource* source : Sources()) {
            playing += source->IsPlaying() && source->Clip() == click ? 1 : 0;
        }
        return playing;
    }
};

TEST_F(ClickSound, ARequestButtonClicksAndTheBlinkingButtonStaysSilent) {
    auto click = Clip("click", 0.2f);
    // With one clip in the list the random choice can only fall on it.
    Manager().buttonSounds = {click};
    engine::GameObject* object = engine::GameObject::Create("panel button");
    auto* control = object->AddComponent<engine::Button>();
    object->AddComponent<Bus_UI::ChangePanelButton>();
    ASSERT_TRUE(control->Click());
    RunFrames(1);
    EXPECT_EQ(PlayingClicks(click), 1);

    // Half a second outlasts the 0.2 s click even at its lowest pitch, 0.9, where it takes about
    // 0.22 s. Any click counted afterwards must come from the blinking button.
    RunFor(0.5f);
    engine::GameObject* blinking = engine::GameObject::Create("blinking button");
    auto* blinkingControl = blinking->AddComponent<engine::Button>();
    blinking->AddComponent<Bus_UI::BlinkingButton>();
    blinkingControl->Click();
    RunFrames(1);
    EXPECT_EQ(PlayingClicks(click), 0);
}

} // namespace
