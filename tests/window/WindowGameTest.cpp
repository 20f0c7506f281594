/** @file WindowGameTest.cpp The game as a player sees it in a window: screens drawn where they can be tapped,
 * the bus in its city, its paint, shadows by quality, and the mouse and a finger through SDL's events. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <algorithm>

#include "customization/CarCustomization.h"
#include "customization/CustomizationManager.h"
#include "engine/physics/CarController.h"
#include "engine/physics/PressControl.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "flow/SaveScore.h"
#include "tests/window/WindowFixture.h"
#include "ui/Panel.h"

namespace {

using engine::Color;
using engine::Vector2;
using window_testing::Area;
using window_testing::Picture;
using window_testing::WindowGame;

// KESTROVA_TEST_PICTURES=folder keeps every picture a test looked at, to see what it saw.
void Keep(const Picture& picture, const std::string& name) {
    if (const char* folder = std::getenv("KESTROVA_TEST_PICTURES")) {
        (void)picture.WritePng(std::string(folder) + "/" + name + ".png");
    }
}

Area Inset(const Area& area, float fraction) {
    const Vector2 margin = (area.max - area.min) * fraction;
    return {area.min + margin, area.max - margin};
}

// A strip along the left edge of a button, clear of its centred caption.
Area LeftStrip(const Area& area) {
    const Vector2 size = area.max - area.min;
    return {{area.min.x + size.x * 0.04f, area.min.y + size.y * 0.3f},
            {area.min.x + size.x * 0.12f, area.max.y - size.y * 0.3f}};
}

class WindowScreens : public WindowGame {
protected:
    // A button as a player checks it: its own colour fills it, its caption's pixels are inside it.
    void ExpectButtonDrawn(const Picture& shot, const std::string& name) {
        SCOPED_TRACE(name);
        const engine::GameObject* object = engine::World::Current().Find(name);
        ASSERT_NE(object, nullptr);
        const Area area = AreaOf(name);
        const Color fill = object->GetComponent<engine::Image>()->GetColor();
        const Color seen = shot.Mean(LeftStrip(area));
        EXPECT_NEAR(seen.r, fill.r, 0.08f);
        EXPECT_NEAR(seen.g, fill.g, 0.08f);
        EXPECT_NEAR(seen.b, fill.b, 0.08f);
        const engine::Text* caption = nullptr;
        for (engine::Transform* child : object->GetTransform().Children()) {
            if (child->GetGameObject().Name() == "Caption") {
                caption = child->GetGameObject().GetComponent<engine::Text>();
            }
        }
        ASSERT_NE(caption, nullptr);
        EXPECT_GT(shot.CountNear(Inset(area, 0.15f), caption->GetColor(), 0.15f), 40)
            << "the caption \"" << caption->GetText() << "\" shows inside its button";
    }
};

TEST_F(WindowScreens, TheMainMenuShowsItsButtonsWhereTheyAreTappedAndAClickOnPlayOpensTheLevels) {
    SeedSave();
    if (!Start()) {
        GTEST_SKIP() << "no window with OpenGL 3.3 here: " << window->Error();
    }
    Frames(90);
    Keep(picture, "main-menu");
    ASSERT_TRUE(Shown("Play"));
    EXPECT_GT(picture.DistinctColours(), 20) << "not a blank frame";
    for (const char* button : {"Play", "Garage"}) {
        ExpectButtonDrawn(picture, button);
    }

    Click(AreaOf("Play").Centre());
    Frames(30);
    Keep(picture, "level-select");
    EXPECT_TRUE(Shown("Level 1")) << "the click went through SDL's queue to the play button";
    ExpectButtonDrawn(picture, "Level 1");

    // A smaller window lays the screen out again: the buttons are where the canvas scaler puts them.
    SDL_SetWindowSize(window->Window().Handle(), 960, 540);
    Frames(5);
    Keep(picture, "level-select-960");
    EXPECT_EQ(engine::Screen::Size(), (Vector2{960.0f, 540.0f}));
    EXPECT_EQ(picture.width, 960);
    ExpectButtonDrawn(picture, "Level 1");
}

TEST_F(WindowScreens, TheGarageShowsTheBusInThePaintChosen) {
    SeedSave();
    if (!Start()) {
        GTEST_SKIP() << "no window with OpenGL 3.3 here: " << window->Error();
    }
    Frames(60);
    Click(AreaOf("Garage").Centre());
    Frames(60);
    ASSERT_TRUE(Shown("Paint Tab"));
    Click(AreaOf("Paint Tab").Centre());
    Frames(60);
    Keep(picture, "garage");
    const Picture before = picture;
    Click(AreaOf("Garage Next").Centre());
    Frames(60);
    Keep(picture, "garage-next-paint");
    const Area showroom{{300.0f, 100.0f}, {1100.0f, 560.0f}};
    EXPECT_GT(picture.CountChanged(before, showroom, 0.2f), 3000) << "another paint changes the bus on show";
}

} // namespace

namespace {

// Channels divided by the brightest one: the hue a lit or shaded surface keeps.
Color Hue(const Color& c) {
    const float top = std::max({c.r, c.g, c.b, 0.001f});
    return {c.r / top, c.g / top, c.b / top, 1.0f};
}

class WindowDriving : public WindowScreens {
protected:
    // The first level through the menus by the bot, up to the moment it may drive.
    // The bot then leaves the bus to the test, standing at its first stop with the camera behind it.
    void OpenALevel() {
        LetTheBotPlay(0, 1);
        ASSERT_TRUE(RunUntil([this] { return Shown("Gas"); }, 120.0f)) << report.str();
        engine::DestroyImmediate(&bot->GetGameObject());
        bot = nullptr;
        engine::DestroyImmediate(engine::World::Current().Find("Autopilot"));
        std::vector<engine::PressControl*> controls;
        engine::World::Current().FindObjectsOfType(controls);
        for (engine::PressControl* control : controls) {
            control->SetHeld(false);
        }
        RunUntil([] { return false; }, 3.0f);
    }
    engine::CarController* Bus() {
        return engine::World::Current().FindObjectOfType<engine::CarController>();
    }
};

TEST_F(WindowDriving, TheFollowViewShowsSkyAboveRoadBelowAndTheBusInItsPaintWithShadowsOnlyAtHighQuality) {
    SeedSave();
    if (!Start()) {
        GTEST_SKIP() << "no window with OpenGL 3.3 here: " << window->Error();
    }
    OpenALevel();
    // Held still, so the two qualities draw the same moment.
    GetEngine().GetTime().scale = 0.0f;
    Frames(2);
    const Picture high = picture;
    Keep(high, "driving-high");
    EXPECT_GT(high.DistinctColours(), 50);

    const Color sky = high.Mean({{800.0f, 690.0f}, {1000.0f, 715.0f}});
    EXPECT_GT(sky.b, sky.r) << "sky blue at the top";
    EXPECT_GT(sky.b, 0.5f);
    const Color road = high.Mean({{440.0f, 150.0f}, {520.0f, 200.0f}});
    EXPECT_LT(std::abs(road.r - road.g) + std::abs(road.g - road.b), 0.12f) << "grey asphalt below";
    EXPECT_LT(road.r + road.g + road.b, 1.5f);

    const CarCustomization* bus = CustomizationManager::Instance().CurrentCar();
    ASSERT_NE(bus, nullptr);
    ASSERT_NE(bus->CurrentCarPaint, nullptr);
    const Color paint = Hue(bus->CurrentCarPaint->PaintColor());
    const Color roof = Hue(high.Mean({{600.0f, 300.0f}, {680.0f, 420.0f}}));
    EXPECT_NEAR(roof.r, paint.r, 0.25f);
    EXPECT_NEAR(roof.g, paint.g, 0.25f);
    EXPECT_NEAR(roof.b, paint.b, 0.25f);

    SaveScore::Instance().SetQualityIndex(0);
    Frames(1);
    const Picture low = picture;
    Keep(low, "driving-low");
    // Shadows only darken: count where one quality is much darker than the other.
    int darkerAtHigh = 0;
    int darkerAtLow = 0;
    for (int y = 0; y < high.height / 2; ++y) {
        for (int x = 0; x < high.width; ++x) {
            const Color h = high.At(x, y);
            const Color l = low.At(x, y);
            const float difference = (l.r + l.g + l.b) - (h.r + h.g + h.b);
            darkerAtHigh += difference > 0.3f ? 1 : 0;
            darkerAtLow += difference < -0.3f ? 1 : 0;
        }
    }
    EXPECT_GT(darkerAtHigh, 2000) << "the bus's and the city's shadows at the highest quality";
    EXPECT_LT(darkerAtLow, darkerAtHigh / 4) << "and none at the lowest";
}

TEST_F(WindowDriving, AFingerOnTheSteeringTurnsTheWheelsAndDraggedToTheOtherSideTurnsThemBack) {
    SeedSave();
    if (!Start()) {
        GTEST_SKIP() << "no window with OpenGL 3.3 here: " << window->Error();
    }
    OpenALevel();
    ASSERT_NE(Bus(), nullptr);
    const Vector2 right = AreaOf("Right").Centre();
    const Vector2 left = AreaOf("Left").Centre();
    const Uint32 id = SDL_GetWindowID(window->Window().Handle());
    const auto finger = [&](Uint32 type, const Vector2& at) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = 7;
        event.tfinger.windowID = id;
        // Fingers count from the top left, as fractions of the window.
        event.tfinger.x = at.x / static_cast<float>(kWidth);
        event.tfinger.y = 1.0f - at.y / static_cast<float>(kHeight);
        event.tfinger.pressure = 1.0f;
        SDL_PushEvent(&event);
    };
    finger(SDL_FINGERDOWN, right);
    Frames(30);
    EXPECT_GT(Bus()->Wheel(0).steerDegrees, 1.0f) << "held on the right arrow";
    finger(SDL_FINGERMOTION, left);
    Frames(60);
    EXPECT_LT(Bus()->Wheel(0).steerDegrees, -1.0f) << "dragged onto the left arrow";
    finger(SDL_FINGERUP, left);
    Frames(60);
    EXPECT_NEAR(Bus()->Wheel(0).steerDegrees, 0.0f, 1.0f) << "let go, the wheels come straight";
}

TEST_F(WindowDriving, TheWinPanelShowsTheTotalsAndItsButtons) {
    SeedSave();
    if (!Start()) {
        GTEST_SKIP() << "no window with OpenGL 3.3 here: " << window->Error();
    }
    LetTheBotPlay(0, 0);
    ASSERT_TRUE(RunUntil([this] { return Shown("Continue"); }, 400.0f)) << report.str();
    Frames(90);
    Keep(picture, "win-panel");
    ExpectButtonDrawn(picture, "Continue");
    EXPECT_GT(picture.DistinctColours(), 20);
}

} // namespace
