/** @file HandleAndCopyTest.cpp Handles after destruction, and copies of templates with their references remapped. */
#include <gtest/gtest.h>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::Handle;

// Checks that handles stop resolving once their target is destroyed, and that Instantiate builds
// an independent copy of an object tree. Linker carries the references under test: the fixture
// points them inside the template, outside it and at the component itself, and after a copy each
// one is compared with its counterpart. Set-up records what a reference resolved to at that
// moment, which shows whether remapping came first. NotCopyable covers the component that a copy
// has to leave out.
class Linker : public engine::Behaviour {
public:
    // Declaring the copy constructor suppresses the implicit default one, which AddComponent
    // without arguments needs.
    Linker() = default;
    Linker(const Linker&) = default;
    // Hands each handle member to the visitor, single ones and the list alike, so that a copy can
    // have them remapped. A handle member added to this class belongs in this call as well.
    void VisitHandles(engine::HandleVisitor& visit) override { visit(inside, outside, self, list); }
    // Keeps the raw result of the look-up, so a test can later tell whether the reference already
    // pointed into the copy when set-up ran.
    void OnSetUp() override { insideAtSetUp = inside.Get(); }

    Handle<GameObject> inside;
    Handle<GameObject> outside;
    Handle<Linker> self;
    std::vector<Handle<GameObject>> list;
    GameObject* insideAtSetUp = nullptr;
    int value = 0;
};

class NotCopyable : public engine::Component {
public:
    NotCopyable() = default;
    NotCopyable(const NotCopyable&) = delete;
};

using Handles = testing_support::EngineTest;

TEST_F(Handles, ReadAsNoneOnceTheTargetIsDestroyedEvenAfterItsSlotIsReused) {
    GameObject* object = GameObject::Create("a");
    Handle<GameObject> handle(object);
    Handle<engine::Transform> transform(&object->GetTransform());
    ASSERT_EQ(handle.Get(), object);
    engine::Destroy(object);
    EXPECT_TRUE(handle.IsValid()) << "a deferred destroy waits for the end of the frame";
    RunFrames(1);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_FALSE(transform.IsValid());
    EXPECT_EQ(handle.Get(), nullptr);
    // New objects take the freed slots; the old handles must not see them.
    for (int i = 0; i < 10; ++i) {
        // Ten creations against a single destroyed object make it likely that its freed slot is
        // taken again, the case in which a stale handle could resolve to a stranger.
        GameObject::Create("new");
    }
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(transform.Get(), nullptr);
}

TEST_F(Handles, ChildrenGoWithTheirParent) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", &parent->GetTransform());
    Handle<GameObject> childHandle(child);
    engine::DestroyImmediate(parent);
    EXPECT_FALSE(childHandle.IsValid());
    // No frame has run since the destroy, so the child must have gone within the same call as its
    // parent.
    EXPECT_EQ(GetWorld().ObjectCount(), 0u);
}

// Each test starts from a template "Bus" with a child "Door" and a Linker on the root, plus a
// separate live object that is not part of the tree.
class Templates : public testing_support::EngineTest {
protected:
    void SetUp() override {
        outside = GameObject::Create("outside");
        tmpl = GetWorld().CreateTemplate("Bus");
        door = GameObject::Create("Door", &tmpl->GetTransform());
        door->GetTransform().SetLocalPosition({1.0f, 0.0f, 2.0f});
        linker = tmpl->AddComponent<Linker>();
        linker->inside = door;
        linker->outside = outside;
        linker->self = linker;
        // The entries cover a child, an object outside the tree and the root itself, in that
        // order; the copy test checks them by index.
        linker->list = {door, outside, tmpl};
        linker->value = 7;
    }
    GameObject* outside = nullptr;
    GameObject* tmpl = nullptr;
    GameObject* door = nullptr;
    Linker* linker = nullptr;
};

