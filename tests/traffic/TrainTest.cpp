/** @file TrainTest.cpp Trains: carts made at placement, the delay before setting off, carts following the
 * train's lines in order, and leaving play at the end of the track. */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "tests/traffic/TrainsTestKit.h"
#include "traffic/PrefabPoolManager.h"
#include "traffic/TrainDispatcher.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Traffic::TrafficTrain;
using Traffic::TrafficTrainCart;
using Traffic::WayPoint;
using traffic_test::TrainsTest;

// Runs trains and their carts along small waypoint tracks and checks where each one is, whether it
// shows, and when it leaves play. The base fixture supplies the track, the cart templates and the
// train. Initialize then places the train on its first waypoint and fills myTrainCarts, and frames
// are run to let it move. Three of the tests place the train themselves, and two of those hand it
// to the fixture's driver, while the last leaves placing and updating to a dispatcher and manager.
// Handles to the carts are copied out early where a test must follow them after the train has let
// them go.
class Trains : public TrainsTest {};

TEST_F(Trains, APlacementMakesItsCartsBehindTheTrainAllHidden) {
    TrafficTrainCart* shortCart = CartTemplate("short", 4.0f);
    TrafficTrainCart* longCart = CartTemplate("long", 8.0f);
    std::vector<WayPoint*> track = Track({0.0f, 200.0f});
    TrafficTrain* train = Train("train", 10.0f, 3, {shortCart, longCart});
    // With two templates of different lengths on offer, the set of lengths collected below shows
    // whether the carts were mixed: one length means a single template served for all three.
    train->allCartsAreSame = true;
    train->Initialize(track[0], nullptr, nullptr);

    // Stops the test here on a wrong count, since the loop below indexes three carts.
    ASSERT_EQ(train->myTrainCarts.size(), 3u);
    EXPECT_FALSE(train->move) << "waits for its delay";
    EXPECT_TRUE(train->train);
    EXPECT_TRUE(Hidden(*train));
    std::set<float> lengths;
    float expectedZ = -3.0f; // the train's half length behind its placement
    for (std::size_t i = 0; i < 3; ++i) {
        TrafficTrainCart* cart = train->myTrainCarts[i].Get();
        ASSERT_NE(cart, nullptr);
        EXPECT_EQ(cart->GetGameObject().Name(), "Train Cart " + std::to_string(i));
        EXPECT_TRUE(Hidden(*cart));
        EXPECT_EQ(cart->Train(), train);
        const float length = cart->MyBounds().Size().z;
        lengths.insert(length);
        // Half a length is taken off before the check and half after, because positions are
        // centres. With the short template the centres come to -3 - 2 = -5, then -9 and -13; with
        // the long one -7, -15 and -23.
        expectedZ -= length * 0.5f;
        EXPECT_NEAR(cart->GetTransform().Position().z, expectedZ, 1e-4f) << "nose to tail";
        expectedZ -= length * 0.5f;
        EXPECT_EQ(cart->NextLines().size(), 1u) << "the train's first line is queued";
    }
    EXPECT_EQ(lengths.size(), 1u) << "one template for all";

    // Switched off, the train switches its carts off with it and keeps them for its next placement.
    std::vector<engine::Handle<TrafficTrainCart>> carts = train->myTrainCarts;
    // The handles were copied before this because switching off empties myTrainCarts, which is
    // checked below.
    train->GetGameObject().SetActive(false);
    RunFrames(1);
    for (const auto& handle : carts) {
        ASSERT_TRUE(handle.IsValid());
        EXPECT_FALSE(handle->GetGameObject().ActiveSelf());
    }
    EXPECT_TRUE(train->myTrainCarts.empty());
    train->GetGameObject().SetActive(true);
    train->Initialize(track[0], nullptr, nullptr);

    // A new placement takes the kept carts again, set back as their template left them.
    train->Initialize(track[0], nullptr, nullptr);
    RunFrames(1);
    ASSERT_EQ(train->myTrainCarts.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        TrafficTrainCart* cart = train->myTrainCarts[i].Get();
        // Searched for in the whole old list, not compared by index, so the kept carts may come
        // back in a different order; the name check below still wants them numbered by their new
        // place.
        EXPECT_NE(std::find(carts.begin(), carts.end(), train->myTrainCarts[i]), carts.end())
            << "no new copy";
        EXPECT_TRUE(cart->GetGameObject().ActiveSelf());
        EXPECT_EQ(cart->GetGameObject().Name(), "Train Cart " + std::to_string(i));
        EXPECT_TRUE(Hidden(*cart));
        EXPECT_FALSE(cart->Active);
        EXPECT_FALSE(cart->ReachedEnd());
        EXPECT_EQ(cart->Train(), train);
        EXPECT_EQ(cart->NextLines().size(), 1u);
    }
    // One entry for the train and three for its carts. A list that kept entries from earlier
    // placements would be longer.
    EXPECT_EQ(train->toChangeInEnabled.size(), 4u) << "the train and each cart";
}

