/** @file UtilityFunctionsTest.cpp The selection rule, angle tolerance, activity flags, scenes and look-ups.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/RotatingScript.h"
#include "core/UtilityFunctions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/HookProbe.h"

namespace {

using engine::GameObject;

// Each row passes its fields straight to CalculateSelectedId; max is the number of entries, not
// the last index, so with min 0 and max 4 the results run from 0 to 3.
TEST(UtilityFunctions, CalculateSelectedIdTakesAnIndexOrAStepAndClampsOrWraps) {
    struct Row {
        int newIndex;
        bool stopAtEnd;
        int min, max;
        bool addToCurrentIndex;
        int currentIndex;
        int expected;
    };
    // In the first row 3 + 1 = 4, and 4 modulo 4 is 0. For -9 the C++ remainder is -1, so the
    // expected 3 needs another 4 added. In the INT_MAX row the sum is 2147483648, one more than a
    // 32-bit int holds, and it divides evenly by 4, hence 0.
    const std::vector<Row> rows = {
        {1, false, 0, 4, true, 3, 0},   // a step past the end wraps to the start
        {-1, false, 0, 4, false, 0, 3}, // an index below the start wraps to the end
        {1, true, 0, 4, true, 3, 3},    // a step past the end stops at the end
        {-2, true, 0, 4, false, 0, 0},  // an index below the start stops at the start
        {2, false, 0, 4, true, 1, 3},   // inside the range: unchanged
        {4, false, 0, 4, false, 0, 0},
        {9, false, 0, 4, false, 0, 1},  // several laps above
        {-9, false, 0, 4, false, 0, 3}, // several laps below: the index modulo the count
        {7, true, 0, 4, false, 0, 3},
        {2, false, 0, 0, true, 5, 7},       // no entries: the raw sum
        {-3, true, 0, -1, true, 1, -2},     // a negative count counts as none
        {0, true, 2, 4, false, 0, 2},       // clamped up to min
        {1, false, 0, 1, true, 0, 0},       // one entry: always it
        {INT_MAX, false, 0, 4, true, 1, 0}, // the sum leaves int; still the index modulo the count, at once
        // A min above 0 is applied as the rule says, and can land past the last entry: the game passes min 0.
        {0, false, 2, 4, false, 0, 4},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(UtilityFunctions::CalculateSelectedId(r.newIndex, r.stopAtEnd, r.min, r.max,
                                                        r.addToCurrentIndex, r.currentIndex),
                  r.expected)
            << "newIndex " << r.newIndex << " stopAtEnd " << r.stopAtEnd << " min " << r.min << " max "
            << r.max << " add " << r.addToCurrentIndex << " current " << r.currentIndex;
    }
}

TEST(UtilityFunctions, RoughlyEqualRotationWrapsAroundAt360) {
    struct Row {
        float f1, f2, margin;
        bool expected;
    };
    // The margin is inclusive and is measured the short way round the circle: 350 and 20 differ by
    // 330, which is 30 across 360 and passes, while 350 and 21 are 31 apart and fail. The rows
    // with 10 and 350 swapped check that the order of the angles does not matter.
    const std::vector<Row> rows = {
        {10, 350, 30, true},     {350, 10, 30, true},      {180, 100, 75, false}, {180, 105, 75, true},
        {180, 255, 75, true},    {180, 255.5f, 75, false}, {10, 340, 30, true},   {10, 339, 30, false},
        {10, 0, 30, true},       {10, 360, 30, true},      {350, 20, 30, true},   {350, 21, 30, false},
        {350, 359.9f, 30, true}, {90, 90, 0, true},        {90, 90.1f, 0, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(UtilityFunctions::RoughlyEqualRotation(r.f1, r.f2, r.margin), r.expected)
            << r.f1 << " vs " << r.f2 << " within " << r.margin;
    }
}

TEST(UtilityFunctions, RoughlyEqualRotationsChecksOnlyTheChosenAxes) {
    const engine::Vector3 a{10, 180, 350};
    const engine::Vector3 b{350, 100, 10}; // x and z within 30 across 360; y 80 away
    struct Row {
        bool x, y, z, expected;
    };
    // The y pair is the one that is out of tolerance, so a row expects false exactly when y is
    // chosen. With no axis chosen there is nothing to fail, and the answer is true.
    const std::vector<Row> rows = {
        {true, false, false, true}, {false, true, false, false}, {false, false, true, true},
        {true, false, true, true},  {true, true, true, false},   {false, false, false, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(UtilityFunctions::RoughlyEqualRotations(a, b, 30, r.x, r.y, r.z), r.expected)
            << r.x << r.y << r.z;
    }
}

TEST(UtilityFunctions, SetActivityToBoolSetsClearsOrFlips) {
    struct Row {
        SetToActivity activity;
        bool before, after;
    };
    // The value 3, cast to the enum, must leave the flag as it was, from either starting value.
    const std::vector<Row> rows = {
        {SetToActivity::Active, false, true},        {SetToActivity::Active, true, true},
        {SetToActivity::Inactive, true, false},      {SetToActivity::Inactive, false, false},
        {SetToActivity::Toggle, false, true},        {SetToActivity::Toggle, true, false},
        {static_cast<SetToActivity>(3), true, true}, {static_cast<SetToActivity>(3), false, false},
    };
    for (const Row& r : rows) {
        // SetActivityToBool writes into the variable it is given, so every row works on a local
        // copy and keeps its own before value for the messages.
        bool flag = r.before;
        UtilityFunctions::SetActivityToBool(r.activity, flag);
        EXPECT_EQ(flag, r.after) << static_cast<int>(r.activity) << " on " << r.before;
        if (r.activity == SetToActivity::Toggle) {
            UtilityFunctions::SetActivityToBool(r.activity, flag);
            EXPECT_EQ(flag, r.before) << "toggling twice restores the flag";
        }
    }
}

class SceneUtilities : public testing_support::EngineTest {};

TEST_F(SceneUtilities, IsInGameIsFalseOnlyInTheMenuScene) {
    // This has to come before the first Load, because the loop below leaves a scene loaded.
    EXPECT_TRUE(UtilityFunctions::IsInGame()) << "before any scene is loaded";
    const std::vector<std::pair<int, bool>> rows = {{0, true}, {1, false}, {2, true}, {3, true}};
    for (const auto& [number, expected] : rows) {
        // The builder is empty because only the scene's number decides the answer; number 1 is the
        // menu.
        Scenes().Register(number, "scene" + std::to_string(number), [](engine::Scene&) {});
        Scenes().Load(number);
        EXPECT_EQ(UtilityFunctions::IsInGame(), expected) << "scene " << number;
    }
}

TEST_F(SceneUtilities, ChangeActiveStateComparesTheObjectsOwnFlag) {
    auto journal = std::make_shared<testing_support::Journal>();
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->GetTransform());
    testing_support::HookProbe probe;
    probe.journal = journal;
    // The probe reports just these two hooks. It shares the journal pointer, so the test still
    // sees the entries after the probe has been moved into the component.
    probe.only = {"Activated", "Deactivated"};
    child->AddComponent<testing_support::HookProbe>(std::move(probe));
    parent->SetActive(false);
    // Whatever the setup recorded is dropped, so the later checks see only what ChangeActiveState
    // and the parent cause.
    journal->clear();

    UtilityFunctions::ChangeActiveState(child, true); // its own flag is already set
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    UtilityFunctions::ChangeActiveState(child, false);
    EXPECT_FALSE(child->ActiveSelf());
    // Reactivating the parent must not wake the child, whose own flag was cleared just above; a
    // skipped clear would show up here as an Activated entry.
    parent->SetActive(true);
    EXPECT_TRUE(journal->empty()) << "the child stayed inactive throughout";

    UtilityFunctions::ChangeActiveState(child, true);
    // The second call finds the flag already set, so the journal holds one entry and not two.
    UtilityFunctions::ChangeActiveState(child, true);
    EXPECT_EQ(*journal, (testing_support::Journal{"probe.Activated"}));
    // A null object is accepted; the test only needs the call to return.
    UtilityFunctions::ChangeActiveState(nullptr, true);
}

TEST_F(SceneUtilities, GetSafeComponentLogsWhatIsMissingAndForceSaveComponentAddsIt) {
    GameObject* object = GameObject::Create("Decoration");
    EXPECT_EQ(UtilityFunctions::GetSafeComponent<RotatingScript>(object), nullptr);
    const std::string line = "Expected to find component of type RotatingScript but found none";
    // An ASSERT stops the test here if nothing was logged, since the next line reads the last log
    // entry and needs one to exist.
    ASSERT_EQ(log.Lines(engine::LogLevel::Error), (std::vector<std::string>{line}));
    EXPECT_EQ(log.Entries().back().context, "Decoration");

    RotatingScript* added = UtilityFunctions::ForceSaveComponent<RotatingScript>(object);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(object->GetComponent<RotatingScript>(), added);
    // One of the two lines comes from the GetSafeComponent call above, the other from
    // ForceSaveComponent, which looks first and adds afterwards.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, line), 2)
        << "the missing component is logged before it is added";

    // Getting the same pointer back shows that a second call reuses the component instead of
    // adding another.
    EXPECT_EQ(UtilityFunctions::ForceSaveComponent<RotatingScript>(object), added);
    EXPECT_EQ(UtilityFunctions::GetSafeComponent<RotatingScript>(object), added);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2) << "nothing more once it is there";
}

} // namespace
