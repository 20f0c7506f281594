/** @file LightTest.cpp The sun component (its direction follows its transform, its intensity stays usable)
 * and the static flag the renderer merges by. */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/media/Light.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineTest.h"

namespace {

using Lights = testing_support::EngineTest;
using StaticObjects = testing_support::EngineTest;

TEST_F(Lights, ShineAlongTheirForwardWithAnIntensityThatNeverGoesNegative) {
    engine::GameObject* object = engine::GameObject::Create("Sun");
    auto* light = object->AddComponent<engine::Light>();
    EXPECT_NEAR(light->Direction().z, 1.0f, 1e-5f) << "unturned, it shines along +Z";
    object->GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    EXPECT_NEAR(light->Direction().y, -1.0f, 1e-5f) << "pitched 90 degrees, straight down";

    struct Case {
        float given;
        float kept;
    };
    // Unusable values become 0 and are not clamped to some largest value, as infinity shows. NaN
    // needs care because every ordering comparison with it is false.
    for (const Case& c :
         {Case{2.5f, 2.5f}, Case{-1.0f, 0.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f},
          Case{std::numeric_limits<float>::infinity(), 0.0f}}) {
        // The same light takes all the cases in turn. Since -1 follows 2.5, the 0 read back shows
        // that a bad value replaces the old intensity instead of being ignored.
        light->SetIntensity(c.given);
        EXPECT_EQ(light->Intensity(), c.kept) << "given " << c.given;
    }
}

TEST_F(StaticObjects, KeepTheirFlagInCopies) {
    engine::GameObject* original = engine::GameObject::Create("Block");
    // The child gets a flag of its own, so the copy is checked at both levels of the hierarchy.
    engine::GameObject::Create("Roof", &original->GetTransform())->SetStatic(true);
    original->SetStatic(true);
    engine::GameObject* copy = engine::Instantiate(*original);
    // Ends the test here on null, because the lines below dereference the copy.
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsStatic());
    EXPECT_TRUE(copy->GetTransform().Find("Roof")->GetGameObject().IsStatic());
    EXPECT_FALSE(engine::GameObject::Create("Car")->IsStatic()) << "objects move unless marked";
}

} // namespace
