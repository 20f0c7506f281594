/** @file CrossingLightTest.cpp The level crossing's light: dark while passable, lamps flashing in turn while
 * not, the bell ringing meanwhile, and cars stopping for it. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/media/MeshRenderer.h"
#include "tests/traffic/LightsTestKit.h"
#include "traffic/TrainTrafficLight.h"

namespace {

using engine::GameObject;
using engine::MeshRenderer;
using Traffic::TrainTrafficLight;
using traffic_test::LightsTest;

// Drives a crossing light through the light handler, as a level would, and reads its lamps back as
// a string of ones and zeros. Groups must run before Crossing, which puts the light in group A,
// and Handler comes last because it gathers the groups made so far. A and B cancel each other out,
// so forcing B green is what turns the crossing red, and forcing A ends it. RunFor then lets the
// flashing go on between readings.
class CrossingLights : public LightsTest {
protected:
    // A crossing light in group A with `lampGroups` lamp groups of one lamp each, set up with them.
    TrainTrafficLight* Crossing(int lampGroups, bool bell = true) {
        GameObject* object = GameObject::Create("crossing");
        // Held inactive until the lamps, clip and group are in place, since the light is set up
        // with them when it is activated below.
        object->SetActive(false);
        auto* light = object->AddComponent<TrainTrafficLight>();
        for (int i = 0; i < lampGroups; ++i) {
            MeshRenderer* lamp =
                GameObject::Create("lamp " + std::to_string(i))->AddComponent<MeshRenderer>();
            lamps.push_back(lamp);
            light->lightGroups.push_back({{lamp}});
        }
        if (bell) {
            light->bellSound = engine::AudioClip::Create("crossing_bell", 1.0f);
        }
        Group('A')->theTrafficLightsOfThisGroup.emplace_back(light);
        object->SetActive(true);
        return light;
    }
    // "10" for lamp 0 lit and lamp 1 dark.
    std::string Lit() const {
        // One character per lamp in order of creation, over every crossing made since the list was
        // last cleared.
        std::string lit;
        for (const MeshRenderer* lamp : lamps) {
            lit += lamp->Enabled() ? '1' : '0';
        }
        return lit;
    }
    std::vector<MeshRenderer*> lamps;
};

TEST_F(CrossingLights, NotPassableTheLampsFlashInTurnEveryIntervalAndPassableTheyAreDark) {
    struct Row {
        int lampGroups;
        std::vector<std::string> seen; // at red, then after each half second
    };
    const std::vector<Row> rows = {
        {2, {"10", "01", "10", "01"}},
        {1, {"1", "1", "1"}},
        {3, {"100", "001", "100"}}, // a step from the first lands on the last
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lampGroups);
        Groups("AB", {"AB"});
        TrainTrafficLight* light = Crossing(row.lampGroups);
        EXPECT_EQ(Lit(), std::string(static_cast<std::size_t>(row.lampGroups), '0')) << "set up dark";
        Traffic::TrafficLightHandler* handler = Handler();
        // The handler starts from a random choice of groups, so the force gives every row the same
        // start: A red.
        handler->ForceLightsPassable(Group('B'));
        ASSERT_FALSE(light->Passable());
        for (std::size_t i = 0; i < row.seen.size(); ++i) {
            // Read before time runs, so index 0 is the state at the red itself and index 1 the
            // state half a second later.
            EXPECT_EQ(Lit(), row.seen[i]) << "after " << i << " intervals";
            RunFor(0.5f);
        }
        handler->ForceLightsPassable(Group('A'));
        EXPECT_EQ(Lit(), std::string(static_cast<std::size_t>(row.lampGroups), '0'));
        EXPECT_FLOAT_EQ(light->timeTillNextLightGoesOn, 0.5f) << "green restarts the interval";
        // ClearLights destroys the lamps, so the pointers must go as well or the next row's Lit
        // would read destroyed objects.
        lamps.clear();
        ClearLights();
    }
}

TEST_F(CrossingLights, TheLampsFlashWhileTheHandlerIsPaused) {
    Groups("AB", {"AB"});
    Crossing(2);
    Traffic::TrafficLightHandler* handler = Handler();
    handler->ForceLightsNotPassable(Group('A'));
    handler->PauseCalculateNextTrafficGroups();
    EXPECT_EQ(Lit(), "10");
    // Just past one half-second interval, so one step of the lamps is due even though the handler
    // is paused.
    RunFor(0.52f);
    EXPECT_EQ(Lit(), "01");
}

TEST_F(CrossingLights, TheBellRingsAsASoundEffectWhileTheLightFlashes) {
    Groups("AB", {"AB"});
    TrainTrafficLight* light = Crossing(2);
    engine::AudioSource* bell = light->BellSource();
    ASSERT_NE(bell, nullptr) << "made with the crossing, so the first train allocates nothing";
    EXPECT_FALSE(bell->IsPlaying()) << "silent until the first red";
    Traffic::TrafficLightHandler* handler = Handler();
    handler->ForceLightsPassable(Group('B'));
    EXPECT_EQ(light->BellSource(), bell);
    EXPECT_TRUE(bell->IsPlaying());
    EXPECT_TRUE(bell->Loop());
    EXPECT_EQ(bell->Clip(), light->bellSound);
    // Three seconds cover about six lamp steps, none of which may silence the bell.
    RunFor(3.0f);
    EXPECT_TRUE(bell->IsPlaying());
    handler->ForceLightsPassable(Group('A'));
    EXPECT_FALSE(bell->IsPlaying());
    handler->ForceLightsPassable(Group('B'));
    EXPECT_TRUE(bell->IsPlaying());
    EXPECT_EQ(light->BellSource(), bell) << "one source, rung again";

    TrainTrafficLight* silent = Crossing(1, false);
    handler->ForceLightsPassable(Group('B'));
    EXPECT_EQ(silent->BellSource(), nullptr) << "no clip, no bell";
}

// The trigger callbacks are called directly with the car's own collider, so neither physics nor
// driving is involved. B is green beforehand: the car meets a red light, lists it while inside,
// and drops it on leaving.
TEST_F(CrossingLights, ACarInTheZoneStopsForTheCrossingLikeForARoadLight) {
    Groups("AB", {"AB"});
    TrainTrafficLight* light = Crossing(2);
    Traffic::TrafficLightHandler* handler = Handler();
    handler->ForceLightsPassable(Group('B'));
    Traffic::TrafficCar* car = Car("car", 5.0f);
    auto* body = car->GetGameObject().GetComponent<engine::BoxCollider>();
    light->OnTriggerEnter(*body);
    ASSERT_EQ(car->currentTrafficLights.size(), 1u);
    EXPECT_EQ(handler->nextTrafficLightGroups.size(), 1u) << "its entry is a demand as well";
    light->OnTriggerExit(*body);
    EXPECT_TRUE(car->currentTrafficLights.empty());
}

} // namespace
