/** @file RedLightCueTest.cpp The cue for a light ahead turning red, in the shipped city: once per turn, and
 * only for the light of the lane the bus drives in, ahead of it and within reach. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CityBuilder.h"
#include "app/ContentLoader.h"
#include "app/RedLightCue.h"
#include "audio/AudioManager.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "flow/GameManager.h"
#include "tests/app/ShippedContent.h"
#include "tests/support/EngineTest.h"
#include "traffic/RoadTrafficLight.h"
#include "traffic/TrafficLightGroup.h"
#include "traffic/TrafficLightHandler.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using kestrova::RedLightCue;
using kestrova::RoadLayout;

const ContentSet& Shipped() {
    static const ContentSet content = [] {
        ContentLoader loader;
        EXPECT_TRUE(loader.LoadAndValidate(app_testing::ContentDirectory()));
        return loader.Content();
    }();
    return content;
}

class RedLightCueTest : public testing_support::EngineTest {
protected:
    RedLightCueTest() {
        GameManager::Instance().currentLevelPackIndex = 0;
        GameManager::Instance().currentLevelIndex = 0;
        city = kestrova::CityBuilder::Build(Shipped());
        // The lights change only when a test says so.
        city.lights->PauseCalculateNextTrafficGroups();
        bus = GameObject::Create("Bus");
        cue = GameObject::Create("Cue")->AddComponent<RedLightCue>();
        cue->bus = &bus->GetTransform();
        cue->layout = city.layout;
        for (Traffic::RoadTrafficLight* light : city.laneLights) {
            cue->laneLights.emplace_back(light);
        }
        clip = engine::AudioClip::Create("signal_red", 1.0f);
        cue->clip = clip;
        // The longest lane with a light, so that every distance of the table lies on it.
        for (std::size_t l = 0; l < city.laneLights.size(); ++l) {
            if (city.laneLights[l] != nullptr &&
                (lane < 0 || Lane(static_cast<int>(l)).path.Length() > Lane(lane).path.Length())) {
                lane = static_cast<int>(l);
            }
        }
    }

    const RoadLayout::Lane& Lane(int l) const { return city.layout->Lanes()[static_cast<std::size_t>(l)]; }
    Traffic::RoadTrafficLight* Light() const { return city.laneLights[static_cast<std::size_t>(lane)]; }
    void Show(bool green) {
        Traffic::TrafficLightGroup* group = Light()->TheGroupsIBelongTo().front().Get();
        if (green) {
            city.lights->ForceLightsPassable(group);
        } else {
            city.lights->ForceLightsNotPassable(group);
        }
        ASSERT_EQ(RedLightCue::Red(*Light()), !green);
    }
    // The bus's centre `before` metres before the lane's stop line, heading along the lane (or against it).
    void PlaceBus(float before, bool along = true) {
        const RoadLayout::Path& path = Lane(lane).path;
        const float s = path.Length() - before;
        const Vector3 way = path.DirectionAt(s);
        bus->GetTransform().SetPositionAndRotation(
            path.At(s), engine::Quaternion::LookRotation(along ? way : way * -1.0f));
    }

    kestrova::CityParts city;
    GameObject* bus = nullptr;
    RedLightCue* cue = nullptr;
    std::shared_ptr<engine::AudioClip> clip;
    int lane = -1;
};

TEST_F(RedLightCueTest, ALightAheadTurningRedIsHeardOncePerTurn) {
    ASSERT_GE(lane, 0);
    Show(true);
    PlaceBus(40.0f);
    RunFor(0.5f);
    EXPECT_EQ(cue->Lane(), lane);
    EXPECT_EQ(cue->Cues(), 0) << "green";
    Show(false);
    RunFor(0.5f);
    EXPECT_EQ(cue->Cues(), 1);
    engine::AudioSource* played = AudioManager::Instance().GetSound(clip);
    ASSERT_NE(played, nullptr) << "through the audio manager";
    EXPECT_TRUE(played->IsPlaying());
    RunFor(2.0f);
    EXPECT_EQ(cue->Cues(), 1) << "staying red is no new turn";
    Show(true);
    RunFor(0.5f);
    Show(false);
    RunFor(0.5f);
    EXPECT_EQ(cue->Cues(), 2) << "the next turn to red";
}

TEST_F(RedLightCueTest, LightsBehindBesideFarOrAlreadyRedAreNotCued) {
    ASSERT_GE(lane, 0);
    struct Row {
        const char* name;
        float before; // metres from the bus's centre to the stop line
        bool along;
        bool redFirst; // red already when the bus is placed
    };
    const float far = RedLightCue::kReach + 30.0f;
    std::vector<Row> rows = {
        {"the bus's front past the stop line", 3.0f, true, false},
        {"heading the other way, not in this lane", 40.0f, false, false},
        {"already red when it comes into reach", 40.0f, true, true},
    };
    if (Lane(lane).path.Length() > far + 10.0f) {
        rows.push_back({"beyond reach", far, true, false});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Show(!row.redFirst);
        PlaceBus(200.0f, false); // out of every lane's way first
        bus->GetTransform().SetPosition({1e4f, 0.0f, 1e4f});
        RunFor(0.5f);
        const int before = cue->Cues();
        PlaceBus(row.before, row.along);
        RunFor(0.5f);
        Show(false);
        RunFor(0.5f);
        EXPECT_EQ(cue->Cues(), before);
    }
}

} // namespace
