/** @file DecorationComponentsTest.cpp Objects shown by chance at start, and objects spinning at a steady
 * rate. */
#include <gtest/gtest.h>

#include <vector>

#include "core/RandomEnable.h"
#include "core/RotatingScript.h"
#include "engine/math/Quaternion.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::GameObject;

// Runs two small components in a live engine, each against a table of rows. The RandomEnable test
// makes 400 objects per row, lets one frame pass and counts the objects still active. The
// RotatingScript test spins one object per row for a second and compares its rotation with the
// expected quaternion. Both destroy their objects at the end of a row, so rows do not affect each
// other.
class Decorations : public testing_support::EngineTest {};

TEST_F(Decorations, RandomEnableShowsItsObjectWithTheGivenChance) {
    struct Row {
        float chance;
        int minShown, maxShown;
    };
    constexpr int kObjects = 400;
    // The middle rows leave room for chance: 400 objects at 0.25 give 100 on average with a
    // standard deviation of about 8.7, so 70 to 130 is over three deviations either way. At 0.5
    // the mean is 200 and the deviation 10. The outer rows must be exact, and a chance above 1
    // counts as certain.
    const std::vector<Row> rows = {
        {0.0f, 0, 0}, {0.25f, 70, 130}, {0.5f, 160, 240}, {2.0f, kObjects, kObjects}};
    for (const Row& row : rows) {
        std::vector<GameObject*> objects;
        for (int i = 0; i < kObjects; ++i) {
            GameObject* object = GameObject::Create("decoration");
            RandomEnable random;
            random.chanceOnEnable = row.chance;
            object->AddComponent<RandomEnable>(random);
            objects.push_back(object);
        }
        RunFrames(1);
        int shown = 0;
        for (GameObject* object : objects) {
            shown += object->ActiveSelf() ? 1 : 0;
        }
        EXPECT_GE(shown, row.minShown) << "chance " << row.chance;
        EXPECT_LE(shown, row.maxShown) << "chance " << row.chance;

        // The draw is made once, at start: showing a hidden object again leaves it shown.
        for (GameObject* object : objects) {
            object->SetActive(true);
        }
        RunFrames(1);
        for (GameObject* object : objects) {
            EXPECT_TRUE(object->ActiveSelf());
            engine::DestroyImmediate(object);
        }
    }
}

TEST_F(Decorations, RotatingScriptTurnsByItsRatesTimesTheFrameTime) {
    struct Row {
        float x, y, z;
        float timeScale;
        engine::Quaternion expected;
    };
    const std::vector<Row> rows = {
        {0, 0, 360, 1.0f, engine::Quaternion::Identity}, // the default: one whole turn a second
        {90, 0, 0, 1.0f, engine::Quaternion::Euler(90, 0, 0)},
        {0, -45, 0, 1.0f, engine::Quaternion::Euler(0, -45, 0)},
        {0, 0, 30, 1.0f, engine::Quaternion::Euler(0, 0, 30)},
        {0, 90, 0, 0.5f, engine::Quaternion::Euler(0, 45, 0)},
        {0, 90, 0, 0.0f, engine::Quaternion::Identity}, // a stopped game stops it
    };
    for (const Row& row : rows) {
        GameObject* object = GameObject::Create("fan");
        RotatingScript spin;
        spin.rotation_x = row.x;
        spin.rotation_y = row.y;
        spin.rotation_z = row.z;
        object->AddComponent<RotatingScript>(spin);
        // Set anew for each row, so the scale of the row before does not carry over.
        engine::Time::SetScale(row.timeScale);
        // This second is not shortened by the time scale: at scale 0.5 a rate of 90 degrees gives
        // 45, and at scale 0 the object stays as it was.
        RunFor(1.0f);
        // The tolerance takes up the rounding that builds up over many small turns.
        EXPECT_TRUE(engine::Quaternion::Approximately(object->GetTransform().Rotation(), row.expected, 0.05f))
            << row.x << " " << row.y << " " << row.z << " at scale " << row.timeScale;
        engine::DestroyImmediate(object);
    }
}

} // namespace
