/** @file CityLooksTest.cpp The city as the player sees it: a junction's light shows red in its top lamp and
 * nothing in its bottom one, and green there once it switches; the stops' names are on their signs. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/TextMesh.h"
#include "engine/physics/PressControl.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "level/PlayerCamera.h"
#include "tests/window/WindowFixture.h"
#include "traffic/RoadTrafficLight.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using window_testing::Area;
using window_testing::Picture;
using window_testing::WindowGame;

// KESTROVA_TEST_PICTURES=folder keeps every picture a test looked at.
void Keep(const Picture& picture, const std::string& name) {
    if (const char* folder = std::getenv("KESTROVA_TEST_PICTURES")) {
        (void)picture.WritePng(std::string(folder) + "/" + name + ".png");
    }
}

int CountWhere(const Picture& shot, const Area& area, bool (*test)(const Color&)) {
    int count = 0;
    for (int y = static_cast<int>(area.min.y); y < static_cast<int>(area.max.y); ++y) {
        for (int x = static_cast<int>(area.min.x); x < static_cast<int>(area.max.x); ++x) {
            count += test(shot.At(x, y)) ? 1 : 0;
        }
    }
    return count;
}

bool Red(const Color& c) {
    return c.r > 0.55f && c.g < 0.35f && c.b < 0.35f;
}

bool Green(const Color& c) {
    return c.g > 0.55f && c.r < 0.45f && c.b < 0.6f;
}

// A green glow over whatever lies under it: green clearly above the other two.
bool Greenish(const Color& c) {
    return c.g > c.r + 0.12f && c.g > c.b + 0.08f;
}

class CityLooks : public WindowGame {
protected:
    // The first level through the menus by the bot, up to the moment it may drive; then the bus is the
    // test's, standing at its first stop, and the camera the test's too.
    engine::Camera* OpenALevel() {
        LetTheBotPlay(0, 1);
        EXPECT_TRUE(RunUntil([this] { return Shown("Gas"); }, 120.0f)) << report.str();
        engine::DestroyImmediate(&bot->GetGameObject());
        bot = nullptr;
        engine::DestroyImmediate(engine::World::Current().Find("Autopilot"));
        std::vector<engine::PressControl*> controls;
        engine::World::Current().FindObjectsOfType(controls);
        for (engine::PressControl* control : controls) {
            control->SetHeld(false);
        }
        if (auto* follow = engine::World::Current().FindObjectOfType<PlayerCamera>()) {
            follow->SetEnabled(false);
        }
        return engine::World::Current().FindObjectOfType<engine::Camera>();
    }

    // Where a point of the world lands on the screen, in engine pixels from the bottom left.
    static Vector2 OnScreen(const engine::Camera& camera, const Vector3& point) {
        const Vector3 ndc = (camera.ProjectionMatrix() * camera.ViewMatrix()).MultiplyPoint(point);
        return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(kWidth),
                (ndc.y * 0.5f + 0.5f) * static_cast<float>(kHeight)};
    }

    static Area Around(const Vector2& at, float half) {
        return {{at.x - half, at.y - half}, {at.x + half, at.y + half}};
    }
};

TEST_F(CityLooks, ALightAtRedShowsRedInItsTopLampAndNoneBelowThenGreenInItsBottomLampOnceItSwitches) {
    SeedSave();
    if (!Start()) {
        GTEST_SKIP() << "no window with OpenGL 3.3 here: " << window->Error();
    }
    engine::Camera* camera = OpenALevel();
    ASSERT_NE(camera, nullptr);
    std::vector<Traffic::RoadTrafficLight*> lights;
    engine::World::Current().FindObjectsOfType(lights);
    ASSERT_FALSE(lights.empty());
    Traffic::RoadTrafficLight* light = lights.front();
    ASSERT_FALSE(light->redLights.empty());
    ASSERT_FALSE(light->greenLights.empty());
    const Vector3 top = light->redLights.front().Get()->GetTransform().Position();
    const Vector3 bottom = light->greenLights.front().Get()->GetTransform().Position();
    ASSERT_GT(top.y, bottom.y) << "red above green";

    // Five metres before the head, where the traffic comes from, a little below it and looking up at it.
    const Vector3 facing = light->GetTransform().Right();
    engine::Transform& eye = camera->GetTransform();
    eye.SetPosition((top + bottom) * 0.5f + facing * 5.0f + Vector3{0.0f, -0.4f, 0.0f});
    eye.SetRotation(engine::Quaternion::LookRotation(((top + bottom) * 0.5f - eye.Position()).Normalized()));

    // Red first, then green as the game switches it; the other lamp dark each time.
    for (const bool green : {false, true}) {
        SCOPED_TRACE(green ? "green" : "red");
        ASSERT_TRUE(RunUntil([&] { return light->Passable() == green; }, 30.0f));
        eye.SetRotation(
            engine::Quaternion::LookRotation(((top + bottom) * 0.5f - eye.Position()).Normalized()));
        const Picture shot = Draw();
        Keep(shot, green ? "light-green" : "light-red");
        const Area upper = Around(OnScreen(*camera, top), 10.0f);
        const Area lower = Around(OnScreen(*camera, bottom), 10.0f);
        ASSERT_GT(upper.min.x, 0.0f);
        ASSERT_LT(upper.max.x, static_cast<float>(kWidth));
        if (green) {
            EXPECT_GT(CountWhere(shot, lower, Green), 80) << "the bottom lamp lit green";
            EXPECT_EQ(CountWhere(shot, upper, Red), 0) << "the top lamp dark";
        } else {
            EXPECT_GT(CountWhere(shot, upper, Red), 80) << "the top lamp lit red";
            EXPECT_EQ(CountWhere(shot, lower, Green), 0) << "the bottom lamp dark";
            EXPECT_EQ(CountWhere(shot, lower, Red), 0);
        }
    }
}

TEST_F(CityLooks, OnlyTheNextStopsDockingZonesGlowAndTheyShowWhereTheyAre) {
    SeedSave();
    if (!Start()) {
        GTEST_SKIP() << "no window with OpenGL 3.3 here: " << window->Error();
    }
    engine::Camera* camera = OpenALevel();
    ASSERT_NE(camera, nullptr);
    std::vector<engine::MeshRenderer*> renderers;
    engine::World::Current().FindObjectsOfType(renderers, true);
    std::vector<engine::MeshRenderer*> shown;
    int hidden = 0;
    for (engine::MeshRenderer* renderer : renderers) {
        if (renderer->GetGameObject().Name() == "Marker") {
            if (renderer->GetGameObject().ActiveInHierarchy()) {
                shown.push_back(renderer);
            } else {
                ++hidden;
            }
        }
    }
    ASSERT_EQ(shown.size(), 2u) << "the front and the rear zone of the next stop";
    EXPECT_GT(hidden, 0) << "the other stops' zones are dark";

    // From above the stop, each zone glows green where it is, and the road between them does not.
    const Vector3 front = shown[0]->GetTransform().Position();
    const Vector3 rear = shown[1]->GetTransform().Position();
    engine::Transform& eye = camera->GetTransform();
    eye.SetPosition((front + rear) * 0.5f + Vector3{0.5f, 16.0f, 0.3f});
    eye.SetRotation(engine::Quaternion::LookRotation(((front + rear) * 0.5f - eye.Position()).Normalized()));
    const Picture shot = Draw();
    Keep(shot, "docking-markers");
    for (const Vector3& zone : {front, rear}) {
        EXPECT_GT(CountWhere(shot, Around(OnScreen(*camera, zone), 40.0f), Greenish), 1500);
    }
    EXPECT_EQ(CountWhere(shot, Around(OnScreen(*camera, (front + rear) * 0.5f), 30.0f), Greenish), 0);
}

} // namespace