TEST_F(Trains, TheCartCountIsDrawnBetweenItsBounds) {
    struct Row {
        int min;
        int max;
        std::set<std::size_t> allowed;
    };
    // The upper bound is left out unless it equals the lower one: 0..5 gives 0 to 4 and 1..2 gives
    // only 1, but 2..2 gives 2. The first row also covers a train with no carts.
    const std::vector<Row> rows = {{0, 5, {0, 1, 2, 3, 4}}, {2, 2, {2}}, {1, 2, {1}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.min) + ".." + std::to_string(row.max));
        TrafficTrainCart* cart = CartTemplate("cart", 4.0f);
        std::vector<WayPoint*> track = Track({0.0f, 200.0f});
        TrafficTrain* train = Train("train", 10.0f, 0, {cart});
        train->minAmountOfCarts = row.min;
        train->maxAmountOfCarts = row.max;
        std::set<std::size_t> seen;
        // Forty placements give each of the five counts in the first row time to turn up; with
        // equal chances one would be missed about once in 1500 runs. The same train is placed
        // again each time, so the sizes also show that a placement replaces the old carts and does
        // not add to them.
        for (int i = 0; i < 40; ++i) {
            train->Initialize(track[0], nullptr, nullptr);
            seen.insert(train->myTrainCarts.size());
        }
        EXPECT_EQ(seen, row.allowed);
        ClearLights();
    }
}

TEST_F(Trains, TheTrainSetsOffOnceItsDelayHasRunOutAndCartsShowAsTheyStart) {
    TrafficTrainCart* cart = CartTemplate("cart", 4.0f);
    std::vector<WayPoint*> track = Track({0.0f, 400.0f});
    TrafficTrain* train = Train("train", 10.0f, 2, {cart}, 1.0f);
    train->Initialize(track[0], nullptr, nullptr);
    // No frame passes between placement and this call, so the times below count from the
    // placement.
    Drive(train);
    // 0.95 and then 0.1 more bracket the delay of 1 second: still standing at 0.95, under way by
    // 1.05.
    RunFor(0.95f);
    EXPECT_FLOAT_EQ(train->GetTransform().Position().z, 0.0f);
    EXPECT_TRUE(Hidden(*train));
    RunFor(0.1f);
    EXPECT_TRUE(train->move);
    EXPECT_TRUE(Shown(*train));
    EXPECT_GT(train->GetTransform().Position().z, 0.0f);
    for (const auto& handle : train->myTrainCarts) {
        EXPECT_TRUE(Shown(*handle.Get())) << "moving, so shown";
        EXPECT_TRUE(handle.Get()->Active);
    }
    RunFor(2.0f);
    const float trainZ = train->GetTransform().Position().z;
    const float first = train->myTrainCarts[0].Get()->GetTransform().Position().z;
    const float second = train->myTrainCarts[1].Get()->GetTransform().Position().z;
    // Centres are half a train and half a cart apart, 3 + 2 = 5, and two carts 2 + 2 = 4. The
    // track is straight along z, so z alone measures the gap.
    EXPECT_NEAR(trainZ - first, 5.0f, 0.05f) << "the spacing is kept";
    EXPECT_NEAR(first - second, 4.0f, 0.05f);

    // The delay is the first placement's only.
    train->Initialize(track[0], nullptr, nullptr);
    // Two frames are far less than the 1 second delay, so movement by now means the delay was
    // skipped.
    RunFrames(2);
    EXPECT_TRUE(train->move);
    EXPECT_GT(train->GetTransform().Position().z, 0.0f);

    // Until a level begins: its first train waits the delay again, as the first of the session did.
    train->FirstPlacementAgain();
    train->Initialize(track[0], nullptr, nullptr);
    RunFor(0.95f);
    EXPECT_FLOAT_EQ(train->GetTransform().Position().z, 0.0f);
    RunFor(0.1f);
    EXPECT_GT(train->GetTransform().Position().z, 0.0f);
}

