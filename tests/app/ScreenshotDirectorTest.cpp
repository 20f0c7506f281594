/** @file ScreenshotDirectorTest.cpp When the window's pictures are asked for: once per settled screen, and on
 * the interval. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScreenshotDirector.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"
#include "ui/Panel.h"

namespace {

using engine::GameObject;

// Shows and hides panels over counted frames and compares the picture paths the director hands
// out. Run drives the frames and gathers the paths in one list, which the tests read after each
// stretch. Configure comes first, since it sets the folder and the interval.
class ScreenshotDirectorTest : public testing_support::EngineTest {
protected:
    ScreenshotDirectorTest() {
        director = GameObject::Create("Screenshots")->AddComponent<kestrova::ScreenshotDirector>();
        menu = MakePanel("Main Menu Panel");
        garage = MakePanel("Garage Panel");
    }

    Bus_UI::Panel* MakePanel(const std::string& name) {
        GameObject* object = GameObject::Create(name);
        auto* panel = object->AddComponent<Bus_UI::Panel>();
        GameObject* container = GameObject::Create("Container", &object->GetTransform());
        // The panel starts hidden, so no screen is up until a test calls Show.
        container->SetActive(false);
        panel->container = container;
        return panel;
    }

    // Runs `frames` frames and collects every picture asked for.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            RunFrames(1);
            // Asked after every frame, so a request is collected in the frame that raised it.
            if (std::string path = director->TakeRequest(); !path.empty()) {
                taken.push_back(path);
            }
        }
    }

    kestrova::ScreenshotDirector* director = nullptr;
    Bus_UI::Panel* menu = nullptr;
    Bus_UI::Panel* garage = nullptr;
    std::vector<std::string> taken;
};

TEST_F(ScreenshotDirectorTest, EachScreenIsTakenOnceAfterItHasSettledAndNamedAfterWhatIsShown) {
    director->Configure("shots", 0.0);
    menu->Show();
    Run(50);
    EXPECT_TRUE(taken.empty()) << "a screen still moving is not taken";
    Run(100);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0], "shots/001-Main-Menu-Panel.png");

    // A screen that changes again before it settles is never taken on its way.
    menu->Hide();
    garage->Show();
    // Twenty frames are too few to settle, as 50 were above. Neither short visit uses up a number,
    // so the garage picture is still 002.
    Run(20);
    garage->Hide();
    menu->Show();
    Run(20);
    menu->Hide();
    garage->Show();
    Run(120);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1], "shots/002-Garage-Panel.png");
}

TEST_F(ScreenshotDirectorTest, TheIntervalAddsPicturesOnTheUnscaledClockAndNothingIsAskedForWithoutAFolder) {
    director->Configure("", 1.0);
    Run(200);
    EXPECT_TRUE(taken.empty());

    director->Configure("shots", 2.0);
    GetEngine().GetTime().scale = 0.0f; // a paused game still has its pictures taken
    // At 60 frames a second this is 5 s: pictures fall due at 2 s and 4 s, and the one at 6 s is
    // out of reach.
    Run(60 * 5);
    std::vector<std::string> timed;
    for (const std::string& path : taken) {
        // Pictures of settled screens may land in the same list, so only the timed names are
        // counted.
        if (path.find("-at-") != std::string::npos) {
            timed.push_back(path);
        }
    }
    ASSERT_EQ(timed.size(), 2u) << "at 2 s and 4 s";
    // The first name says 2s although 200 frames ran before, so time counts from the second
    // Configure.
    EXPECT_NE(timed[0].find("-at-2s.png"), std::string::npos);
}

} // namespace
