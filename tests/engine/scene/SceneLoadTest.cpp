/** @file SceneLoadTest.cpp Single, additive and background loads, persistence and the loaded notification. */
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "tests/support/EngineTest.h"
#include "tests/support/HookProbe.h"

namespace {

using engine::GameObject;
using engine::SceneLoadMode;
using testing_support::HookProbe;
using testing_support::Journal;

// Drives scene loading and compares whole event sequences. SetUp registers scenes 0 to 2, whose
// builders each create two objects carrying a HookProbe, and adds a loaded listener; probes and
// listener append to one shared journal, so a single list shows how hooks and notifications
// interleave. The tests load scenes by number and advance time with RunFrames, which separates
// what a load does at once from what waits for a frame.
class SceneLoads : public testing_support::EngineTest {
protected:
    void SetUp() override {
        for (int number = 0; number < 3; ++number) {
            Scenes().Register(number, "scene" + std::to_string(number), [this, number](engine::Scene&) {
                for (const char* name : {"x", "y"}) {
                    // The scene number leads the name, so scene 1 yields "1x" and "1y". Names stay
                    // distinct across scenes, which lets Find tell which scene's objects are still
                    // there.
                    GameObject* object = GameObject::Create(std::to_string(number) + name);
                    HookProbe probe;
                    probe.journal = journal;
                    probe.label = object->Name();
                    // The tests compare the journal with exact lists, so a hook added here has to
                    // be added to each of them.
                    probe.only = {"SetUp", "Activated", "Start", "Destroyed"};
                    object->AddComponent<HookProbe>(std::move(probe));
                }
            });
        }
        Scenes().AddLoadedListener([this](engine::Scene& scene, SceneLoadMode mode) {
            journal->push_back("loaded " + scene.Name() + (mode == SceneLoadMode::Additive ? " on top" : ""));
        });
    }
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(SceneLoads, SetUpRunsForTheWholeSceneBeforeAnyStart) {
    Scenes().Load(0);
    RunFrames(1);
    EXPECT_EQ(*journal, (Journal{"0x.SetUp", "0x.Activated", "0y.SetUp", "0y.Activated", "loaded scene0", "0x.Start",
                                 "0y.Start"}));
    EXPECT_EQ(Scenes().ActiveSceneNumber(), 0);
}

TEST_F(SceneLoads, SingleLoadReplacesScenesButKeepsPersistentObjects) {
    Scenes().Load(0);
    GameObject* manager = GameObject::Create("manager");
    GameObject* child = GameObject::Create("child", &manager->GetTransform());
    // Only the child is marked, so finding the manager after the load shows that the mark reaches
    // up to the root.
    GetWorld().MarkPersistent(*child);
    RunFrames(1);
    journal->clear();

    Scenes().Load(1);
    // No frame has run since Load(1), so a load outside a frame is complete when the call returns:
    // the old objects go before the new ones are set up, and no Start has run yet.
    EXPECT_EQ(*journal,
              (Journal{"0x.Destroyed", "0y.Destroyed", "1x.SetUp", "1x.Activated", "1y.SetUp", "1y.Activated",
                       "loaded scene1"}));
    EXPECT_EQ(GetWorld().Find("manager"), manager) << "the root of a persistent object's hierarchy persists";
    EXPECT_EQ(GetWorld().Find("child"), child);
    EXPECT_EQ(GetWorld().Find("0x"), nullptr);
    EXPECT_EQ(Scenes().ActiveSceneNumber(), 1);
}

TEST_F(SceneLoads, LoadsRequestedDuringAFrameHappenAtItsEnd) {
    Scenes().Load(0);
    GameObject* object = GetWorld().Find("0x");
    HookProbe* probe = object->GetComponent<HookProbe>();
    // Set before the first frame, because Start has not run yet. The request is made in the middle
    // of the frame's Start calls, and "0y.Start" still precedes "2x.SetUp".
    probe->onStart = [this](HookProbe&) { Scenes().Load(2, SceneLoadMode::Additive); };
    journal->clear();
    RunFrames(1);
    EXPECT_EQ(*journal, (Journal{"0x.Start", "0y.Start", "2x.SetUp", "2x.Activated", "2y.SetUp", "2y.Activated",
                                 "loaded scene2 on top"}));
    EXPECT_TRUE(Scenes().IsLoaded(0));
    EXPECT_TRUE(Scenes().IsLoaded(2));
    EXPECT_EQ(Scenes().ActiveSceneNumber(), 0) << "an additive load leaves the active scene";
    Scenes().Unload(2);
    EXPECT_FALSE(Scenes().IsLoaded(2));
    EXPECT_EQ(GetWorld().Find("2x"), nullptr);
}

TEST_F(SceneLoads, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    Scenes().Load(0);
    auto operation = Scenes().LoadInBackground(1);
    // Has to come before the first frame, or the load could activate before it is held back.
    operation->SetAllowActivation(false);
    // Lies below any real progress, so the first comparison holds; later ones check that progress
    // does not fall.
    float last = -1.0f;
    for (int frame = 0; frame < 20; ++frame) {
        RunFrames(1);
        EXPECT_GE(operation->Progress(), last);
        last = operation->Progress();
    }
    EXPECT_FLOAT_EQ(operation->Progress(), 0.9f);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_FALSE(Scenes().IsLoaded(1));
    EXPECT_TRUE(Scenes().IsLoaded(0));

    operation->SetAllowActivation(true);
    RunFrames(1);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->Progress(), 1.0f);
    EXPECT_TRUE(Scenes().IsLoaded(1));
    EXPECT_FALSE(Scenes().IsLoaded(0));
}

TEST_F(SceneLoads, UnknownSceneIsRefusedWithAnError) {
    Scenes().Load(9);
    auto operation = Scenes().LoadInBackground(9);
    EXPECT_TRUE(operation->IsDone());
    // One error for each of the two calls. The refused background load still returns an operation,
    // already done, so code that waits for it does not wait forever.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Scene 9 is not registered"), 2);
}

} // namespace
