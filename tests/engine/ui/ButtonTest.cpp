/** @file ButtonTest.cpp When a click runs listeners, in which order, and what changes during a click do. */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Button;
using engine::GameObject;

// Adds nothing to Behaviour: the test needs only a component that can own a listener and be
// destroyed.
class Listener : public engine::Behaviour {};

// Gives each test a fresh button, and a list of words in which the order of entries is the order
// in which listeners ran.
class Buttons : public testing_support::EngineTest {
protected:
    void SetUp() override { button = GameObject::Create("Play")->AddComponent<Button>(); }
    std::function<void()> Say(std::string word) {
        // The word is copied into the callback, which runs long after Say has returned; the
        // fixture is held by pointer.
        return [this, word] { heard.push_back(word); };
    }
    Button* button = nullptr;
    std::vector<std::string> heard;
};

// The same two listeners stay on the button for all rows. Click has to report the same answer as
// IsClickable, and a refused click must run neither listener.
TEST_F(Buttons, AClickRunsTheListenersInOrderOnlyWhenActiveAndInteractable) {
    button->AddClickListener(Say("sound"));
    button->AddClickListener(Say("event"));
    struct Row {
        const char* name;
        std::function<void(Button&)> set;
        bool clicks;
    };
    const std::vector<Row> rows = {
        {"active and interactable", [](Button&) {}, true},
        {"not interactable", [](Button& b) { b.SetInteractable(false); }, false},
        {"switched off", [](Button& b) { b.SetEnabled(false); }, false},
        {"on an inactive object", [](Button& b) { b.GetGameObject().SetActive(false); }, false},
        {"under an inactive parent",
         [](Button& b) {
             // The button's own object stays active here; only its parent is off, so a check of
             // the object's own flag would not be enough.
             GameObject* parent = GameObject::Create("Panel");
             b.GetTransform().SetParent(&parent->GetTransform());
             parent->SetActive(false);
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        heard.clear();
        // Undoes whatever the previous row did, as all rows share one button and its changes
        // stick.
        button->SetInteractable(true);
        button->SetEnabled(true);
        button->GetTransform().SetParent(nullptr);
        button->GetGameObject().SetActive(true);
        row.set(*button);
        EXPECT_EQ(button->Click(), row.clicks);
        EXPECT_EQ(button->IsClickable(), row.clicks);
        const std::vector<std::string> expected =
            row.clicks ? std::vector<std::string>{"sound", "event"} : std::vector<std::string>{};
        EXPECT_EQ(heard, expected);
    }
}

TEST_F(Buttons, ListenersAddedOrRemovedDuringAClickTakeEffectAfterIt) {
    // Captured by reference, because the id exists only after the first listener, which uses it,
    // has been added.
    Button::ListenerId second = Button::kNoListener;
    button->AddClickListener([&] {
        heard.push_back("first");
        // Runs on both clicks and adds a listener each time. The second click hears "added" once,
        // from the first click; the one it adds itself would wait for a third.
        button->AddClickListener(Say("added"));
        button->RemoveClickListener(second);
    });
    second = button->AddClickListener(Say("second"));
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    heard.clear();
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "added"}));

    // Removing every listener from inside a click still lets this click finish.
    heard.clear();
    button->RemoveAllClickListeners();
    button->AddClickListener([&] {
        heard.push_back("clear");
        button->RemoveAllClickListeners();
    });
    button->AddClickListener(Say("after"));
    ASSERT_TRUE(button->Click());
    // No listener is left, yet the click still counts: the result tells that the button could be
    // clicked, not that something ran.
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(heard, (std::vector<std::string>{"clear", "after"}));
    EXPECT_EQ(button->ClickListenerCount(), 0);
}

TEST_F(Buttons, RemovingByIdAndEmptyCallbacks) {
    const Button::ListenerId id = button->AddClickListener(Say("a"));
    button->AddClickListener(Say("b"));
    // Calling an empty std::function throws, so it is refused when added and gets no id.
    EXPECT_EQ(button->AddClickListener(std::function<void()>{}), Button::kNoListener);
    EXPECT_TRUE(button->RemoveClickListener(id));
    // An id works once; removing it again reports false and leaves "b" alone.
    EXPECT_FALSE(button->RemoveClickListener(id));
    EXPECT_FALSE(button->RemoveClickListener(Button::kNoListener));
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(heard, std::vector<std::string>{"b"});
}

// Covers an owner given as a component, as an object handle and as an object pointer, beside
// listeners without an owner, which nothing but removal ends.
TEST_F(Buttons, AListenerWhoseOwnerIsDestroyedNeverRuns) {
    GameObject* panel = GameObject::Create("Panel");
    auto* owner = panel->AddComponent<Listener>();
    button->AddClickListener(owner, Say("owned"));
    button->AddClickListener(engine::Handle<GameObject>(panel), Say("owned by the object"));
    button->AddClickListener(Say("free"));
    EXPECT_EQ(button->ClickListenerCount(), 3);
    // Takes the component with it, so both owned listeners drop out of the count before any click.
    engine::DestroyImmediate(panel);
    EXPECT_EQ(button->ClickListenerCount(), 1);
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(heard, std::vector<std::string>{"free"});

    // An owner destroyed by an earlier listener of the same click is skipped too.
    heard.clear();
    button->RemoveAllClickListeners();
    GameObject* popUp = GameObject::Create("PopUp");
    // Has no owner, so it runs first and destroys the owner of the next one in the middle of the
    // click.
    button->AddClickListener([&] { engine::DestroyImmediate(popUp); });
    button->AddClickListener(popUp, Say("closed pop-up"));
    ASSERT_TRUE(button->Click());
    EXPECT_TRUE(heard.empty());
}

// After the first listener the button is gone, so Click has to finish from something that outlives
// it. The test reads only its result and the fixture's list.
TEST_F(Buttons, AListenerMayDestroyTheButtonItself) {
    button->AddClickListener([&] { engine::DestroyImmediate(&button->GetGameObject()); });
    button->AddClickListener(Say("still heard"));
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(heard, std::vector<std::string>{"still heard"});
}

TEST_F(Buttons, ACopyKeepsInteractableButNoListeners) {
    GameObject* tmpl = GetWorld().CreateTemplate("Level Button");
    auto* original = tmpl->AddComponent<Button>();
    original->SetInteractable(false);
    original->AddClickListener(Say("template"));
    auto* copy = engine::Instantiate(*tmpl)->GetComponent<Button>();
    EXPECT_FALSE(copy->Interactable());
    EXPECT_EQ(copy->ClickListenerCount(), 0);
    // The copy took over the refusal to be clicked; lifting it lets the click through and shows
    // that no listener came along.
    copy->SetInteractable(true);
    EXPECT_TRUE(copy->Click());
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(original->Click()) << "a template's button is never active";
}

} // namespace
