/** @file BlinkingButtonTest.cpp A blinking button changes colour on its interval until it is clicked. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/ControlFixture.h"
#include "ui/BlinkingButton.h"

namespace {

// A frame time that sums exactly, so each change falls in a known frame: an interval of 0.5 s is 4 frames.
constexpr float kFrame = 0.125f;

class BlinkingButtons : public ui_testing::ControlTest {
protected:
    Bus_UI::BlinkingButton* MakeButton(float interval) {
        engine::GameObject* control = Control("blinking");
        control->SetActive(false);
        auto* second =
            engine::GameObject::Create("Second", &control->GetTransform())->AddComponent<engine::Image>();
        auto* button = control->AddComponent<Bus_UI::BlinkingButton>();
        button->buttonImages = {control->GetComponent<engine::Image>(), nullptr, second};
        button->colorOn = engine::Color::Yellow;
        button->colorOff = engine::Color::Gray;
        button->timeTillBlink = interval;
        control->SetActive(true);
        return button;
    }
    // The colours of the two images, in one letter each: Y(ellow), G(ray) or ? for any other.
    static std::string Colours(const Bus_UI::BlinkingButton& button) {
        std::string shown;
        for (const auto& handle : button.buttonImages) {
            if (const engine::Image* image = handle.Get()) {
                const engine::Color c = image->GetColor();
                shown += c == engine::Color::Yellow ? 'Y' : c == engine::Color::Gray ? 'G' : '?';
            }
        }
        return shown;
    }
    // The colours after each of `frames` frames.
    std::string Run(const Bus_UI::BlinkingButton& button, int frames) {
        std::string seen;
        for (int i = 0; i < frames; ++i) {
            RunFrames(1, kFrame);
            seen += Colours(button).substr(0, 1);
        }
        return seen;
    }
};

TEST_F(BlinkingButtons, ItStartsOffAndChangesColourEveryInterval) {
    Bus_UI::BlinkingButton* button = MakeButton(0.5f);
    EXPECT_EQ(Colours(*button), "GG");
    EXPECT_EQ(Run(*button, 12), "GGGYYYYGGGGY");
    EXPECT_EQ(Colours(*button), "YY") << "every image there is";
}

TEST_F(BlinkingButtons, AnIntervalOfZeroOrLessNeverChangesColour) {
    for (float interval : {0.0f, -1.0f}) {
        SCOPED_TRACE(interval);
        Bus_UI::BlinkingButton* button = MakeButton(interval);
        EXPECT_EQ(Run(*button, 20), std::string(20, 'G'));
    }
}

TEST_F(BlinkingButtons, AClickOrADeactivationStopsItInItsColourAndActivationRestartsTheFullInterval) {
    Bus_UI::BlinkingButton* button = MakeButton(0.5f);
    Run(*button, 5);
    button->ButtonClick();
    EXPECT_EQ(Run(*button, 10), std::string(10, 'Y'));

    button->TurnBlinkingOn();
    EXPECT_EQ(Run(*button, 5), "YYYGG");
    // Deactivated one frame into an interval; activated again, it waits the whole interval from its colour.
    button->GetGameObject().SetActive(false);
    RunFrames(10, kFrame);
    button->GetGameObject().SetActive(true);
    EXPECT_EQ(Colours(*button), "GG");
    EXPECT_EQ(Run(*button, 5), "GGGYY");
    EXPECT_TRUE(button->initialized);
    EXPECT_EQ(button->baseTimeTillBlink, 0.5f) << "the interval is taken once";

    button->TurnBlinkingOff();
    EXPECT_EQ(Run(*button, 8), std::string(8, 'Y'));
}

TEST_F(BlinkingButtons, ItIsNotConnectedToItsControlSoATapDoesNotStopIt) {
    Bus_UI::BlinkingButton* button = MakeButton(0.5f);
    Tap(button->GetGameObject());
    EXPECT_TRUE(button->blinking);
    EXPECT_EQ(button->GetGameObject().GetComponent<engine::Button>()->ClickListenerCount(), 0);
}

} // namespace