TEST_F(Trains, CartsRunTheLinesTheTrainTookInTheSameOrder) {
    // A fork after the first line: the train draws a branch at random, and every cart must take the same one,
    // bend included, whatever the draw.
    std::set<float> branches;
    // Fixed seeds make the draws repeatable, and the six together must reach both branches, as the
    // last check of the test requires.
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random::Seed(seed);
        TrafficTrainCart* cart = CartTemplate("cart", 4.0f);
        WayPoint* start = Point("start", Vector3::Zero);
        WayPoint* fork = Point("fork", {0.0f, 0.0f, 30.0f});
        WayPoint* left = Point("left", {-40.0f, 0.0f, 80.0f});
        WayPoint* right = Point("right", {40.0f, 0.0f, 80.0f});
        WayPoint* leftEnd = Point("left end", {-40.0f, 0.0f, 140.0f});
        WayPoint* rightEnd = Point("right end", {40.0f, 0.0f, 140.0f});
        WayPoint* road = Point("road", {0.0f, 0.0f, 60.0f}, {true, true, false});
        Connect(start, fork);
        // Listed first under the fork but closed to trains, so a train that ignored AllowTrains
        // could end up here, and the check on its final waypoint would fail.
        Connect(fork, road);
        Connect(fork, left, {{-20.0f, 0.0f, 60.0f}});
        Connect(fork, right, {{20.0f, 0.0f, 60.0f}});
        Connect(left, leftEnd);
        Connect(right, rightEnd);
        TrafficTrain* train = Train("train", 20.0f, 3, {cart}, 0.1f);
        train->Initialize(start, nullptr, nullptr);
        Drive(train);
        std::vector<engine::Handle<TrafficTrainCart>> carts = train->myTrainCarts;

        // Each cart, wherever it is, must lie on the train's own trace (within a step of it). Ended carts are
        // taken away, so the last waypoint each one headed for is noted as it goes.
        std::vector<Vector3> trace;
        std::vector<const WayPoint*> lastTarget(carts.size(), nullptr);
        float worst = 0.0f;
        bool anyLeft = true;
        // The frame limit ends the loop even if a cart gets stuck. The way is about 30 + 64 + 60 =
        // 154 units, and the last cart starts 13 behind, so at speed 20 the run takes roughly 8.5
        // seconds.
        for (int frame = 0; frame < 60 * 12 && anyLeft; ++frame) {
            RunFrames(1);
            trace.push_back(train->GetTransform().Position());
            anyLeft = false;
            for (std::size_t i = 0; i < carts.size(); ++i) {
                const TrafficTrainCart* live = carts[i].Get();
                if (live == nullptr || !live->GetGameObject().ActiveSelf()) {
                    continue; // ended, switched off and kept for the next placement
                }
                anyLeft = true;
                // Overwritten each frame while the cart is active, so what remains is its target
                // just before it was switched off. A cart that was not seen active keeps null and
                // fails the comparison at the end.
                lastTarget[i] = live->TargetWayPoint();
                const Vector3 at = live->GetTransform().Position();
                // The trace starts at the train's placement, z = 0, while the third cart starts at
                // -13; measured now, it would count as 13 units off the way.
                if (at.z < 0.0f) {
                    continue; // not yet up to where the train was placed
                }
                float nearest = 1e9f;
                for (const Vector3& point : trace) {
                    nearest = std::min(nearest, Vector3::Distance(point, at));
                }
                worst = std::max(worst, nearest);
            }
        }
        EXPECT_FALSE(anyLeft) << "every cart ended and was switched off";
        EXPECT_TRUE(train->reachedEnd);
        EXPECT_FALSE(train->GetGameObject().GetComponent<engine::MeshRenderer>()->Enabled())
            << "hidden at its end";
        // The limit must allow for the gap between recorded positions: at 60 frames a second and
        // speed 20 they lie about 0.33 apart.
        EXPECT_LT(worst, 0.5f) << "no cart left the train's way";
        const WayPoint* end = train->TargetWayPoint();
        // Also rules out null before the position is read below.
        ASSERT_TRUE(end == leftEnd || end == rightEnd);
        branches.insert(end->Position().x);
        for (const WayPoint* target : lastTarget) {
            EXPECT_EQ(target, end);
        }
        ClearLights();
    }
    EXPECT_EQ(branches.size(), 2u) << "both branches were drawn";
}

