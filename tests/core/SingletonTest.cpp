/** @file SingletonTest.cpp Managers found, made, kept across scene loads; copies in later scenes go away. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/Singleton1.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "tests/support/EngineTest.h"

using Journal = std::vector<std::string>;

namespace {
// Tests two singleton bases through small components that write their lifecycle hooks into this
// journal. ProbeManager is kept across scene loads, while SceneThing goes with its scene. The
// fixture registers four scenes by number, and the tests load them, run frames and compare the
// order of hooks, the objects left and the instance returned. The journal stands outside the
// fixture because the components write to it without knowing the test, so it has to be cleared
// wherever a fresh record is needed.
Journal journal;
} // namespace

// In a namespace, so the name of a made object shows that the namespace is part of it.
namespace KestrovaTest {

class ProbeManager : public Singleton<ProbeManager> {
public:
    // The default label marks an instance that the singleton made by itself, since the scenes pass
    // labels of their own.
    explicit ProbeManager(std::string name = "made") : label(std::move(name)) {}

    void OnSingletonSetUp() override { journal.push_back(label + ".SetUp"); }
    void OnActivated() override { journal.push_back(label + ".Activated"); }
    void OnStart() override { journal.push_back(label + ".Start"); }
    void OnDestroyed() override { journal.push_back(label + ".Destroyed"); }

    std::string label;
};

// Unlike ProbeManager this class does not record its activation, so a journal shows only its
// set-up, start and destruction.
class SceneThing : public Singleton1<SceneThing> {
public:
    explicit SceneThing(std::string name = "made") : label(std::move(name)) {}

    void OnSingletonSetUp() override { journal.push_back(label + ".SetUp"); }
    void OnStart() override { journal.push_back(label + ".Start"); }
    void OnDestroyed() override { journal.push_back(label + ".Destroyed"); }

    std::string label;
};

} // namespace KestrovaTest

namespace {

using engine::GameObject;
using KestrovaTest::ProbeManager;
using KestrovaTest::SceneThing;

class Singletons : public testing_support::EngineTest {
protected:
    Singletons() {
        // The journal outlives each test, so entries of the one before would otherwise be compared
        // as well.
        journal.clear();
        // 0: the start-up scene with the manager; 1: a scene with a copy of it beside other objects; 2: an
        // empty scene; 3: two scene-local things.
        Scenes().Register(0, "start-up", [](engine::Scene&) {
            GameObject::Create("GameManager")->AddComponent<ProbeManager>("first");
        });
        Scenes().Register(1, "menu", [](engine::Scene&) {
            GameObject::Create("Menu");
            GameObject* copy = GameObject::Create("GameManager");
            copy->AddComponent<ProbeManager>("copy");
            GameObject::Create("Child", &copy->GetTransform());
        });
        Scenes().Register(2, "empty", [](engine::Scene&) { GameObject::Create("Nothing"); });
        Scenes().Register(3, "things", [](engine::Scene&) {
            GameObject::Create("a")->AddComponent<SceneThing>("a");
            GameObject::Create("b")->AddComponent<SceneThing>("b");
        });
    }

    // Counts by label because a copy has the same class, and in scene 1 the same object name, as
    // the manager that stays.
    std::size_t Count(const std::string& name) const {
        std::size_t count = 0;
        std::vector<ProbeManager*> managers;
        engine::World::Current().FindObjectsOfType<ProbeManager>(managers, true);
        for (ProbeManager* manager : managers) {
            count += manager->label == name ? 1 : 0;
        }
        return count;
    }
};

TEST_F(Singletons, ACopyInALaterSceneDestroysItselfBeforeAnythingElseAndTheFirstStays) {
    Scenes().Load(0);
    RunFrames(1);
    ProbeManager* first = &ProbeManager::Instance();
    EXPECT_EQ(first->label, "first");
    EXPECT_EQ(ProbeManager::SingletonName(), "GameManager");
    // Set-up comes before activation, and the start hook comes last, with the frame. The next test
    // runs no frame before its check and so sees the first two only.
    EXPECT_EQ(journal, (Journal{"first.SetUp", "first.Activated", "first.Start"}));

    journal.clear();
    Scenes().Load(1);
    RunFrames(2);
    EXPECT_EQ(journal, (Journal{"copy.Destroyed"}))
        << "no other hook of the copy ran; the engine still gives it its destruction hook";
    EXPECT_EQ(&ProbeManager::Instance(), first);
    EXPECT_EQ(Count("copy"), 0u);
    // The copy's object had this name too, so finding the first one's object here fits with the
    // copy being gone.
    EXPECT_EQ(GetWorld().Find("GameManager"), &first->GetGameObject());
    EXPECT_EQ(GetWorld().Find("Child"), nullptr) << "the copy's whole object went";
    EXPECT_NE(GetWorld().Find("Menu"), nullptr) << "the rest of the scene stays";
}

TEST_F(Singletons, AManagerThatExistsNowhereIsMadeOnFirstUseNamedAfterItsClassAndKept) {
    Scenes().Load(2);
    EXPECT_EQ(ProbeManager::SingletonName(), "");
    ProbeManager& made = ProbeManager::Instance();
    EXPECT_EQ(made.GetGameObject().Name(), "KestrovaTest::ProbeManager");
    EXPECT_EQ(ProbeManager::SingletonName(), "KestrovaTest::ProbeManager");
    EXPECT_EQ(journal, (Journal{"made.SetUp", "made.Activated"}));
    EXPECT_EQ(&ProbeManager::Instance(), &made);

    Scenes().Load(2);
    // Scene 1 brings its own ProbeManager, so here a manager made on demand has to win over one
    // placed in a scene.
    Scenes().Load(1);
    RunFrames(1);
    EXPECT_EQ(&ProbeManager::Instance(), &made)
        << "it survives scene loads, and the copy of scene 1 gave way";
    EXPECT_EQ(Count("copy"), 0u);
}

TEST_F(Singletons, AnObjectFoundByNameWithoutTheManagerGetsANewManagerObject) {
    Scenes().Load(0);
    GameObject* original = &ProbeManager::Instance().GetGameObject();
    // Destroys the component alone. Its object stays in the world under the name "GameManager", so
    // a search by that name finds an object with no manager on it.
    engine::DestroyImmediate(original->GetComponent<ProbeManager>());

    ProbeManager& replacement = ProbeManager::Instance();
    EXPECT_EQ(replacement.label, "made");
    EXPECT_NE(&replacement.GetGameObject(), original);
    EXPECT_EQ(replacement.GetGameObject().Name(), "GameManager") << "made under the name already in use";
    // The load shows that the replacement is kept across scenes just as the first manager was.
    Scenes().Load(2);
    EXPECT_EQ(&ProbeManager::Instance(), &replacement);
}

TEST_F(Singletons, EveryEngineStartsWithoutManagersOrNames) {
    {
        // The inner engine ends with the block, and its managers and the remembered name must go
        // with it.
        engine::Engine inner;
        ProbeManager::Instance();
        SceneThing::Instance();
        EXPECT_FALSE(ProbeManager::SingletonName().empty());
    }
    EXPECT_EQ(ProbeManager::SingletonName(), "");
    // Drops what the inner engine's managers wrote, so only the new ones are compared.
    journal.clear();
    ProbeManager::Instance();
    SceneThing::Instance();
    // The last entry is the SceneThing's, which has no activation entry to follow it.
    EXPECT_EQ(journal, (Journal{"made.SetUp", "made.Activated", "made.SetUp"})) << "both were made anew";
}

TEST_F(Singletons, ASceneLocalInstanceGoesWithItsSceneAndLaterCopiesGoAtTheEndOfTheFrame) {
    Scenes().Load(2);
    SceneThing& made = SceneThing::Instance();
    EXPECT_EQ(made.GetGameObject().Name(), "SceneThing") << "named with the short class name";
    // The load below destroys this instance, after which the reference must not be used. The
    // handle can still be asked whether its object lives.
    engine::Handle<SceneThing> madeHandle(&made);

    journal.clear();
    Scenes().Load(3);
    EXPECT_FALSE(madeHandle.IsValid()) << "nothing was kept across the load";
    SceneThing& a = SceneThing::Instance();
    EXPECT_EQ(a.label, "a");
    EXPECT_NE(GetWorld().Find("b"), nullptr) << "the copy lasts to the end of the frame";
    RunFrames(1);
    EXPECT_EQ(GetWorld().Find("b"), nullptr);
    EXPECT_EQ(&SceneThing::Instance(), &a);
    // The old instance goes with the load, before the new scene's things are set up. The copy b
    // still gets its start hook in the frame and is destroyed only after that, whereas a
    // ProbeManager copy runs neither set-up nor start.
    EXPECT_EQ(journal, (Journal{"made.Destroyed", "a.SetUp", "b.SetUp", "a.Start", "b.Start", "b.Destroyed"}))
        << "the copy runs the hooks of its last frame";
}

} // namespace