TEST_F(Templates, HoldNoHooksAndAreNotFound) {
    EXPECT_EQ(linker->insideAtSetUp, nullptr) << "a template's components are never set up";
    EXPECT_FALSE(linker->IsActive());
    EXPECT_EQ(GetWorld().Find("Bus"), nullptr);
    // Passing true widens the search to inactive objects, so finding nothing shows that templates
    // are left out altogether, not merely treated as inactive.
    EXPECT_EQ(GetWorld().FindObjectOfType<Linker>(true), nullptr);
}

TEST_F(Templates, CopyRemapsReferencesIntoTheCopyAndKeepsTheOthers) {
    // The door sits at local (1, 0, 2), so with the root at (10, 0, 0) and no rotation the copied
    // door must stand at (11, 0, 2).
    GameObject* copy = engine::Instantiate(*tmpl, {10.0f, 0.0f, 0.0f}, engine::Quaternion::Identity);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Bus (Copy)");
    auto* copiedLinker = copy->GetComponent<Linker>();
    ASSERT_NE(copiedLinker, nullptr);
    engine::Transform* copiedDoor = copy->GetTransform().Find("Door");
    ASSERT_NE(copiedDoor, nullptr);

    EXPECT_EQ(copiedLinker->inside.Get(), &copiedDoor->GetGameObject());
    EXPECT_EQ(copiedLinker->self.Get(), copiedLinker);
    // The target is not part of the copied tree and has no counterpart there, so the handle keeps
    // pointing at the original.
    EXPECT_EQ(copiedLinker->outside.Get(), outside);
    ASSERT_EQ(copiedLinker->list.size(), 3u);
    EXPECT_EQ(copiedLinker->list[0].Get(), &copiedDoor->GetGameObject());
    EXPECT_EQ(copiedLinker->list[1].Get(), outside);
    EXPECT_EQ(copiedLinker->list[2].Get(), copy);
    EXPECT_EQ(copiedLinker->value, 7);
    // Set-up ran once the whole tree was made and remapped.
    EXPECT_EQ(copiedLinker->insideAtSetUp, &copiedDoor->GetGameObject());
    EXPECT_TRUE(copiedLinker->IsActive());
    // The template is untouched.
    EXPECT_EQ(linker->inside.Get(), door);
    EXPECT_EQ(linker->self.Get(), linker);
    // Pose: the copy's root at the given place, its children relative to it.
    EXPECT_FLOAT_EQ(copiedDoor->Position().x, 11.0f);
    EXPECT_FLOAT_EQ(copiedDoor->Position().z, 2.0f);
}

TEST_F(Templates, CopyUnderAParentJoinsItsSceneAndActivation) {
    GameObject* holder = GameObject::Create("holder");
    holder->SetActive(false);
    GameObject* copy = engine::Instantiate(*tmpl, &holder->GetTransform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransform().Parent(), &holder->GetTransform());
    // The copy is switched on itself but takes on its parent's inactive state; activating the
    // holder is enough to bring its Linker to life.
    EXPECT_FALSE(copy->ActiveInHierarchy());
    EXPECT_FALSE(copy->GetComponent<Linker>()->IsActive());
    holder->SetActive(true);
    EXPECT_TRUE(copy->GetComponent<Linker>()->IsActive());
}

TEST_F(Templates, CopyingALiveObjectWorksTheSameWay) {
    GameObject* live = engine::Instantiate(*tmpl);
    GameObject* second = engine::Instantiate(*live);
    EXPECT_EQ(second->Name(), "Bus (Copy) (Copy)");
    // The reference must lead to the second copy's own door, not to the one in the object it was
    // copied from.
    EXPECT_EQ(second->GetComponent<Linker>()->inside.Get(), &second->GetTransform().Find("Door")->GetGameObject());
}

TEST_F(Templates, AComponentWithoutACopyConstructorIsLeftOutWithAnError) {
    tmpl->AddComponent<NotCopyable>();
    GameObject* copy = engine::Instantiate(*tmpl);
    EXPECT_EQ(copy->GetComponent<NotCopyable>(), nullptr);
    // One component that cannot be copied does not spoil the rest: the copy is still made with its
    // Linker, and the error is logged once.
    EXPECT_NE(copy->GetComponent<Linker>(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no copy constructor"), 1);
}

} // namespace