TEST_F(Trains, ADispatcherRunsTrainsFromThePoolAndATrainLeavesPlayAfterItsLastCart) {
    TrafficTrainCart* cart = CartTemplate("cart", 4.0f);
    std::vector<WayPoint*> track = Track({0.0f, 40.0f});
    TrafficTrain* prefab = Train("train", 20.0f, 2, {cart}, 0.2f, true);
    GameObject* level = GameObject::Create("level");
    // Kept off while the network, the prefab and the interval are filled in, so the components go
    // live with their settings complete.
    level->SetActive(false);
    auto* network = level->AddComponent<Traffic::WayPointManager>();
    network->TrainWayPointList.emplace_back(track[0]);
    auto* manager = level->AddComponent<Traffic::TrafficManager>();
    manager->theWayPointManager = network;
    manager->trainTraffic.prefabs.emplace_back(prefab);
    auto* dispatcher = level->AddComponent<Traffic::TrainDispatcher>();
    dispatcher->baseTimeTillNextTrain = 5.0f;
    level->SetActive(true);

    RunFrames(2);
    // The first train is in play within two frames, so it does not wait out the 5 second interval.
    ASSERT_EQ(manager->trainTraffic.AmountOfTrafficInGame(), 1);
    auto* train = dynamic_cast<TrafficTrain*>(manager->trainTraffic.TrafficInGame()[0].Get());
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->StartWayPoint(), track[0]);

    // 40 units at 20 a second after the delay, then the last cart's 9 more.
    RunFor(2.3f);
    EXPECT_EQ(manager->trainTraffic.AmountOfTrafficInGame(), 1) << "carts still running";
    EXPECT_TRUE(train->reachedEnd);
    // The train arrives at about 0.2 + 40 / 20 = 2.2 seconds and the last cart 9 / 20 = 0.45
    // later, at 2.65. The checks at 2.3 and 2.8 fall on either side of that.
    RunFor(0.5f);
    EXPECT_EQ(manager->trainTraffic.AmountOfTrafficInGame(), 0);
    EXPECT_FALSE(train->GetGameObject().ActiveSelf()) << "back in the pool";
    std::vector<TrafficTrainCart*> carts;
    for (GameObject* root : GetWorld().ActiveScene()->Roots()) {
        root->GetComponentsInChildren(carts, true);
    }
    // Cart templates may remain under the scene's roots, but a cart made for the train may not.
    for (TrafficTrainCart* left : carts) {
        EXPECT_TRUE(left->GetGameObject().IsTemplate())
            << left->GetGameObject().Name() << " was not taken away";
    }

    // The next train comes once an interval has passed with none in play, from the same pooled instance.
    RunFor(4.8f);
    // The interval counts from the moment play is empty, about 2.65, so the next train is due near
    // 7.65: none yet at 7.6, one by 7.9.
    EXPECT_EQ(manager->trainTraffic.AmountOfTrafficInGame(), 0);
    RunFor(0.3f);
    EXPECT_EQ(manager->trainTraffic.AmountOfTrafficInGame(), 1);
    // Comparing with the old pointer works because the train was switched off and not destroyed.
    EXPECT_EQ(manager->trainTraffic.TrafficInGame()[0].Get(), train);
    EXPECT_EQ(PrefabPoolManager::Instance().InstanceCount(), 1);
}

} // namespace
