/** @file HierarchyTest.cpp World poses through parents, re-parenting, look-ups by name and type. */
#include <gtest/gtest.h>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Checks how transforms combine poses through a chain of parents, what re-parenting preserves, and
// which objects the look-ups return. The two empty behaviours serve only as distinct types to
// search for. Poses are compared by component with a small tolerance, while refused operations are
// checked twice: by the logged error and by the state they leave unchanged.
class Marker : public engine::Behaviour {};
class OtherMarker : public engine::Behaviour {};

using Hierarchy = testing_support::EngineTest;

void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(Hierarchy, WorldPoseComposesThroughParentsAndFollowsTheirChanges) {
    GameObject* bus = GameObject::Create("bus");
    GameObject* door = GameObject::Create("door", &bus->GetTransform());
    door->GetTransform().SetLocalPosition({1.0f, 0.0f, 2.0f});
    // The parent moves after the child was placed, so the child's world pose has to follow later
    // changes.
    bus->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    bus->GetTransform().SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    // Yaw 90 turns forward (+Z) to +X and right (+X) to -Z.
    ExpectNear(door->GetTransform().Position(), {12.0f, 0.0f, -1.0f});
    ExpectNear(door->GetTransform().Forward(), {1.0f, 0.0f, 0.0f});
    bus->GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    // The yaw turns the door's local offset (1, 0, 2) into (2, 0, -1); the scale doubles it to (4,
    // 0, -2), and adding the bus at (10, 0, 0) gives (14, 0, -2).
    ExpectNear(door->GetTransform().Position(), {14.0f, 0.0f, -2.0f});
    ExpectNear(door->GetTransform().InverseTransformPoint(door->GetTransform().Position()), {0.0f, 0.0f, 0.0f});

    // The parent is now moved, turned and scaled, so a world position must be converted back
    // through all three to be read again unchanged.
    door->GetTransform().SetPosition({0.0f, 5.0f, 0.0f});
    ExpectNear(door->GetTransform().Position(), {0.0f, 5.0f, 0.0f});
}

TEST_F(Hierarchy, ReparentingKeepsTheWorldPoseOrTheLocalOneAndRefusesCycles) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    b->GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    ASSERT_TRUE(b->GetTransform().SetParent(&a->GetTransform()));
    ExpectNear(b->GetTransform().Position(), {1.0f, 2.0f, 3.0f});
    // The world pose is kept by default, so the local one becomes (1, 2, 3) - (5, 0, 0).
    ExpectNear(b->GetTransform().LocalPosition(), {-4.0f, 2.0f, 3.0f});

    GameObject* c = GameObject::Create("c");
    c->GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    // With false the local position (1, 0, 0) is kept instead, so the object jumps to (1, 2, 3) +
    // (1, 0, 0) in the world.
    c->GetTransform().SetParent(&b->GetTransform(), false);
    ExpectNear(c->GetTransform().Position(), {2.0f, 2.0f, 3.0f});

    // The chain is a, b, c, so hanging a under c would close a loop.
    EXPECT_FALSE(a->GetTransform().SetParent(&c->GetTransform()));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "own descendant"), 1);
    EXPECT_EQ(a->GetTransform().Parent(), nullptr);

    EXPECT_EQ(a->GetTransform().Find("b/c"), &c->GetTransform());
    // Find follows a path from the direct children, so a grandchild needs "b/c"; FindDeep reaches
    // it by name alone.
    EXPECT_EQ(a->GetTransform().Find("c"), nullptr);
    EXPECT_EQ(a->GetTransform().FindDeep("c"), &c->GetTransform());
}

TEST_F(Hierarchy, LookupsSkipInactiveObjectsUnlessAskedAndSearchUpwards) {
    GameObject* root = GameObject::Create("root");
    GameObject* hidden = GameObject::Create("hidden", &root->GetTransform());
    GameObject* leaf = GameObject::Create("leaf", &hidden->GetTransform());
    Marker* marker = leaf->AddComponent<Marker>();
    root->AddComponent<OtherMarker>();
    // The leaf stays switched on itself and is inactive only through its parent, which is enough
    // to hide it from the searches below.
    hidden->SetActive(false);

    EXPECT_EQ(GetWorld().Find("leaf"), nullptr);
    EXPECT_EQ(GetWorld().Find("root"), root);
    EXPECT_EQ(GetWorld().FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(GetWorld().FindObjectOfType<Marker>(true), marker);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), marker);
    EXPECT_NE(leaf->GetComponentInParent<OtherMarker>(), nullptr);
    std::vector<engine::Behaviour*> all;
    root->GetComponentsInChildren<engine::Behaviour>(all, true);
    // Asking for the base class matches both derived types, one of them on the root, so the search
    // includes the object it starts from.
    EXPECT_EQ(all.size(), 2u);

    hidden->SetActive(true);
    EXPECT_EQ(GetWorld().Find("leaf"), leaf);
}

TEST_F(Hierarchy, ALayerOutsideTheRangeIsRefused) {
    GameObject* object = GameObject::Create("a");
    object->SetLayer(8);
    object->SetLayer(40);
    // The refused value leaves the last accepted layer in place.
    EXPECT_EQ(object->Layer(), 8);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Layer 40"), 1);
}

} // namespace
