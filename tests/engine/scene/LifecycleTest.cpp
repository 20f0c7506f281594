/** @file LifecycleTest.cpp The order of lifecycle hooks across creation, activation, enabling and destruction. */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/EngineTest.h"
#include "tests/support/HookProbe.h"

namespace {

using engine::GameObject;
using testing_support::HookProbe;
using testing_support::Journal;

// Checks which lifecycle hooks run, when, and in what order. Probes attached to objects append
// "label.Hook" entries to one shared journal, a test drives the world through activation, frames
// and destruction, and the journal is then compared with the exact sequence expected. Filters keep
// hooks that are beside the point out of it. Because whole journals are compared, a hook that is
// missing, repeated or out of order fails the test.
class Lifecycle : public testing_support::EngineTest {
protected:
    // Fills in a local probe first and moves it into the component, because on an active object
    // set-up and activation run inside AddComponent and must already find the journal, label and
    // filter. An empty filter falls back to the fixture's own list, so a test can narrow all its
    // probes by assigning only beforehand.
    HookProbe* AddProbe(GameObject& object, const std::string& label, std::vector<std::string> filter = {}) {
        HookProbe probe;
        probe.journal = journal;
        probe.label = label;
        probe.only = filter.empty() ? only : std::move(filter);
        return object.AddComponent<HookProbe>(std::move(probe));
    }

