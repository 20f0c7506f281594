/** @file RoutineTest.cpp Routine waits, and routines stopping with their object. */
#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/Routine.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::GameObject;

// Counts how many of its copies are alive, to see that a stopped routine's locals are destroyed.
struct LiveCounter {
    // The count is raised through the member because the parameter has already been moved from and
    // is null by the time the body runs.
    explicit LiveCounter(std::shared_ptr<int> count) : count_(std::move(count)) { ++*count_; }
    ~LiveCounter() { --*count_; }
    // An implicit copy would share the pointer without raising the count, yet its destructor would
    // still lower it, so copying is ruled out.
    LiveCounter(const LiveCounter&) = delete;
    std::shared_ptr<int> count_;
};

// The coroutines under test are members here, so each can leave its trace in the object after a
// wait: ticks counts the points reached, doneAt holds the clock reading when a timed wait ended.
class Runner : public engine::Behaviour {
public:
    // The guard is a local of the coroutine, so it lives while the routine is suspended and dies
    // when the coroutine is destroyed. The loop has no exit, which means that only stopping the
    // routine can bring the count back down.
    engine::Routine Ticks(std::shared_ptr<int> live) {
        LiveCounter guard(std::move(live));
        while (true) {
            ++ticks;
            co_await engine::NextFrame{};
        }
    }
    engine::Routine Timed(float seconds) {
        co_await engine::WaitSeconds{seconds};
        doneAt = engine::Time::SinceStart();
    }
    engine::Routine TimedUnscaled(float seconds) {
        co_await engine::WaitSecondsUnscaled{seconds};
        doneAt = engine::Time::UnscaledSinceStart();
    }
    // The condition reads flag through the captured this, so a test can release the wait from
    // outside by setting the field.
    engine::Routine Until() {
        co_await engine::WaitUntil([this] { return flag; });
        ++ticks;
    }
    engine::Routine ForOperation(std::shared_ptr<engine::AsyncOperation> operation) {
        co_await engine::WaitFor(std::move(operation));
        ++ticks;
    }
    // The second increment is reached only if the routine is resumed after stopping everything, so
    // ticks tells the outcomes apart: 1 if the stop held, 2 if not.
    engine::Routine StopsItself() {
        ++ticks;
        StopAllRoutines();
        co_await engine::NextFrame{};
        ++ticks;
    }
    int ticks = 0;
    // Negative means that no timed wait has finished; a clock reading is never below zero.
    float doneAt = -1.0f;
    bool flag = false;
};

class Routines : public testing_support::EngineTest {
protected:
    Runner* runner = GameObject::Create("runner")->AddComponent<Runner>();
};

TEST_F(Routines, RunAtOnceUpToTheirFirstWaitThenOncePerFrame) {
    auto live = std::make_shared<int>(0);
    runner->StartRoutine(runner->Ticks(live));
    // No frame has run yet, so this tick comes from StartRoutine itself; three frames then add one
    // each, giving 4.
    EXPECT_EQ(runner->ticks, 1);
    RunFrames(3);
    EXPECT_EQ(runner->ticks, 4);
    EXPECT_EQ(*live, 1);
}

TEST_F(Routines, StopWithTheirObjectAndDestroyTheirLocals) {
    auto live = std::make_shared<int>(0);
    runner->StartRoutine(runner->Ticks(live));
    RunFrames(1);
    runner->GetGameObject().SetActive(false);
    // The count is checked before another frame runs, so the locals must be destroyed within
    // SetActive, not at the end of a frame.
    EXPECT_EQ(*live, 0) << "deactivating the object stops its routines";
    int ticks = runner->ticks;
    runner->GetGameObject().SetActive(true);
    RunFrames(2);
    EXPECT_EQ(runner->ticks, ticks) << "a stopped routine does not come back";

    runner->StartRoutine(runner->Ticks(live));
    EXPECT_EQ(*live, 1);
    engine::DestroyImmediate(&runner->GetGameObject());
    EXPECT_EQ(*live, 0) << "destroying the object stops its routines";
    RunFrames(1);
}

TEST_F(Routines, DisablingTheBehaviourAloneKeepsThemRunning) {
    auto live = std::make_shared<int>(0);
    runner->StartRoutine(runner->Ticks(live));
    runner->SetEnabled(false);
    RunFrames(2);
    // One tick at the start plus one in each of the two frames.
    EXPECT_EQ(runner->ticks, 3);
}

TEST_F(Routines, ScaledWaitsStandStillWhileTimeIsStoppedAndUnscaledOnesDoNot) {
    runner->StartRoutine(runner->Timed(0.5f));
    // The scale changes after the wait has begun, so a wait already pending must follow it too.
    engine::Time::SetScale(0.0f);
    RunFor(1.0f, 0.1f);
    EXPECT_LT(runner->doneAt, 0.0f);

    auto* other = GameObject::Create("other")->AddComponent<Runner>();
    other->StartRoutine(other->TimedUnscaled(0.5f));
    RunFor(0.6f, 0.1f);
    EXPECT_GE(other->doneAt, 0.5f);

    engine::Time::SetScale(1.0f);
    RunFor(0.6f, 0.1f);
    // Scaled time stood still through both earlier runs, so the wait ends about 0.5 s into scaled
    // time. The tolerance is one 0.1 s step, plus a little for rounding.
    EXPECT_NEAR(runner->doneAt, 0.5f, 0.1f + 1e-4f);
}

TEST_F(Routines, ConditionAndOperationWaits) {
    runner->StartRoutine(runner->Until());
    RunFrames(3);
    EXPECT_EQ(runner->ticks, 0);
    runner->flag = true;
    RunFrames(1);
    EXPECT_EQ(runner->ticks, 1);

    Scenes().Register(5, "five", [](engine::Scene&) {});
    auto operation = Scenes().LoadInBackground(5, engine::SceneLoadMode::Additive);
    runner->StartRoutine(runner->ForOperation(operation));
    RunFrames(1);
    // The count was already 1 from the condition wait, so an unchanged value means that the load
    // is still pending after one frame.
    EXPECT_EQ(runner->ticks, 1);
    RunFrames(5);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(runner->ticks, 2);
}

TEST_F(Routines, ARoutineMayStopItselfAndStopStopsOnlyTheOneNamed) {
    runner->StartRoutine(runner->StopsItself());
    RunFrames(2);
    EXPECT_EQ(runner->ticks, 1);

    auto live = std::make_shared<int>(0);
    engine::RoutineId first = runner->StartRoutine(runner->Ticks(live));
    engine::RoutineId second = runner->StartRoutine(runner->Ticks(live));
    EXPECT_EQ(*live, 2);
    runner->StopRoutine(first);
    EXPECT_EQ(*live, 1);
    EXPECT_FALSE(runner->IsRoutineRunning(first));
    EXPECT_TRUE(runner->IsRoutineRunning(second));
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
    runner->GetGameObject().SetActive(false);
    auto live = std::make_shared<int>(0);
    // The coroutine object is created before StartRoutine can refuse it; the zero count below
    // shows that no guard from it stays alive.
    EXPECT_EQ(runner->StartRoutine(runner->Ticks(live)), engine::kNoRoutine);
    EXPECT_EQ(*live, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Routine not started"), 1);
}

} // namespace
