/** @file EventSystemTest.cpp Listener identity, exact-class dispatch, order, changes during a raise,
 * lifetimes. */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EventSystem.h"
#include "core/Events.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeName.h"
#include "engine/scene/World.h"
#include "tests/support/EngineTest.h"

namespace {

using Bus_UI::PauseEvent;
using Bus_UI::RequestSwitchPanelEvent;
using Bus_UI::SelectCameraEvent;
using Bus_UI::SelectTutorialEvent;
using Tarnwick::Events::BaseEvent;
using Tarnwick::Events::EventSystem;
using Journal = std::vector<std::string>;

// A plain receiver that writes its label into the journal and then does whatever the test asks of it.
struct Listener {
    // Tests the event bus with receivers that write each call into a shared journal. A test
    // registers some receivers, raises events and compares the whole journal, so a missing, extra
    // or misplaced call fails alike. Plain Listener objects cover identity, dispatch and order,
    // and their reactions change the bus in the middle of a raise. PauseWatcher components then
    // show how listening follows activation and destruction. The bus is one shared instance, so
    // registrations live in it and not in the fixture.
    Listener(std::string name, Journal& into) : label(std::move(name)), journal(&into) {}

    void OnPause(PauseEvent&) { Record(); }
    void OnPauseAgain(PauseEvent&) { Record("again"); }
    void OnRestart(RestartEvent&) { Record(); }
    // Records the panel before overwriting it, so the journal shows what the listener received and
    // not what it wrote.
    void OnPanel(RequestSwitchPanelEvent& e) {
        Record(std::to_string(static_cast<int>(e.TheTypeOfPanelToChangeTo)));
        if (writePanel) {
            e.TheTypeOfPanelToChangeTo = *writePanel;
        }
    }
    // One handler that fits every selection event.
    void OnSelection(SelectIdEvent& e) const {
        // The index tells the raises apart when several event classes share this handler.
        journal->push_back(label + " index " + std::to_string(e.index));
    }
    // Writes the class it was registered for, not the run-time class of the event, so the journal
    // shows which registration the bus chose.
    template <class E> void OnExactly(E&) { journal->push_back(engine::FullTypeName<E>()); }

    // The entry is written before the reaction runs, so entries from a raise inside the reaction
    // come after it.
    void Record(const std::string& detail = {}) {
        journal->push_back(detail.empty() ? label : label + " " + detail);
        if (react) {
            react();
        }
    }

    std::string label;
    Journal* journal;
    // Empty by default, which leaves the listener only recording.
    std::function<void()> react;
    // While this is unset, OnPanel leaves the event as it found it.
    std::optional<TypeOfPanel> writePanel;
};

// A free function has no receiver and no journal, so it leaves its mark in the event, where the
// raiser can read it.
void FreePauseHandler(PauseEvent& e) {
    e.SetPauseToActivity = SetToActivity::Toggle;
}

class EventBus : public testing_support::EngineTest {
protected:
    // Raises a temporary, so whatever listeners write into it is lost. Tests that check the event
    // afterwards raise a named one instead.
    void RaisePause() { bus.Raise(PauseEvent(SetToActivity::Active)); }
    void ExpectNothingLogged() {
        EXPECT_EQ(log.Entries().size(), 0u) << "the bus reports nothing, whatever it is given";
    }

