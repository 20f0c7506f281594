/** @file AccessSettingsTest.cpp The accessibility settings: switched on their screen, said on its buttons,
 * kept in the store and read back. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AccessScreen.h"
#include "app/AccessSettings.h"
#include "app/DisplaySettingsButtons.h"
#include "app/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineTest.h"

namespace {

using kestrova::AccessScreen;
using kestrova::AccessSettings;

// Opens the accessibility screen from the settings window, clicks its buttons, and checks the
// captions, the version and the preferences store that each click should change. The later tests
// go the other way and put values in the store for the settings to read. The settings live on an
// object in the world that Instance() hands out, so a test that writes the store does so before
// its first Instance() call, or destroys that object first.
class AccessSettingsTest : public testing_support::EngineTest {
protected:
    // Null stands both for a missing object and for an object without a Button.
    engine::Button* ButtonNamed(const char* name) {
        engine::GameObject* object = GetWorld().Find(name);
        return object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    }
    std::string CaptionOf(const char* name) {
        return kestrova::UiKit::Caption(*GetWorld().Find(name))->GetText();
    }
};

TEST_F(AccessSettingsTest, TheSettingsPopUpOpensTheScreenWhoseButtonsSwitchSayAndStore) {
    engine::GameObject* window = kestrova::UiKit::Canvas("Settings");
    kestrova::DisplaySettingsButtons::Add(window, {0.0f, 0.0f}, {560.0f, 90.0f}, 100.0f);
    AccessScreen* screen = AccessScreen::Build();
    ASSERT_FALSE(screen->IsOpen());
    ASSERT_NE(ButtonNamed("Accessibility"), nullptr);
    ASSERT_TRUE(ButtonNamed("Accessibility")->Click());
    ASSERT_TRUE(screen->IsOpen());

    struct Row {
        const char* button;
        std::vector<std::string> captions; // after each click
        std::string_view key;
        int stored; // after the last click
    };
    // Each row starts from the default and lists the caption after every click. Text size goes
    // 100, 125, 150, then back to 100, and the fourth click moves on to 125, so the row covers the
    // wrap-around and still ends on a stored value other than the default.
    const std::vector<Row> rows = {
        {AccessScreen::kPalette,
         {"Colours: Colour-blind safe", "Colours: Standard"},
         AccessSettings::kSafePalette,
         0},
        {AccessScreen::kTextSize,
         {"Text size: 125 %", "Text size: 150 %", "Text size: 100 %", "Text size: 125 %"},
         AccessSettings::kTextScale,
         125},
        {AccessScreen::kContrast, {"Contrast: High"}, AccessSettings::kHighContrast, 1},
        {AccessScreen::kOneThumb, {"One-thumb driving: On"}, AccessSettings::kOneThumb, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        for (const std::string& caption : row.captions) {
            // Taken afresh before each click, because the check asks only that the version
            // differs, not that it rises by one.
            const auto before = AccessSettings::Instance().Version();
            ASSERT_TRUE(ButtonNamed(row.button)->Click());
            EXPECT_EQ(CaptionOf(row.button), caption);
            EXPECT_NE(AccessSettings::Instance().Version(), before) << "what shows it sees the change";
        }
        EXPECT_EQ(Preferences().GetInt(row.key), row.stored);
    }
    ASSERT_TRUE(ButtonNamed(AccessScreen::kDone)->Click());
    EXPECT_FALSE(screen->IsOpen());
}

TEST_F(AccessSettingsTest, StoredValuesAreReadWhenFirstUsedAndOneThumbStartsOff) {
    {
        const AccessSettings& fresh = AccessSettings::Instance();
        EXPECT_FALSE(fresh.OneThumb());
        EXPECT_FALSE(fresh.SafePalette());
        EXPECT_FALSE(fresh.HighContrast());
        EXPECT_EQ(fresh.TextScalePercent(), 100);
    }
    // The block above has already made the settings object with the defaults. Destroying it at
    // once makes the next Instance() build a new one that reads the values written below. The
    // braces keep the old reference from being used after this.
    GetWorld().DestroyImmediate(&AccessSettings::Instance().GetGameObject());
    Preferences().SetInt(AccessSettings::kSafePalette, 1);
    Preferences().SetInt(AccessSettings::kTextScale, 150);
    Preferences().SetInt(AccessSettings::kHighContrast, 1);
    Preferences().SetInt(AccessSettings::kOneThumb, 1);
    const AccessSettings& read = AccessSettings::Instance();
    EXPECT_TRUE(read.SafePalette());
    EXPECT_EQ(read.TextScalePercent(), 150);
    EXPECT_TRUE(read.HighContrast());
    EXPECT_TRUE(read.OneThumb());
}

TEST_F(AccessSettingsTest, AHandEditedTextSizeShowsTheTextAsMade) {
    // 300 is none of the sizes the button steps through (100, 125, 150). It reads back as 100, not
    // as the nearest size, 150.
    Preferences().SetInt(AccessSettings::kTextScale, 300);
    EXPECT_EQ(AccessSettings::Instance().TextScalePercent(), 100);
}

} // namespace
