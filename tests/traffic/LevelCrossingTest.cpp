/** @file LevelCrossingTest.cpp Trains over a level crossing, headless: the announcement, red lights, closing
 * and reopening gates, the lights given back, and the next train. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/traffic/TrainsTestKit.h"
#include "traffic/BaseParkingGate.h"
#include "traffic/TrainApproachTrigger.h"
#include "traffic/TrainStopHandler.h"
#include "traffic/TrainTrafficLight.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Traffic::TrafficTrain;
using Traffic::TrainStopHandler;
using Traffic::TrainTrafficLight;
using Traffic::WayPoint;
using traffic_test::TrainsTest;
using traffic_test::ZoneRecorder;

// Builds a level crossing with its approach zone, lights and gates, and follows passages through
// it step by step. An announcement, made by a train touching the approach zone or by a direct call
// to ActivateTrainBehaviours, turns the lights red, pauses the handler and closes the gates 1 s
// later. When the count of coming trains is back to zero the gates open after another second, and
// the lights are given back once an opening has finished, about 1.5 s on. Build has to come first,
// since SendTrain uses the track and cart it makes.
class LevelCrossing : public TrainsTest {
protected:
    // A crossing at z = 60 over a track along +z, its light in group X, two gates opened, an approach zone at
    // z = 25, and `withLights` deciding whether it has the level's light handler.
    void Build(bool withLights = true, bool withGates = true) {
        // X and Y cancel each other out, so the road cannot be green while the crossing is
        // passable. The groups come first because Light looks them up by letter.
        Groups("XY", {"XY"});
        light = Light<TrainTrafficLight>("crossing light", "X", {6.0f, 0.0f, 60.0f});
        road = Light("road light", "Y", {30.0f, 0.0f, 60.0f});
        handler = Handler();
        // Replaces the handler's random start, so a passage begins with the crossing passable.
        handler->ForceLightsPassable(Group('X'));

        GameObject* object = GameObject::Create("crossing");
        object->SetActive(false);
        object->GetTransform().SetPosition({0.0f, 0.0f, 60.0f});
        // The zone reaches from z = 58 to 62, and the approach zone below from 24 to 26.
        object->AddComponent<engine::BoxCollider>(Vector3{10.0f, 4.0f, 4.0f}, Vector3{0.0f, 1.0f, 0.0f})
            ->SetTrigger(true);
        crossing = object->AddComponent<TrainStopHandler>();
        recorder = object->AddComponent<ZoneRecorder>();
        // The handler exists either way; without this link the crossing leaves group X's lights as
        // they are.
        if (withLights) {
            crossing->theTrafficLightHandler = handler;
        }
        crossing->trainLights = Group('X');
        if (withGates) {
            for (const char* name : {"gate east", "gate west"}) {
                GameObject* gateObject = GameObject::Create(name);
                gateObject->SetActive(false);
                GameObject* bar = GameObject::Create(std::string(name) + " bar", &gateObject->GetTransform());
                auto* gate = gateObject->AddComponent<BaseParkingGate>();
                gate->parkingGate = &bar->GetTransform();
                gate->openedRotation = {0.0f, 0.0f, 90.0f};
                gate->currentlyOpened = true;
                gate->timeInSecondsToStayOpen = 0.0f;
                gateObject->SetActive(true);
                gates.push_back(gate);
                crossing->allParkingGates.emplace_back(gate);
            }
        }
        object->SetActive(true);

        GameObject* approach = GameObject::Create("approach");
        approach->GetTransform().SetPosition({0.0f, 0.0f, 25.0f});
        approach->AddComponent<engine::BoxCollider>(Vector3{10.0f, 4.0f, 2.0f}, Vector3{0.0f, 1.0f, 0.0f})
            ->SetTrigger(true);
        approach->AddComponent<Traffic::TrainApproachTrigger>()->crossing = crossing;

        track = Track({0.0f, 200.0f});
        cart = CartTemplate("cart", 4.0f);
    }

    // A train of two carts placed at the track's start, setting off half a second later.
    TrafficTrain* SendTrain(const std::string& name) {
        TrafficTrain* train = Train(name, 10.0f, 2, {cart});
        train->Initialize(track[0], nullptr, nullptr);
        Drive(train);
        return train;
    }

    // Reads what the gates were last told, not where the bars stand: a gate counts as closed from
    // the start of its swing. With no gates the answer is false, so a test built without them
    // cannot pass this by accident.
    bool GatesClosedAll() const {
        for (const BaseParkingGate* gate : gates) {
            if (gate->CurrentlyOpened()) {
                return false;
            }
        }
        return !gates.empty();
    }
    bool GatesOpenedAll() const {
        for (const BaseParkingGate* gate : gates) {
            if (!gate->CurrentlyOpened()) {
                return false;
            }
        }
        return true;
    }

    TrainTrafficLight* light = nullptr;
    Traffic::RoadTrafficLight* road = nullptr;
    Traffic::TrafficLightHandler* handler = nullptr;
    TrainStopHandler* crossing = nullptr;
    ZoneRecorder* recorder = nullptr;
    std::vector<BaseParkingGate*> gates;
    std::vector<WayPoint*> track;
    Traffic::TrafficTrainCart* cart = nullptr;
};

// Times add up from the placement: the announcement at about 2.6 s, gates closing at 3.6, the
// passage over at 7.8, gates opening at 8.8 and the lights back at 10.3. The checks stand at 2.0,
// 3.0, 4.0, 7.3, 8.5, 9.1 and 10.6 s, between those moments, so changing one length of time shifts
// the later checks too.
TEST_F(LevelCrossing, ATrainPassesAndTheCrossingReopensForTheRoadThenCloseForTheNextTrain) {
    Build();
    SendTrain("train");

    RunFor(2.0f);
    EXPECT_EQ(crossing->TrainsComing(), 0);
    EXPECT_TRUE(light->Passable());

    // The train's nose reaches the approach zone 2.1 s after setting off.
    RunFor(1.0f);
    EXPECT_EQ(crossing->TrainsComing(), 1) << "announced once, carts included";
    EXPECT_FALSE(light->Passable());
    EXPECT_FALSE(Group('X')->Passable);
    EXPECT_TRUE(handler->pauseTrafficLightSwitch);
    EXPECT_TRUE(GatesOpenedAll()) << "the gates wait their delay";

    RunFor(1.0f);
    EXPECT_TRUE(crossing->gatesClosed);
    EXPECT_TRUE(GatesClosedAll());

    // The train itself is out of the zone at about 6.9 s, its last cart's tail at about 7.8 s.
    RunFor(3.3f);
    ASSERT_FALSE(recorder->left.empty());
    EXPECT_EQ(recorder->left.front(), "train");
    EXPECT_EQ(crossing->TrainsComing(), 1) << "a cart is still on the crossing";
    RunFor(1.2f);
    EXPECT_EQ(recorder->entered, (std::vector<std::string>{"train", "Train Cart 0", "Train Cart 1"}))
        << "the train, then its carts in order";
    EXPECT_EQ(crossing->TrainsComing(), 0) << "the passage has ended";
    EXPECT_TRUE(GatesClosedAll()) << "reopening waits its delay";
    EXPECT_FALSE(light->Passable());
    EXPECT_EQ(Green(), "") << "the road's group keeps its red";

    RunFor(0.6f);
    EXPECT_TRUE(GatesOpenedAll()) << "opening";
    EXPECT_FALSE(crossing->gatesClosed);
    EXPECT_FALSE(light->Passable()) << "red until the first gate has finished opening";

    RunFor(1.5f);
    EXPECT_TRUE(light->Passable());
    EXPECT_FALSE(handler->pauseTrafficLightSwitch);
    EXPECT_FALSE(crossing->trainComing);

    // The next train closes the crossing again, after the same delay.
    SendTrain("second train");
    RunFor(2.7f);
    EXPECT_EQ(crossing->TrainsComing(), 1);
    EXPECT_FALSE(light->Passable());
    EXPECT_TRUE(GatesOpenedAll());
    RunFor(1.0f);
    EXPECT_TRUE(GatesClosedAll());
    RunFor(4.5f);
    EXPECT_EQ(crossing->TrainsComing(), 0);
    RunFor(2.7f);
    EXPECT_TRUE(light->Passable());
}

TEST_F(LevelCrossing, ASecondAnnouncementKeepsTheCrossingClosedUntilBothPassagesHaveEnded) {
    Build();
    crossing->ActivateTrainBehaviours();
    RunFor(1.1f);
    ASSERT_TRUE(GatesClosedAll());
    crossing->ActivateTrainBehaviours();
    EXPECT_FALSE(light->Passable());
    crossing->EndPassage();
    RunFor(5.0f);
    EXPECT_TRUE(GatesClosedAll());
    EXPECT_FALSE(light->Passable());
    crossing->EndPassage();
    RunFor(1.1f);
    EXPECT_TRUE(GatesOpenedAll());
    RunFor(1.6f);
    EXPECT_TRUE(light->Passable());

    // Announced while the gates are still opening: they finish opening, the lights stay red, and the gates
    // close again after the delay.
    crossing->ActivateTrainBehaviours();
    // Ended at once, the passage still runs its course: the gates are closed at 1.05 s and opened
    // again by 2.10 s, so an early end does not call off a closing that is waiting.
    crossing->EndPassage();
    RunFor(1.05f);
    EXPECT_TRUE(GatesClosedAll());
    RunFor(1.05f);
    EXPECT_TRUE(GatesOpenedAll());
    crossing->ActivateTrainBehaviours();
    RunFor(1.6f);
    EXPECT_FALSE(light->Passable())
        << "the end of the opening does not release a crossing a train is coming to";
    EXPECT_TRUE(GatesClosedAll());
}

TEST_F(LevelCrossing, ALevelBegunWhileTheCrossingIsShutOrShuttingFindsItOpenAndTheLightsSwitching) {
    // A level is begun again at each moment of a passage: announced, gates closing, closed, reopening.
    Build();
    // With a 1 s delay and a 1.5 s swing, 0.5 s falls before the gates move, 1.05 s just after
    // they start down, and 3.0 s after the bars are shut at 2.5 s.
    for (const float after : {0.5f, 1.05f, 3.0f, 0.2f}) {
        SCOPED_TRACE(after);
        crossing->ActivateTrainBehaviours();
        RunFor(after);
        if (after == 0.2f) {
            crossing->EndPassage();
            RunFor(1.1f); // the gates are opening
        }
        crossing->Clear();
        // No time runs between Clear and these checks, so the reset must be complete when the call
        // returns.
        EXPECT_EQ(crossing->TrainsComing(), 0);
        EXPECT_FALSE(crossing->trainComing);
        EXPECT_FALSE(crossing->gatesClosed);
        EXPECT_FALSE(handler->pauseTrafficLightSwitch);
        EXPECT_TRUE(GatesOpenedAll());
        for (const BaseParkingGate* gate : gates) {
            EXPECT_FALSE(gate->Moving()) << "standing open, not still swinging";
        }
        EXPECT_FALSE(light->Passable())
            << "the lights are the light handler's set-up to deal, not the crossing's";
        // Nothing of the passage comes back later: the gates stay open and the next train waits the whole
        // delay.
        RunFor(3.0f);
        EXPECT_TRUE(GatesOpenedAll());
        EXPECT_FALSE(light->Passable());
        // A timer left from the cleared passage would close the gates before the 1 s is up; they
        // must still be opened at 0.95 s and closed at 1.05 s.
        crossing->ActivateTrainBehaviours();
        RunFor(0.95f);
        EXPECT_TRUE(GatesOpenedAll());
        RunFor(0.1f);
        EXPECT_TRUE(GatesClosedAll());
        crossing->Clear();
        // Clear leaves the lights red, so the next row needs X made passable again by hand.
        handler->ForceLightsPassable(Group('X'));
    }
}

TEST_F(LevelCrossing, ATrainWithoutCartsEndsItsPassageWhenItLeavesTheZone) {
    Build();
    TrafficTrain* train = Train("train", 10.0f, 0, {cart});
    train->Initialize(track[0], nullptr, nullptr);
    Drive(train);
    RunFor(3.0f);
    ASSERT_EQ(crossing->TrainsComing(), 1);
    RunFor(3.8f); // its tail leaves at about 6.9 s
    EXPECT_EQ(crossing->TrainsComing(), 1);
    RunFor(0.3f);
    EXPECT_EQ(crossing->TrainsComing(), 0);
    // The reopening delay, the gates' swing and a margin of 0.1 s, after which the lights are
    // back.
    RunFor(1.0f + 1.5f + 0.1f);
    EXPECT_TRUE(light->Passable());
}

TEST_F(LevelCrossing, RoadDemandDuringAPassageWaitsAndSwitchesOnceTheLightsAreGivenBack) {
    Build();
    crossing->ActivateTrainBehaviours();
    road->OnTriggerEnter(Thing());
    // More than three of the handler's 3 s switching intervals, so the road would have had its
    // green if the pause did not hold.
    RunFor(10.0f);
    EXPECT_EQ(Green(), "") << "paused: the queued road group waits";
    crossing->EndPassage();
    RunFor(1.0f + 1.5f + 0.1f);
    EXPECT_FALSE(handler->pauseTrafficLightSwitch);
    // One 3 s interval after the pause is lifted the queued Y is switched to, and X turns red with
    // it.
    RunFor(3.1f);
    EXPECT_EQ(Green(), "Y") << "the waiting road gets its green, which the crossing conflicts with";
    EXPECT_FALSE(light->Passable());
}

TEST_F(LevelCrossing, WithoutALightHandlerOrGatesAnAnnouncementOnlyMarksTheTrain) {
    Build(false, false);
    crossing->ActivateTrainBehaviours();
    EXPECT_TRUE(crossing->trainComing);
    EXPECT_TRUE(light->Passable());
    EXPECT_FALSE(handler->pauseTrafficLightSwitch);
    RunFor(1.1f);
    // The flag is read in place of GatesClosedAll, which is false without gates.
    EXPECT_TRUE(crossing->gatesClosed) << "no gates to close, but the step runs";
    crossing->EndPassage();
    RunFor(1.1f);
    EXPECT_FALSE(crossing->gatesClosed);
    // No bar has to finish opening, so the mark is gone once the reopening step has run.
    EXPECT_FALSE(crossing->trainComing);
}

} // namespace