    EventSystem& bus = EventSystem::Instance();
    Journal journal;
};

// --- Identity ---------------------------------------------------------------------------------------------

TEST_F(EventBus, AnEqualListenerIsRegisteredOnceAndOneRemovalSilencesIt) {
    Listener a("a", journal);
    bus.AddListener<PauseEvent>(&a, &Listener::OnPause);
    // A fresh delegate for the same receiver and handler is the same listener.
    bus.AddListener(EventSystem::EventDelegate<PauseEvent>(&a, &Listener::OnPause));
    // Both forms of registration, receiver with handler and ready-made delegate, lead to the same
    // entry.
    EXPECT_EQ(bus.ListenerCount<PauseEvent>(), 1u);
    RaisePause();
    EXPECT_EQ(journal, (Journal{"a"}));

    bus.RemoveListener(EventSystem::EventDelegate<PauseEvent>(&a, &Listener::OnPause));
    RaisePause();
    EXPECT_EQ(journal, (Journal{"a"}));
    EXPECT_FALSE(bus.HasListeners<PauseEvent>());
    ExpectNothingLogged();
}

TEST_F(EventBus, IdentityIsTheReceiverAndTheHandlerWhateverTheEventClass) {
    Listener a("a", journal), b("b", journal);
    bus.AddListener<PauseEvent>(&a, &Listener::OnPause);
    bus.AddListener<PauseEvent>(&a, &Listener::OnPauseAgain); // same receiver, other handler
    bus.AddListener<PauseEvent>(&b, &Listener::OnPause);      // other receiver, same handler
    bus.AddListener<PauseEvent>(&FreePauseHandler);
    bus.AddListener<PauseEvent>(&FreePauseHandler);
    // Five registrations make four listeners, because the second one of the free function equals
    // the first.
    EXPECT_EQ(bus.ListenerCount<PauseEvent>(), 4u);
    PauseEvent pause(SetToActivity::Active);
    bus.Raise(pause);
    EXPECT_EQ(journal, (Journal{"a", "a again", "b"}));
    EXPECT_EQ(pause.SetPauseToActivity, SetToActivity::Toggle) << "the free function ran too";

    // A handler that takes a base class fits several event classes, but the listener is still one.
    journal.clear();
    bus.AddListener<SelectCameraEvent>(&a, &Listener::OnSelection);
    // This adds nothing: the same receiver and handler are already filed under SelectCameraEvent.
    // The tutorial event with index 1 therefore reaches nobody, while the camera event with index
    // 2 is heard.
    bus.AddListener<SelectTutorialEvent>(&a, &Listener::OnSelection);
    bus.Raise(SelectTutorialEvent(1, false, false));
    bus.Raise(SelectCameraEvent(2, false, false));
    EXPECT_EQ(journal, (Journal{"a index 2"}));
    // ... and removal finds it under the class it was filed under.
    bus.RemoveListener<SelectTutorialEvent>(&a, &Listener::OnSelection);
    EXPECT_FALSE(bus.HasListeners<SelectCameraEvent>());
    ExpectNothingLogged();
}

// A panel registers its handler in the base class; a derived panel overrides the handler and removes it by
// its own name.
struct PanelBase {
    explicit PanelBase(Journal& into) : journal(&into) {}
    virtual ~PanelBase() = default;
    // This text would reach the journal if the bus called the base handler without virtual
    // dispatch.
    virtual void OnPanel(RequestSwitchPanelEvent&) { journal->push_back("base"); }
    Journal* journal;
};
struct GaragePanelLike : PanelBase {
    using PanelBase::PanelBase;
    void OnPanel(RequestSwitchPanelEvent&) override { journal->push_back("garage"); }
};

TEST_F(EventBus, AVirtualHandlerNamedThroughItsBaseOrItsOverrideIsOneListener) {
    GaragePanelLike garage(journal);
    PanelBase* base = &garage;
    bus.AddListener<RequestSwitchPanelEvent>(base, &PanelBase::OnPanel);
    // The two member pointers name different classes but lead to the same function on the same
    // object, so the bus must take them for one listener. Otherwise the override would run twice
    // per raise.
    bus.AddListener<RequestSwitchPanelEvent>(&garage, &GaragePanelLike::OnPanel);
    bus.Raise(RequestSwitchPanelEvent(TypeOfPanel::GARAGE, false));
    EXPECT_EQ(journal, (Journal{"garage"}));
    // Removes through the override what was first registered through the base, as a derived panel
    // does.
    bus.RemoveListener<RequestSwitchPanelEvent>(&garage, &GaragePanelLike::OnPanel);
    EXPECT_FALSE(bus.HasListeners<RequestSwitchPanelEvent>());
}

TEST_F(EventBus, RaisingUnheardRemovingUnknownAndRegisteringTwiceDoNothing) {
    Listener a("a", journal);
    bus.Raise(ThroughRedLightEvent());
    // Nothing has been registered for this class yet, so the removal finds no list at all.
    bus.RemoveListener<RestartEvent>(&a, &Listener::OnRestart);
    bus.AddListener<RestartEvent>(&a, &Listener::OnRestart);
    bus.RemoveListener<RestartEvent>(&a, &Listener::OnRestart);
    // The removal above already took the last listener, so this one meets a dropped list.
    bus.RemoveListener<RestartEvent>(&a, &Listener::OnRestart);
    bus.Raise(RestartEvent());
    EXPECT_TRUE(journal.empty());
    ExpectNothingLogged();
}

TEST_F(EventBus, RemovingTheLastListenerDropsTheListAndRegisteringAgainStartsANewOne) {
    Listener a("a", journal), b("b", journal);
    bus.AddListener<RestartEvent>(&a, &Listener::OnRestart);
    bus.AddListener<RestartEvent>(&b, &Listener::OnRestart);
    bus.RemoveListener<RestartEvent>(&a, &Listener::OnRestart);
    bus.RemoveListener<RestartEvent>(&b, &Listener::OnRestart);
    EXPECT_FALSE(bus.HasListeners<RestartEvent>());
    bus.Raise(RestartEvent());
    EXPECT_TRUE(journal.empty());

    // Registered in the opposite order to the first time, so any position remembered from the old
    // list would show in the journal.
    bus.AddListener<RestartEvent>(&b, &Listener::OnRestart);
    bus.AddListener<RestartEvent>(&a, &Listener::OnRestart);
    bus.Raise(RestartEvent());
    EXPECT_EQ(journal, (Journal{"b", "a"})) << "the new list has the new registration order";
}

// --- Dispatch ---------------------------------------------------------------------------------------------

TEST_F(EventBus, OnlyListenersOfTheExactRunTimeClassAreCalled) {
    Listener a("a", journal);
    // Each instantiation of OnExactly is a handler of its own. With one common handler the
    // identity rule would merge these eight registrations into the first.
    bus.AddListener<BaseEvent>(&a, &Listener::OnExactly<BaseEvent>);
    bus.AddListener<Tarnwick::Events::UIEvent>(&a, &Listener::OnExactly<Tarnwick::Events::UIEvent>);
    bus.AddListener<SelectIdEvent>(&a, &Listener::OnExactly<SelectIdEvent>);
    bus.AddListener<SelectCameraEvent>(&a, &Listener::OnExactly<SelectCameraEvent>);
    bus.AddListener<SelectGarageEvent>(&a, &Listener::OnExactly<SelectGarageEvent>);
    bus.AddListener<SelectTutorialEvent>(&a, &Listener::OnExactly<SelectTutorialEvent>);
    bus.AddListener<SelectLevelEvent>(&a, &Listener::OnExactly<SelectLevelEvent>);
    bus.AddListener<SelectLevelPackEvent>(&a, &Listener::OnExactly<SelectLevelPackEvent>);

    // The events are named locals because the rows below keep pointers to them.
    BaseEvent base;
    Tarnwick::Events::UIEvent ui;
    SelectIdEvent id(0, false, false);
    SelectCameraEvent camera(0, false, false);
    SelectGarageEvent garage(0, false, false);
    SelectTutorialEvent tutorial(0, false, false);
    SelectLevelEvent level(0, false, false, TypeOfScene::NONE, TypeOfPanel::NONE);
    SelectLevelPackEvent pack(false, 0, false, false);
    const std::vector<std::pair<BaseEvent*, std::string>> rows = {
        {&base, "Tarnwick::Events::BaseEvent"},
        {&ui, "Tarnwick::Events::UIEvent"},
        {&id, "SelectIdEvent"},
        {&camera, "Bus_UI::SelectCameraEvent"},
        {&garage, "SelectGarageEvent"},
        {&tutorial, "Bus_UI::SelectTutorialEvent"},
        {&level, "SelectLevelEvent"},
        {&pack, "SelectLevelPackEvent"},
    };
    for (const auto& [event, expected] : rows) {
        journal.clear();
        // Through a reference to the root class: the class that counts is the one the event was made as.
        bus.Raise(*event);
        // A single entry also proves that base-class listeners stay silent: a SelectCameraEvent is
        // a SelectIdEvent too, yet the SelectIdEvent listener is not called.
        EXPECT_EQ(journal, (Journal{expected})) << expected;
    }
}

TEST_F(EventBus, ListenersRunInRegistrationOrderAndSeeWhatEarlierOnesWrote) {
    Listener switcher("switcher", journal), level("level", journal), garage("garage", journal);
    switcher.writePanel = TypeOfPanel::GAME_SCREEN_WIN;
    bus.AddListener<RequestSwitchPanelEvent>(&switcher, &Listener::OnPanel);
    bus.AddListener<RequestSwitchPanelEvent>(&level, &Listener::OnPanel);
    bus.AddListener<RequestSwitchPanelEvent>(&garage, &Listener::OnPanel);
    RequestSwitchPanelEvent request(TypeOfPanel::GAME_SCREEN_CONTROLS, false);
    bus.Raise(request);
    // The switcher receives panel 6 and writes 8 into the event, and the two after it read 8. This
    // works only because all listeners are handed the same event object.
    EXPECT_EQ(journal, (Journal{"switcher 6", "level 8", "garage 8"}));
    EXPECT_EQ(request.TheTypeOfPanelToChangeTo, TypeOfPanel::GAME_SCREEN_WIN) << "the raiser sees it too";
}

TEST_F(EventBus, AnEventRaisedByAListenerIsDispatchedBeforeTheRestOfTheOuterRaise) {
    Listener first("first", journal), second("second", journal), x("x", journal), y("y", journal);
    // The inner raise runs to its end inside the first listener's handler, before that handler
    // returns to the outer raise.
    first.react = [this] { bus.Raise(RestartEvent()); };
    bus.AddListener<PauseEvent>(&first, &Listener::OnPause);
    bus.AddListener<PauseEvent>(&second, &Listener::OnPause);
    bus.AddListener<RestartEvent>(&x, &Listener::OnRestart);
    bus.AddListener<RestartEvent>(&y, &Listener::OnRestart);
    RaisePause();
    // Were inner events queued instead, "second" would stand before "x" and "y".
    EXPECT_EQ(journal, (Journal{"first", "x", "y", "second"}));
}

// --- Changes during a raise -------------------------------------------------------------------------------

TEST_F(EventBus, ARaiseWalksTheListAsItStoodWhenItBegan) {
    Listener self("self", journal), remover("remover", journal), removed("removed", journal),
        adder("adder", journal), added("added", journal);
    self.react = [&] { bus.RemoveListener<PauseEvent>(&self, &Listener::OnPause); };
    remover.react = [&] { bus.RemoveListener<PauseEvent>(&removed, &Listener::OnPause); };
    adder.react = [&] { bus.AddListener<PauseEvent>(&added, &Listener::OnPause); };
    // The loop order is the registration order. The removed listener comes last, so its turn is
    // still ahead when the remover acts, which is the case worth testing.
    for (Listener* listener : {&self, &remover, &adder, &removed}) {
        bus.AddListener<PauseEvent>(listener, &Listener::OnPause);
    }

    RaisePause();
    EXPECT_EQ(journal, (Journal{"self", "remover", "adder", "removed"}))
        << "removed during the raise: still called in it; added during it: not yet";
    journal.clear();
    RaisePause();
    // Of the four listeners two have been removed and one added, so three are left, with the new
    // one at the end. The remover and the adder react again here, but their requests no longer
    // change anything.
    EXPECT_EQ(journal, (Journal{"remover", "adder", "added"}));
    EXPECT_EQ(bus.ListenerCount<PauseEvent>(), 3u);
}

TEST_F(EventBus, ARaiseInsideARaiseOfTheSameClassSeesTheListAsItStoodThen) {
    Listener outer("outer", journal), stays("stays", journal), removed("removed", journal),
        added("added", journal);
    int depth = 0;
    outer.react = [&] {
        // The inner raise calls this listener again, and without the guard it would raise without
        // end. Only the very first call sees a depth of 0. The counter is not reset, so the later
        // raise changes nothing either.
        if (depth++ > 0) {
            return;
        }
        bus.RemoveListener<PauseEvent>(&removed, &Listener::OnPause);
        bus.AddListener<PauseEvent>(&added, &Listener::OnPause);
        RaisePause();
    };
    for (Listener* listener : {&outer, &stays, &removed}) {
        bus.AddListener<PauseEvent>(listener, &Listener::OnPause);
    }
    RaisePause();
    // The first "outer" belongs to the outer raise. The inner one then walks outer, stays and
    // added, and afterwards the outer raise goes on with stays and removed from its own older
    // list.
    EXPECT_EQ(journal, (Journal{"outer", "outer", "stays", "added", "stays", "removed"}))
        << "the inner raise began after the removal and the addition; the outer one before";
    journal.clear();
    RaisePause();
    EXPECT_EQ(journal, (Journal{"outer", "stays", "added"}));
}

TEST_F(EventBus, AListenerRemovedAndAddedAgainDuringARaiseIsCalledOnceInItAndAtTheEndAfterwards) {
    Listener first("first", journal), again("again", journal), last("last", journal);
    first.react = [&] {
        // Removing and adding again gives up the old place: the list for later raises becomes
        // first, last, again, while the running raise still walks first, again, last.
        bus.RemoveListener<PauseEvent>(&again, &Listener::OnPause);
        bus.AddListener<PauseEvent>(&again, &Listener::OnPause);
    };
    for (Listener* listener : {&first, &again, &last}) {
        bus.AddListener<PauseEvent>(listener, &Listener::OnPause);
    }
    RaisePause();
    EXPECT_EQ(journal, (Journal{"first", "again", "last"}));
    journal.clear();
    // An empty function is skipped by Record, so the next raise shows the order the first one left
    // behind, with no further changes.
    first.react = nullptr;
    RaisePause();
    EXPECT_EQ(journal, (Journal{"first", "last", "again"}));
}

// --- Components and lifetimes -----------------------------------------------------------------------------

// Listens while active, as every listening component of the game does.
class PauseWatcher : public engine::Behaviour {
public:
    PauseWatcher(std::string name, Journal* into) : label(std::move(name)), journal(into) {}