    // Ownership is shared with the probes, so the journal lives for as long as one of them can
    // still write to it.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    // Physics steps are left out of these journals: the frame time makes them irregular.
    std::vector<std::string> only{"SetUp", "Activated", "Start", "Frame", "LateFrame", "Deactivated", "Destroyed"};
};

// A hook overridden at two levels of a class tree, and one class that only inherits it: each component must
// run the hook of its own class, made directly or as a copy.
class WalkerBase : public engine::Behaviour {
public:
    void OnFrame() override { journal->push_back(label + ".base frame"); }
    void OnLateFrame() override { journal->push_back(label + ".base late"); }
    std::shared_ptr<Journal> journal;
    std::string label;
};
// Overrides the frame hook alone, so its late frame must still come from the base class.
class Runner : public WalkerBase {
public:
    void OnFrame() override { journal->push_back(label + ".runner frame"); }
};
// Overrides nothing: both of its entries must name the base.
class Stroller : public WalkerBase {};

// The scenario lambdas reach the fixture through a LifecycleCases reference while being part of a
// class derived from it, and protected members are not accessible that way. The using declarations
// make the needed ones public.
class LifecycleCases : public Lifecycle {
public:
    using Lifecycle::AddProbe;
    using Lifecycle::journal;
    using Lifecycle::RunFrames;
};

TEST_F(LifecycleCases, HookOrderTable) {
    // One scenario: act builds and drives the objects, and expected is the whole journal it must
    // leave.
    struct Row {
        const char* name;
        std::function<void(LifecycleCases&)> act;
        Journal expected;
    };
    const std::vector<Row> rows = {
        {"created active: set-up and activation at once, start before the first frame",
         [](LifecycleCases& t) {
             GameObject* object = GameObject::Create("a");
             t.AddProbe(*object, "a");
             // A marker written by hand separates what happened on creation from what the frame
             // brings.
             t.journal->push_back("--frame");
             t.RunFrames(1);
         },
         {"a.SetUp", "a.Activated", "--frame", "a.Start", "a.Frame", "a.LateFrame"}},
        {"created inactive, then activated: nothing until activation",
         [](LifecycleCases& t) {
             GameObject* object = GameObject::Create("a");
             object->SetActive(false);
             t.AddProbe(*object, "a");
             t.RunFrames(1);
             t.journal->push_back("--activate");
             object->SetActive(true);
             t.RunFrames(1);
         },
         {"--activate", "a.SetUp", "a.Activated", "a.Start", "a.Frame", "a.LateFrame"}},
        {"added at run time from a frame hook: starts on the next frame",
         [](LifecycleCases& t) {
             GameObject* object = GameObject::Create("a");
             // This probe journals its frames only, while the one added later passes no filter and
             // so reports the fixture's full list.
             HookProbe* a = t.AddProbe(*object, "a", {"Frame"});
             auto added = std::make_shared<bool>(false);
             // The hook runs in both frames but may add the second probe only once. The flag is
             // held by pointer because the captures of a lambda that is not mutable cannot be
             // changed. Holding the fixture by reference works since the frames run within this
             // scenario.
             a->onFrame = [&t, object, added](HookProbe&) {
                 if (!*added) {
                     *added = true;
                     t.AddProbe(*object, "b");
                 }
             };
             t.RunFrames(2);
         },
         {"a.Frame", "b.SetUp", "b.Activated", "b.Start", "a.Frame", "b.Frame", "b.LateFrame"}},
        {"disabled and re-enabled: no frames while disabled, no second set-up or start",
         [](LifecycleCases& t) {
             GameObject* object = GameObject::Create("a");
             HookProbe* a = t.AddProbe(*object, "a");
             t.RunFrames(1);
             // Deactivated is journalled here, the next frame adds nothing, and enabling again
             // brings Activated and the frame hooks without SetUp or Start.
             a->SetEnabled(false);
             t.RunFrames(1);
             a->SetEnabled(true);
             t.RunFrames(1);
         },
         {"a.SetUp", "a.Activated", "a.Start", "a.Frame", "a.LateFrame", "a.Deactivated", "a.Activated", "a.Frame",
          "a.LateFrame"}},
        {"disabled before its object first activates: set-up only",
         [](LifecycleCases& t) {
             GameObject* object = GameObject::Create("a");
             object->SetActive(false);
             HookProbe* a = t.AddProbe(*object, "a");
             // Set-up depends on the object becoming active, activation also on the component
             // being enabled, so only SetUp is expected.
             a->SetEnabled(false);
             object->SetActive(true);
             t.RunFrames(1);
         },
         {"a.SetUp"}},
        {"destroyed during a frame: the frame finishes, destruction at its end",
         [](LifecycleCases& t) {
             GameObject* object = GameObject::Create("a");
             HookProbe* a = t.AddProbe(*object, "a");
             // Destroy is deferred, so LateFrame of the same frame still runs before Deactivated
             // and Destroyed; the second frame shows that nothing follows.
             a->onFrame = [](HookProbe& self) { engine::Destroy(&self.GetGameObject()); };
             t.RunFrames(2);
         },
         {"a.SetUp", "a.Activated", "a.Start", "a.Frame", "a.LateFrame", "a.Deactivated", "a.Destroyed"}},
        {"destroyed before it was ever active: no hook at all",
         [](LifecycleCases& t) {
             GameObject* object = GameObject::Create("a");
             object->SetActive(false);
             t.AddProbe(*object, "a");
             // The probe was never set up, so there is nothing to undo and even Destroyed is not
             // called.
             engine::DestroyImmediate(object);
             t.RunFrames(1);
         },
         {}},
        {"parent deactivated and reactivated: the child follows, children after parents",
         [](LifecycleCases& t) {
             GameObject* parent = GameObject::Create("p");
             GameObject* child = GameObject::Create("c", &parent->GetTransform());
             t.AddProbe(*parent, "p", {"Activated", "Deactivated"});
             t.AddProbe(*child, "c", {"Activated", "Deactivated"});
             // Deactivation goes from parent to child as well, not in reverse.
             parent->SetActive(false);
             parent->SetActive(true);
         },
         {"p.Activated", "c.Activated", "p.Deactivated", "c.Deactivated", "p.Activated", "c.Activated"}},
        {"a child switched off by itself stays off when its parent comes back",
         [](LifecycleCases& t) {
             GameObject* parent = GameObject::Create("p");
             GameObject* child = GameObject::Create("c", &parent->GetTransform());
             t.AddProbe(*child, "c", {"Activated", "Deactivated"});
             // The only Deactivated entry comes from this call. Switching the parent off and on
             // afterwards does not change the child's own switch, so it adds no entries.
             child->SetActive(false);
             parent->SetActive(false);
             parent->SetActive(true);
         },
         {"c.Activated", "c.Deactivated"}},
        {"activating a parent of inactive children sets up only the active ones",
         [](LifecycleCases& t) {
             GameObject* parent = GameObject::Create("p");
             parent->SetActive(false);
             GameObject* on = GameObject::Create("on", &parent->GetTransform());
             GameObject* off = GameObject::Create("off", &parent->GetTransform());
             // Switched off on its own account, this object stays inactive after the parent is
             // activated and must not even be set up.
             off->SetActive(false);
             t.AddProbe(*on, "on", {"SetUp", "Activated"});
             t.AddProbe(*off, "off", {"SetUp", "Activated"});
             parent->SetActive(true);
         },
         {"on.SetUp", "on.Activated"}},
        {"an object activated from a hook runs its own hooks at once",
         [](LifecycleCases& t) {
             GameObject* other = GameObject::Create("b");
             other->SetActive(false);
             t.AddProbe(*other, "b", {"SetUp", "Activated"});
             GameObject* object = GameObject::Create("a");
             HookProbe* a = t.AddProbe(*object, "a", {"Start"});
             // The other object's entries must directly follow a.Start, which shows that its hooks
             // run inside SetActive and are not put off to a later frame.
             a->onStart = [other](HookProbe&) { other->SetActive(true); };
             t.RunFrames(1);
         },
         {"a.Start", "b.SetUp", "b.Activated"}},
        {"a component removed on its own leaves the object running",
         [](LifecycleCases& t) {
             GameObject* object = GameObject::Create("a");
             HookProbe* a = t.AddProbe(*object, "a", {"Deactivated", "Destroyed"});
             t.AddProbe(*object, "b", {"Frame"});
             // Removal waits for the end of the first frame, which is why b.Frame comes before the
             // removed component's last two hooks.
             engine::Destroy(a);
             t.RunFrames(2);
         },
         {"b.Frame", "a.Deactivated", "a.Destroyed", "b.Frame"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one journal and one world, so each begins with an empty journal and the
        // world emptied by the row before.
        journal->clear();
        row.act(*this);
        EXPECT_EQ(*journal, row.expected) << row.name;
        // Shutdown has to come after the comparison, because it makes surviving probes journal
        // their deactivation and destruction; those entries are cleared next so they do not reach
        // the following row.
        GetWorld().Shutdown();
        journal->clear();
    }
}

TEST_F(Lifecycle, PhaseOrderFollowsActivationOrder) {
    only = {"Frame"};
    GameObject* object = GameObject::Create("a");
    HookProbe* first = AddProbe(*object, "first");
    AddProbe(*object, "second");
    RunFrames(1);
    // Disabling and enabling again moves the component to the back of the running order, so
    // "second" now comes first although it was added later.
    first->SetEnabled(false);
    first->SetEnabled(true);
    journal->clear();
    RunFrames(1);
    EXPECT_EQ(*journal, (Journal{"second.Frame", "first.Frame"}));
}

TEST_F(Lifecycle, EachComponentRunsTheHooksOfItsOwnClassAlsoInACopy) {
    GameObject* tmpl = GetWorld().CreateTemplate("walkers");
    // The pointers are held as the base class to fill in the shared fields, while each
    // AddComponent call is given the concrete type.
    for (auto [component, label] :
         {std::pair<WalkerBase*, const char*>{tmpl->AddComponent<Runner>(), "runner"},
          {tmpl->AddComponent<Stroller>(), "stroller"},
          {tmpl->AddComponent<WalkerBase>(), "base"}}) {
        // The copied components share this journal, and as the template itself runs no hooks, the
        // six entries below all come from the copy.
        component->journal = journal;
        component->label = label;
    }
    (void)engine::Instantiate(*tmpl);
    RunFrames(1);
    EXPECT_EQ(*journal, (Journal{"runner.runner frame", "stroller.base frame", "base.base frame",
                                 "runner.base late", "stroller.base late", "base.base late"}));
    EXPECT_EQ(GetWorld().PhaseSize(engine::Phase::BeforeDraw), 0u) << "no class here draws";
}

TEST_F(Lifecycle, ObjectDestroyedImmediatelyByAnotherHookIsNotCalledAgain) {
    only = {"Frame", "Destroyed"};
    GameObject* killer = GameObject::Create("killer");
    GameObject* victim = GameObject::Create("victim");
    HookProbe* k = AddProbe(*killer, "killer");
    AddProbe(*victim, "victim");
    // The hook runs again in the second frame, when the victim is gone; the handle then reads as
    // null, where a raw pointer would dangle.
    engine::Handle<GameObject> target(victim);
    k->onFrame = [target](HookProbe&) { engine::DestroyImmediate(target.Get()); };
    RunFrames(2);
    // The victim was activated second, so its Frame was still due in the phase when it was
    // destroyed; its absence shows that the running phase skips it.
    EXPECT_EQ(*journal, (Journal{"killer.Frame", "victim.Destroyed", "killer.Frame"}));
}

TEST_F(Lifecycle, ComponentThatDestroysItsObjectDuringSetUpIsReportedAsNone) {
    GameObject* object = GameObject::Create("a");
    HookProbe probe;
    probe.onSetUp = [](HookProbe& self) { engine::DestroyImmediate(&self.GetGameObject()); };
    // Taken before AddComponent, because the raw object pointer dangles once set-up has destroyed
    // the object inside that call.
    engine::Handle<GameObject> handle(object);
    EXPECT_EQ(object->AddComponent<HookProbe>(std::move(probe)), nullptr);
    EXPECT_FALSE(handle.IsValid());
    RunFrames(1);
}

TEST_F(Lifecycle, ShutdownRunsDeactivationAndDestructionForEveryLiveComponent) {
    only = {"Deactivated", "Destroyed"};
    GameObject* parent = GameObject::Create("p");
    AddProbe(*parent, "p");
    AddProbe(*GameObject::Create("c", &parent->GetTransform()), "c");
    GetWorld().Shutdown();
    // Everything is deactivated before anything is destroyed, with the parent ahead of its child
    // in both passes.
    EXPECT_EQ(*journal, (Journal{"p.Deactivated", "c.Deactivated", "p.Destroyed", "c.Destroyed"}));
    EXPECT_EQ(GetWorld().ObjectCount(), 0u);
}

// What only the picture shows runs in the frames that are drawn, after the late frame and right before the
// drawer; a frame nothing draws (headless, a replay fast-forwarding) never calls it.
TEST_F(Lifecycle, BeforeDrawRunsOnlyInDrawnFramesRightBeforeTheDrawer) {
    only = {"LateFrame", "BeforeDraw"};
    class Drawer final : public engine::FrameDrawer {
    public:
        explicit Drawer(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
        // Writing to the probes' journal places the drawing exactly among their hooks.
        void Draw() override { journal_->push_back("draw"); }

    private:
        std::shared_ptr<Journal> journal_;
    };
    Drawer drawer(journal);
    GameObject* object = GameObject::Create("a");
    AddProbe(*object, "a");
    // The first and last frames have no drawer and journal LateFrame only; the two between them
    // add BeforeDraw and then the drawing.
    RunFrames(1);
    GetEngine().SetDrawer(&drawer);
    RunFrames(2);
    // Besides testing that BeforeDraw stops, this takes back the engine's pointer to a drawer that
    // is local to the test and ends with it.
    GetEngine().SetDrawer(nullptr);
    RunFrames(1);
    EXPECT_EQ(*journal, (Journal{"a.LateFrame", "a.LateFrame", "a.BeforeDraw", "draw", "a.LateFrame",
                                 "a.BeforeDraw", "draw", "a.LateFrame"}));
}

TEST_F(Lifecycle, PhysicsStepsFollowTheAccumulatedTime) {
    only = {"PhysicsStep", "Frame"};
    GameObject* object = GameObject::Create("a");
    AddProbe(*object, "a");
    // Three frames of 0.03 s make 0.09 s: four steps of 0.02 s, spread as 1, 2, 1.
    RunFrames(3, 0.03f);
    // The first 0.03 s pays for one step and leaves 0.01; the second makes 0.04, exactly two
    // steps; the third pays for one again. Steps run ahead of Frame within a frame.
    EXPECT_EQ(*journal, (Journal{"a.PhysicsStep", "a.Frame", "a.PhysicsStep", "a.PhysicsStep", "a.Frame",
                                 "a.PhysicsStep", "a.Frame"}));
}

} // namespace
