/** @file DisplaySettingsTest.cpp The window settings: kept in the store, shown on their buttons. */
#include <gtest/gtest.h>

#include "app/DisplaySettings.h"
#include "app/DisplaySettingsButtons.h"
#include "app/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineTest.h"

namespace {

using kestrova::DisplaySettings;

// Clicks the display settings' buttons and writes to the preference store, then checks that the
// settings, the captions and the store agree. Changes run from a button to the shared
// DisplaySettings instance and on to the store, while stored values run the other way when the
// instance is first used. The tests that begin with stored values therefore write them before they
// call Instance().
class DisplaySettingsTest : public testing_support::EngineTest {
protected:
    engine::Button* ButtonNamed(const char* name) {
        engine::GameObject* object = GetWorld().Find(name);
        return object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    }
    std::string CaptionOf(const char* name) {
        return kestrova::UiKit::Caption(*GetWorld().Find(name))->GetText();
    }
};

TEST_F(DisplaySettingsTest, TheButtonsSwitchTheSettingsSayWhatIsChosenAndKeepItInTheStore) {
    engine::GameObject* window = kestrova::UiKit::Canvas("Settings");
    kestrova::DisplaySettingsButtons::Add(window, {0.0f, 0.0f}, {400.0f, 90.0f}, 100.0f);
    EXPECT_EQ(CaptionOf("Full Screen"), "Full screen: Off");
    EXPECT_EQ(CaptionOf("Picture Size"), "Picture: 100 %");

    // The version is a change marker: a reader that remembers the last value it saw notices a
    // switch by comparing. The test asks just for a different number, not for a step of one.
    const auto before = DisplaySettings::Instance().Version();
    ASSERT_TRUE(ButtonNamed("Full Screen")->Click());
    EXPECT_TRUE(DisplaySettings::Instance().Fullscreen());
    EXPECT_EQ(CaptionOf("Full Screen"), "Full screen: On");
    EXPECT_EQ(Preferences().GetInt(DisplaySettings::kFullscreen), 1);
    EXPECT_NE(DisplaySettings::Instance().Version(), before) << "the window sees the change";

    // The size starts at 100, so three clicks go to 75, to 50 and round to 100 again, which is
    // also the value left in the store.
    const char* expected[] = {"Picture: 75 %", "Picture: 50 %", "Picture: 100 %"};
    for (const char* caption : expected) {
        ASSERT_TRUE(ButtonNamed("Picture Size")->Click());
        EXPECT_EQ(CaptionOf("Picture Size"), caption);
    }
    EXPECT_EQ(Preferences().GetInt(DisplaySettings::kRenderScale), 100);
}

TEST_F(DisplaySettingsTest, StoredValuesAreReadWhenTheSettingsAreFirstUsed) {
    Preferences().SetInt(DisplaySettings::kFullscreen, 1);
    Preferences().SetInt(DisplaySettings::kRenderScale, 75);
    EXPECT_TRUE(DisplaySettings::Instance().Fullscreen());
    EXPECT_EQ(DisplaySettings::Instance().RenderScalePercent(), 75);
}

TEST_F(DisplaySettingsTest, AHandEditedScaleDrawsTheWholePicture) {
    // 3 is not one of the steps 100, 75 and 50 that the button offers. Such a value is replaced by
    // 100 and not moved to the nearest step, which would have been 50.
    Preferences().SetInt(DisplaySettings::kRenderScale, 3);
    EXPECT_EQ(DisplaySettings::Instance().RenderScalePercent(), 100);
}

} // namespace