    // Activation adds the listener at the end of the list, so a component that is hidden and shown
    // again moves behind those that stayed active.
    void OnActivated() override {
        EventSystem::Instance().AddListener<PauseEvent>(this, &PauseWatcher::OnPause);
    }
    // Must name the same receiver and handler as the registration, since that pair is the
    // listener's identity. The tests below rely on this also running when the component is
    // destroyed.
    void OnDeactivated() override {
        EventSystem::Instance().RemoveListener<PauseEvent>(this, &PauseWatcher::OnPause);
    }
    void OnPause(PauseEvent&) {
        journal->push_back(label);
        if (react) {
            // A copy: the reaction may destroy this component and the function with it.
            auto act = react;
            // The component may be gone once this returns, so nothing after the call may touch its
            // members.
            act();
        }
    }

    std::string label;
    Journal* journal;
    std::function<void()> react;
};

class ListeningComponents : public EventBus {
protected:
    // The watcher listens as soon as it is made, with no frame needed in between. The returned
    // pointer is good only until its component is destroyed.
    PauseWatcher* Watcher(const std::string& name) {
        return engine::GameObject::Create(name)->AddComponent<PauseWatcher>(name, &journal);
    }
};

TEST_F(ListeningComponents, OnlyActiveComponentsHearAndInTheOrderTheyBecameActive) {
    PauseWatcher* a = Watcher("a");
    PauseWatcher* b = Watcher("b");
    // Hiding the object deactivates its component, which takes the listener off the bus.
    a->GetGameObject().SetActive(false);
    RaisePause();
    EXPECT_EQ(journal, (Journal{"b"})) << "a hidden component receives nothing";

    journal.clear();
    a->GetGameObject().SetActive(true);
    RaisePause();
    EXPECT_EQ(journal, (Journal{"b", "a"}));

    // Neither object is deactivated by hand, so the check that follows depends on destruction
    // alone.
    engine::DestroyImmediate(&b->GetGameObject());
    engine::DestroyImmediate(&a->GetGameObject());
    EXPECT_FALSE(bus.HasListeners<PauseEvent>()) << "destruction took the listeners away";
}

// The first watcher acts on a later one (or on itself) in the middle of a raise. A destroyed receiver must
// not be called (under the address sanitizer, a call would read freed memory); a merely deactivated one is,
// since the raise began with it.
TEST_F(ListeningComponents, AReceiverDestroyedDuringARaiseIsNotCalledInIt) {
    struct Row {
        const char* name;
        std::function<void(PauseWatcher& self, PauseWatcher& victim)> act;
        // Expected calls of the raise in which the action happens, then of the one after it. Only
        // the deactivated victim appears in the first and not in the second.
        Journal duringTheRaise;
        Journal nextRaise;
    };
    // In every row the actor is registered first and the victim last, so the victim's turn has not
    // come when the action runs. The bystander between them shows that the raise carries on
    // afterwards, even when the actor has destroyed itself.
    const std::vector<Row> rows = {
        {"destroys another",
         [](PauseWatcher&, PauseWatcher& victim) { engine::DestroyImmediate(&victim.GetGameObject()); },
         {"actor", "bystander"},
         {"actor", "bystander"}},
        {"destroys another's component only",
         [](PauseWatcher&, PauseWatcher& victim) { engine::DestroyImmediate(&victim); },
         {"actor", "bystander"},
         {"actor", "bystander"}},
        {"destroys its own object",
         [](PauseWatcher& self, PauseWatcher&) { engine::DestroyImmediate(&self.GetGameObject()); },
         {"actor", "bystander", "victim"},
         {"bystander", "victim"}},
        {"deactivates another",
         [](PauseWatcher&, PauseWatcher& victim) { victim.GetGameObject().SetActive(false); },
         {"actor", "bystander", "victim"},
         {"actor", "bystander"}},
    };
    for (const Row& row : rows) {
        journal.clear();
        PauseWatcher* actor = Watcher("actor");
        PauseWatcher* bystander = Watcher("bystander");
        PauseWatcher* victim = Watcher("victim");
        // Handles instead of plain pointers, because the row's action may destroy one of these
        // objects before the clean-up loop asks for them.
        std::vector<engine::Handle<engine::GameObject>> objects{
            &actor->GetGameObject(), &bystander->GetGameObject(), &victim->GetGameObject()};
        bool acted = false;
        // Acts in the first raise only. In the second one the victim may no longer exist, and its
        // captured pointer must not be used. The flag is captured by reference and belongs to this
        // pass of the loop, so the actor has to be destroyed before the pass ends.
        actor->react = [&row, &acted, actor, victim] {
            if (!acted) {
                acted = true;
                row.act(*actor, *victim);
            }
        };
        RaisePause();
        EXPECT_EQ(journal, row.duringTheRaise) << row.name;
        journal.clear();
        RaisePause();
        EXPECT_EQ(journal, row.nextRaise) << row.name;

        for (auto& object : objects) {
            engine::DestroyImmediate(object.Get());
        }
        // Watchers left on the bus would be heard in the next row's journal.
        EXPECT_FALSE(bus.HasListeners<PauseEvent>()) << row.name;
    }
}

TEST_F(EventBus, ListenersLeftOverWhenAnEngineShutsDownAreDropped) {
    // Declared outside the inner scope, so the receiver outlives the inner engine and can be
    // registered again afterwards.
    Listener plain("plain", journal);
    {
        // This engine ends with the block, and its shutdown empties the bus. A plain receiver has
        // no deactivation hook to remove it, so nothing else would.
        engine::Engine inner;
        bus.AddListener<RestartEvent>(&plain, &Listener::OnRestart);
        EXPECT_TRUE(bus.HasListeners<RestartEvent>());
    }
    EXPECT_FALSE(bus.HasListeners<RestartEvent>()) << "the next engine (the next test) starts with none";
    bus.AddListener<RestartEvent>(&plain, &Listener::OnRestart);
    bus.Raise(RestartEvent());
    EXPECT_EQ(journal, (Journal{"plain"})) << "and the bus works on in the next engine";
}

} // namespace
