/** @file AdTestScreenTest.cpp The ad test screen: reached only when asked for, it requests and shows each
 * network's ads and lists what the network reports, the local test network's ad as a full-screen overlay. */
#include <gtest/gtest.h>

#include <string>

#include "app/AdTestScreen.h"
#include "app/TestAdOverlay.h"
#include "app/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/ServiceSettings.h"
#include "services/TestAdNetwork.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::GameObject;
using kestrova::AdTestScreen;

// Presses the ad test screen's buttons by name and reads the status texts it lists, so a check
// runs from the button through the network and back to the row that reports it. The fixture puts
// its own ServiceSettings in use, and each test sets "adTestScreen" there before it builds the
// screen. The local network's ad comes some time after its request, so the tests run frames
// between asking for an ad and showing it.
class AdTestScreenTest : public testing_support::EngineTest {
protected:
    // Members are built before this body runs, so the address is good although the settings are
    // declared at the end of the class. Values set on them later in a test are seen through this
    // pointer.
    AdTestScreenTest() { ServiceSettings::Use(&settings); }

    // A missing button is recorded as a failure by name and gives false, so the ASSERT_TRUE around
    // a call ends the test there.
    bool Press(const std::string& name) {
        GameObject* object = GetWorld().Find(name);
        if (object == nullptr) {
            ADD_FAILURE() << "no button \"" << name << "\" on screen";
            return false;
        }
        return object->GetComponent<engine::Button>()->Click();
    }
    std::string Shown(const std::string& name) {
        const GameObject* object = GetWorld().Find(name);
        return object != nullptr ? object->GetComponent<engine::Text>()->GetText() : "<not shown>";
    }
    // The local test network's overlay's close button, while its ad shows.
    engine::Button* OverlayClose() {
        GameObject* overlay = GetWorld().Find("TestAdOverlay");
        // Looked up under the overlay, not in the whole world, so another object called "Close" is
        // not taken for it. Null is how the tests tell that no ad is on screen.
        engine::Transform* close = overlay != nullptr ? overlay->GetTransform().Find("Close") : nullptr;
        return close != nullptr ? close->GetGameObject().GetComponent<engine::Button>() : nullptr;
    }

    ServiceSettings settings;
};

TEST_F(AdTestScreenTest, OnlyTheAdTestSettingBringsTheSettingsButtonAndOpensTheScreenOnceAtStart) {
    // The order matters: the last pass leaves the setting at "1", and the screen built after the
    // loop relies on that to open by itself.
    for (const char* setting : {"0", "1"}) {
        SCOPED_TRACE(std::string("adTestScreen ") + setting);
        settings.Set("adTestScreen", setting);
        GameObject* window = kestrova::UiKit::Canvas("Settings");
        AdTestScreen::AddOpenButton(window, {0.0f, 0.0f}, {180.0f, 70.0f});
        EXPECT_EQ(GetWorld().Find("Ad Test") != nullptr, AdTestScreen::Enabled());
        engine::DestroyImmediate(window);
    }
    AdTestScreen* screen = AdTestScreen::Build();
    RunFrames(1);
    EXPECT_TRUE(screen->IsOpen());
    ASSERT_TRUE(Press("Close Ad Test"));
    EXPECT_FALSE(screen->IsOpen());
    // A menu built again later in the run stays closed until asked.
    engine::DestroyImmediate(&screen->GetGameObject());
    AdTestScreen* again = AdTestScreen::Build();
    RunFrames(1);
    // The first screen's object is already destroyed, so the memory of having opened once must be
    // kept outside it.
    EXPECT_FALSE(again->IsOpen());
}

TEST_F(AdTestScreenTest, EachNetworkReportsWhatItDidWithTheLocalTestAdShownFullScreen) {
    settings.Set("adTestScreen", "1");
    AdTestScreen* screen = AdTestScreen::Build();
    RunFrames(1);
    // The row name is the prefix of everything in a network's row: its buttons, such as " Request
    // interstitial", and its texts, such as " Interstitial Status".
    const std::string display = AdTestScreen::RowName(AdTestScreen::kDisplay);
    const std::string video = AdTestScreen::RowName(AdTestScreen::kVideo);
    const std::string local = AdTestScreen::RowName(AdTestScreen::kLocal);

    // The desktop's outside networks have no ads to give, and say so as their kits would.
    for (const std::string& row : {display, video}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(Press(row + " Request interstitial"));
        ASSERT_TRUE(Press(row + " Show rewarded"));
        EXPECT_EQ(Shown(row + " Interstitial Status"), "requested, no fill");
        EXPECT_EQ(Shown(row + " Rewarded Status"), "not shown (no fill)");
    }

    // The local network serves its ad a second after the request, full screen over everything.
    ASSERT_TRUE(Press(local + " Request rewarded"));
    // No frame has run since the request, so the ad cannot have arrived, and the refusal is added
    // to the status after "requested".
    ASSERT_TRUE(Press(local + " Show rewarded"));
    EXPECT_EQ(Shown(local + " Rewarded Status"), "requested, not shown (No ad is ready)");
    EXPECT_EQ(OverlayClose(), nullptr);
    // A new request starts the status over: the earlier "not shown" is gone from the text read
    // after the wait. The 1.1 s leaves a margin over the network's one-second delay.
    ASSERT_TRUE(Press(local + " Request rewarded"));
    RunFor(1.1f);
    EXPECT_EQ(Shown(local + " Rewarded Status"), "requested, loaded");
    ASSERT_TRUE(Press(local + " Show rewarded"));
    ASSERT_NE(OverlayClose(), nullptr);
    ASSERT_TRUE(OverlayClose()->Click());
    RunFrames(1);
    EXPECT_EQ(OverlayClose(), nullptr);
    EXPECT_EQ(Shown(local + " Rewarded Status"), "requested, loaded, shown, rewarded 1 test reward, closed");
    // Status is kept per network and per format, so the rewarded ad's history leaves the
    // interstitial's untouched.
    EXPECT_EQ(screen->Status(AdTestScreen::kLocal, AdFormat::Interstitial), "nothing yet");

    ASSERT_TRUE(Press(local + " Request interstitial"));
    RunFor(1.1f);
    ASSERT_TRUE(Press(local + " Show interstitial"));
    ASSERT_NE(OverlayClose(), nullptr);
    ASSERT_TRUE(OverlayClose()->Click());
    RunFrames(1);
    // The same path as the rewarded ad, but without a reward step between "shown" and "closed".
    EXPECT_EQ(Shown(local + " Interstitial Status"), "requested, loaded, shown, closed");
}

TEST_F(AdTestScreenTest, GoingAwayWithAnAdOnScreenTakesTheAdWithIt) {
    settings.Set("adTestScreen", "1");
    AdTestScreen* screen = AdTestScreen::Build();
    RunFrames(1);
    screen->Request(AdTestScreen::kLocal, AdFormat::Interstitial);
    RunFor(1.1f);
    screen->Show(AdTestScreen::kLocal, AdFormat::Interstitial);
    ASSERT_NE(OverlayClose(), nullptr);
    // The ad is left open on purpose. Unlike the DestroyImmediate calls above, this one is given
    // frames to take effect before the overlay is looked for.
    engine::Destroy(&screen->GetGameObject());
    RunFrames(2);
    EXPECT_EQ(GetWorld().Find("TestAdOverlay"), nullptr);
}

} // namespace
