/** @file SignalLookTest.cpp The shipped city's lights read without colour: their signs' shapes follow the
 * lamps, and the colour-blind-safe palette recolours the lamps and the driving screen's signal colours only.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AccessSettings.h"
#include "app/CityBuilder.h"
#include "app/ContentLoader.h"
#include "app/SignalLook.h"
#include "engine/media/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "flow/GameManager.h"
#include "level/PenaltyRewardHandler.h"
#include "tests/app/ShippedContent.h"
#include "tests/support/EngineTest.h"
#include "traffic/RoadTrafficLight.h"
#include "traffic/TrafficLightGroup.h"
#include "traffic/TrafficLightHandler.h"
#include "traffic/TrainTrafficLight.h"

namespace {

using engine::GameObject;
using engine::MeshRenderer;
using kestrova::AccessSettings;
using kestrova::SignalLook;

// Builds the shipped city, dresses its road and crossing lights with a SignalLook, then checks
// which sign shapes are enabled and what colours the lamps and the penalty handler take. The
// content is loaded once and shared, while the fixture builds a new city from it for each test and
// runs one frame before the test body. The tests then drive the lights or the AccessSettings
// palette and read renderers found by name below a light. The last test needs no fixture: it feeds
// colours straight to AccessSettings::SafeSignal.
const ContentSet& Shipped() {
    static const ContentSet content = [] {
        ContentLoader loader;
        EXPECT_TRUE(loader.LoadAndValidate(app_testing::ContentDirectory()));
        return loader.Content();
    }();
    return content;
}

class SignalLookTest : public testing_support::EngineTest {
protected:
    SignalLookTest() {
        // GameManager is a singleton, so pack and level are set before the city is built, whatever
        // an earlier test left there.
        GameManager::Instance().currentLevelPackIndex = 0;
        GameManager::Instance().currentLevelIndex = 0;
        city = kestrova::CityBuilder::Build(Shipped());
        look = GameObject::Create("Look")->AddComponent<SignalLook>();
        for (Traffic::RoadTrafficLight* light : city.laneLights) {
            // A slot in the list can be null, and Dress takes a reference, so empty slots have to
            // be skipped.
            if (light != nullptr) {
                look->Dress(*light);
            }
        }
        for (Traffic::TrainTrafficLight* light : city.crossingLights) {
            if (light != nullptr) {
                look->Dress(*light);
            }
        }
        RunFrames(1);
    }

    // The shape of that name on the light's sign: null when there is none.
    static MeshRenderer* Shape(const Traffic::TrafficLight& light, const char* name) {
        std::vector<MeshRenderer*> all;
        light.GetGameObject().GetComponentsInChildren(all, true);
        for (MeshRenderer* renderer : all) {
            // The first match wins, and being found says nothing about being shown: callers ask
            // Enabled() themselves.
            if (renderer->GetGameObject().Name() == name) {
                return renderer;
            }
        }
        return nullptr;
    }
    // The first lane that has a light decides; null when no lane has one, so callers assert before
    // using it.
    Traffic::RoadTrafficLight* FirstLight() const {
        for (Traffic::RoadTrafficLight* light : city.laneLights) {
            if (light != nullptr) {
                return light;
            }
        }
        return nullptr;
    }

    kestrova::CityParts city;
    SignalLook* look = nullptr;
};

TEST_F(SignalLookTest, EveryJunctionLightShowsABarAtRedAndAnArrowAtGreenFacingItsTraffic) {
    int lights = 0;
    for (std::size_t j = 0; j < city.junctionGroups.size(); ++j) {
        for (Traffic::TrafficLightGroup* group : city.junctionGroups[j]) {
            // Each group is forced both ways, so a shape stuck in one state fails in one of the
            // two passes.
            for (const bool green : {true, false}) {
                if (green) {
                    city.lights->ForceLightsPassable(group);
                } else {
                    city.lights->ForceLightsNotPassable(group);
                }
                // No frame runs between forcing the group and reading its signs, so the shapes
                // have to switch together with the light and not on a later update.
                for (const auto& handle : group->TheTrafficLightsOfThisGroup()) {
                    const Traffic::TrafficLight* light = handle.Get();
                    ASSERT_NE(light, nullptr);
                    SCOPED_TRACE(light->GetGameObject().Name() + (green ? " green" : " red"));
                    MeshRenderer* bar = Shape(*light, SignalLook::kStopShape);
                    MeshRenderer* arrow = Shape(*light, SignalLook::kGoShape);
                    ASSERT_NE(bar, nullptr);
                    ASSERT_NE(arrow, nullptr);
                    // The expected shape comes from what the light itself reports, not from the
                    // state asked for; the forced state only drives the light.
                    const bool shownGreen = light->Passable();
                    EXPECT_EQ(arrow->Enabled(), shownGreen);
                    // With the line before, exactly one of the two shapes may be enabled at a
                    // time.
                    EXPECT_EQ(bar->Enabled(), !shownGreen);
                    // The board faces the traffic, which comes at the light from its positive x.
                    const engine::Transform& board = bar->GetGameObject().GetTransform();
                    // Both are unit directions, so a dot product above 0.99 allows the board to be
                    // about 8 degrees off at most.
                    EXPECT_GT(engine::Vector3::Dot(board.Forward(), light->GetTransform().Right()), 0.99f);
                    EXPECT_GT(board.Position().y, 1.5f) << "above a car's roof, below the lamps";
                    ++lights;
                }
            }
        }
    }
    // Without this the test would pass on a city that has no light groups, as the loops would
    // check nothing.
    EXPECT_GT(lights, 0);
}

TEST_F(SignalLookTest, TheCrossingShowsOneSteadyCrossWhileClosedAndNoneWhileOpen) {
    Traffic::TrainTrafficLight* crossing = nullptr;
    for (Traffic::TrainTrafficLight* light : city.crossingLights) {
        // Keeps the first light that is not null: for null, A, B the result is A.
        crossing = crossing != nullptr ? crossing : light;
    }
    ASSERT_NE(crossing, nullptr);
    // Counts the enabled crosses instead of looking for one, so two crosses up at once fail just
    // as none does.
    auto crossesShown = [&] {
        std::vector<MeshRenderer*> all;
        crossing->GetGameObject().GetComponentsInChildren(all, true);
        int shown = 0;
        for (MeshRenderer* renderer : all) {
            shown +=
                renderer->GetGameObject().Name() == SignalLook::kClosedShape && renderer->Enabled() ? 1 : 0;
        }
        return shown;
    };
    EXPECT_EQ(crossesShown(), 0) << "open";
    crossing->SwitchPassable(false);
    // Through several flashes of the lamps, one cross stays up.
    for (int frame = 0; frame < 120; ++frame) {
        // The test drives the light's update by hand before each frame, and the assertion stops at
        // the first frame with a wrong count.
        crossing->LightUpdate();
        RunFrames(1);
        ASSERT_EQ(crossesShown(), 1) << "frame " << frame;
    }
    crossing->SwitchPassable(true);
    // Read without running a frame: the cross must go as soon as the light opens.
    EXPECT_EQ(crossesShown(), 0) << "open again";
}

TEST_F(SignalLookTest, TheSafePaletteRecoloursTheLampsAndSignalColoursAtOnceAndBack) {
    Traffic::RoadTrafficLight* light = FirstLight();
    ASSERT_NE(light, nullptr);
    // The first lamp of each colour stands for the others, so both lists must hold at least one
    // lamp.
    MeshRenderer* red = light->redLights.front().Get();
    MeshRenderer* green = light->greenLights.front().Get();
    // These are copies of the colours, so they keep the old values when the materials are
    // recoloured below.
    const engine::Color redBefore = red->SharedMaterial()->MainColor();
    const engine::Color greenBefore = green->SharedMaterial()->MainColor();
    // The housing (or any other part of the city) keeps its own material.
    std::vector<MeshRenderer*> parts;
    light->GetGameObject().GetComponentsInChildren(parts, true);

    auto* penalties = GameObject::Create("Penalties")->AddComponent<PenaltyRewardHandler>();
    // Pure red and pure green are hues the safe palette changes, and they are set before the look
    // starts to follow the handler.
    penalties->penaltyColor = {1.0f, 0.0f, 0.0f, 1.0f};
    penalties->rewardColor = {0.0f, 1.0f, 0.0f, 1.0f};
    look->Follow(nullptr, penalties, nullptr);
    RunFrames(1);

    // The setting lives in a singleton and outlasts this test. From here until it is switched back
    // the checks are EXPECTs, so a failed one still lets the palette be turned off.
    AccessSettings::Instance().SetSafePalette(true);
    RunFrames(1);
    const engine::Color redSafe = red->SharedMaterial()->MainColor();
    const engine::Color greenSafe = green->SharedMaterial()->MainColor();
    // The safe colour keeps the lamp's own brightness: a lamp whose red was 0.95 should end with
    // 0.95 times the green of kSafeStop.
    EXPECT_NEAR(redSafe.g, AccessSettings::kSafeStop.g * redBefore.r, 0.02f) << "orange-red";
    EXPECT_GT(greenSafe.b, greenSafe.g) << "blue-green, apart from red by its blue";
    EXPECT_LT(greenSafe.r, 0.05f);
    // The penalty colour started with no green and the reward colour with no blue, so these values
    // can come only from the recolouring.
    EXPECT_GT(penalties->penaltyColor.g, 0.3f);
    EXPECT_GT(penalties->rewardColor.b, 0.9f);
    // A light may have several heads: every lamp it switches is recoloured, nothing else.
    const auto isLamp = [&](const MeshRenderer* part) {
        for (const auto* lamps : {&light->redLights, &light->greenLights}) {
            for (const auto& lamp : *lamps) {
                // Compares the renderer itself, so another part with a lamp's name would not pass
                // for a lamp.
                if (lamp.Get() == part) {
                    return true;
                }
            }
        }
        return false;
    };
    for (MeshRenderer* part : parts) {
        // The bar and the arrow are left out of this check; it is about the housing and the other
        // parts of the light.
        if (!isLamp(part) && part->GetGameObject().Name() != SignalLook::kStopShape &&
            part->GetGameObject().Name() != SignalLook::kGoShape) {
            // Compares material objects, not colours: a part that shared the lamp's material would
            // change colour along with it.
            EXPECT_NE(part->SharedMaterial(), red->SharedMaterial()) << part->GetGameObject().Name();
        }
    }

    AccessSettings::Instance().SetSafePalette(false);
    RunFrames(1);
    // Exact equality, so the original colour has to come back as it was, not as a value worked
    // back with rounding.
    EXPECT_EQ(red->SharedMaterial()->MainColor(), redBefore);
    EXPECT_EQ(green->SharedMaterial()->MainColor(), greenBefore);
    EXPECT_EQ(penalties->penaltyColor, (engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));
}

TEST(AccessSettingsSignal, OnlyStopAndGoHuesChange) {
    struct Row {
        const char* name;
        engine::Color in;
        // Whether SafeSignal must return another colour than it was given.
        bool changes;
    };
    // The unchanged rows include near misses: gold has full red but also 0.85 green, and pale pink
    // is a red hue but with 0.8 of green and blue.
    const std::vector<Row> rows = {
        {"red lamp", {0.95f, 0.1f, 0.1f, 1.0f}, true},     {"green lamp", {0.1f, 0.9f, 0.2f, 1.0f}, true},
        {"pure red text", {1.0f, 0.0f, 0.0f, 1.0f}, true}, {"gold", {1.0f, 0.85f, 0.0f, 1.0f}, false},
        {"white", {1.0f, 1.0f, 1.0f, 1.0f}, false},        {"grey", {0.25f, 0.25f, 0.25f, 1.0f}, false},
        {"blue sky", {0.3f, 0.5f, 0.95f, 1.0f}, false},    {"pale pink", {1.0f, 0.8f, 0.8f, 1.0f}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const engine::Color out = AccessSettings::SafeSignal(row.in);
        // Tells only whether the colour changed, not what it became; the test above looks at the
        // new values.
        EXPECT_EQ(!(out == row.in), row.changes);
        EXPECT_EQ(out.a, row.in.a);
    }
}

} // namespace
