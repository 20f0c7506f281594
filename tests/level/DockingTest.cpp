/** @file DockingTest.cpp Docking at a stop's two zones, the tutorial on docking, boarding and seating. */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/level/LevelFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using level_testing::LevelTest;
using level_testing::StopPlan;
using Lines = std::vector<std::string>;
using State = LevelHandler::LevelState;

// Drives a level through its stops and checks the handler's state at each stage. A test lays out
// the stops with MakePacks, starts up and plays, then moves the bus or reports to the handler
// directly. Touching both zones of the current stop offers the doors. Opening them switches to
// loading, where passengers with a seat walk in, and closing them serves the stop, counts those
// seated and returns to driving. Stop 0 is where the bus starts, so the first docking is at stop
// 1.
class Docking : public LevelTest {};

TEST_F(Docking, BothZonesAtOnceDockAndLeavingEitherUndocks) {
    MakePacks({{{{0, 60.0f}, {0, 60.0f}, {0, 60.0f}}}});
    StartUp();
    Play();
    ParkingSpotTrigger& stop = Stop(1);
    struct Step {
        float offset; // of the bus's centre ahead of the stop's: +8 touches only the front zone, -8 the rear
        bool front, rear, offered;
    };
    // The steps build on each other, since the bus starts each one where the last one ended. Both
    // zones are reached from in front and from behind, and the jump to 30 leaves both at once,
    // after which the rear zone alone must not bring the offer back.
    const Step steps[] = {
        {8.0f, true, false, false}, {0.0f, true, true, true},     {-8.0f, false, true, false},
        {0.0f, true, true, true},   {30.0f, false, false, false}, {-8.0f, false, true, false},
        {0.0f, true, true, true},
    };
    for (const Step& step : steps) {
        MoveBusTo(1, step.offset);
        EXPECT_EQ(stop.hitSpot1, step.front) << step.offset;
        EXPECT_EQ(stop.hitSpot2, step.rear) << step.offset;
        EXPECT_EQ(handler->OpenDoorsOffered(), step.offered) << step.offset;
        EXPECT_EQ(handler->CurrentLevelState(), State::InGame);
    }
}

TEST_F(Docking, AZoneStaysTouchedUntilTheLastOfTheBusCollidersHasLeftAndIgnoresOthers) {
    MakePacks({{{{0, 60.0f}, {0, 60.0f}}}});
    StartUp();
    Play();
    ParkingSpotTrigger& stop = Stop(1);
    // A point 5 ahead of the stop's centre, inside the front zone and clear of the rear one.
    const Vector3 front = stop.GetTransform().Position() + Vector3{0.0f, 1.0f, 5.0f};
    // Makes a small kinematic body that begins 20 units beyond the zone. The tag is what tells
    // parts of the bus from other traffic.
    auto box = [&](const char* name, const char* tag) {
        GameObject* object = GameObject::Create(name);
        object->SetTag(tag);
        object->GetTransform().SetPosition(front + Vector3{0.0f, 0.0f, 20.0f});
        object->AddComponent<engine::BoxCollider>(Vector3{0.5f, 0.5f, 0.5f});
        object->AddComponent<engine::RigidBody>()->SetKinematic(true);
        return object;
    };
    GameObject* first = box("bus part 1", "Player");
    GameObject* second = box("bus part 2", "Player");
    GameObject* stranger = box("car", "Untagged");
    // The box is placed directly, without driving there. The frames afterwards let the physics
    // report the contact or its end.
    auto moveInto = [&](GameObject* object, bool inside) {
        object->GetTransform().SetPosition(front + Vector3{0.0f, 0.0f, inside ? 0.0f : 20.0f});
        RunFrames(3);
    };
    moveInto(stranger, true);
    EXPECT_FALSE(stop.hitSpot1) << "only the bus's colliders count";
    moveInto(first, true);
    moveInto(second, true);
    EXPECT_TRUE(stop.hitSpot1);
    // Two parts are inside at this point. A zone that merely cleared its flag on any exit would
    // fail here.
    moveInto(first, false);
    EXPECT_TRUE(stop.hitSpot1) << "the second part is still inside";
    // The stranger was never counted on its way in, so its leaving must not count either.
    moveInto(stranger, false);
    EXPECT_TRUE(stop.hitSpot1);
    moveInto(second, false);
    EXPECT_FALSE(stop.hitSpot1);
}

TEST_F(Docking, AStopThatAsksForItDocksOnlyABusFacingItsWay) {
    struct Row {
        bool mustFace;
        float yaw; // of the bus against the stop
        bool offered;
    };
    // The limit lies between 70 and 80 degrees to either side: 60 and -70 are accepted, 80 is
    // refused. Stops that do not ask for a direction accept even 90 and 180.
    const Row rows[] = {
        {true, 0.0f, true},    {true, 60.0f, true},   {true, -70.0f, true}, {true, 80.0f, false},
        {true, 180.0f, false}, {false, 180.0f, true}, {false, 90.0f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.mustFace) + " " + std::to_string(row.yaw));
        // Starts every row from fresh content, so that an offer or a touched zone from the row
        // before cannot carry over.
        ResetContent();
        MakePacks({{{{0, 60.0f}, {0, 60.0f, row.mustFace, 1.0f}}}});
        StartUp();
        Play();
        MoveBusTo(1, 0.0f, row.yaw);
        // Both zones are touched in the refused rows too, so the direction alone explains a
        // missing offer.
        ASSERT_TRUE(Stop(1).hitSpot1 && Stop(1).hitSpot2);
        EXPECT_EQ(handler->OpenDoorsOffered(), row.offered);
    }

    // Facing the wrong way, the bus must leave and touch the zones again to be tested again.
    ResetContent();
    MakePacks({{{{0, 60.0f}, {0, 60.0f, true, 1.0f}}}});
    StartUp();
    Play();
    // The direction is tested at the moment the second zone is touched. With both zones still
    // touched, turning round brings no new moment of that kind.
    MoveBusTo(1, 0.0f, 180.0f);
    EXPECT_FALSE(handler->OpenDoorsOffered());
    MoveBusTo(1, 0.0f, 0.0f);
    EXPECT_FALSE(handler->OpenDoorsOffered()) << "turning on the spot does not test again";
    MoveBusTo(1, 30.0f, 0.0f);
    MoveBusTo(1, 0.0f, 0.0f);
    EXPECT_TRUE(handler->OpenDoorsOffered());
}

TEST_F(Docking, OnlyTheCurrentStopInTheRightDirectionOffersTheDoors) {
    MakePacks({{{{0, 60.0f}, {0, 60.0f}, {0, 60.0f}}}});
    StartUp();
    Play();
    // Reports to the handler directly instead of moving the bus, so that stop and direction can be
    // varied independently. The second argument says whether the bus faces the right way.
    handler->EnteredBothHitSpots(Stop(2), true);
    EXPECT_FALSE(handler->OpenDoorsOffered()) << "not the current stop";
    handler->EnteredBothHitSpots(Stop(1), false);
    EXPECT_FALSE(handler->OpenDoorsOffered()) << "facing the wrong way";
    handler->EnteredBothHitSpots(Stop(1), true);
    EXPECT_TRUE(handler->OpenDoorsOffered());
    // The offer belongs to stop 1, so a report from another stop must not withdraw it.
    handler->LeftHitSpots(Stop(2));
    EXPECT_TRUE(handler->OpenDoorsOffered()) << "leaving another stop changes nothing";
    handler->LeftHitSpots(Stop(1));
    EXPECT_FALSE(handler->OpenDoorsOffered());
}

TEST_F(Docking, DockingWhileTheTutorialIsUnfinishedOpensItsStopPage) {
    for (bool finished : {false, true}) {
        SCOPED_TRACE(finished);
        ResetContent();
        MakePacks({{{{0, 60.0f}, {0, 60.0f}}, {{0, 60.0f}, {0, 60.0f}}}});
        StartUp();
        // Set after start-up, when the level's template exists, and before the level is chosen and
        // played.
        Template(0, 0)->Completed = finished;
        GameManager::Instance().SelectLevel(1);
        Play();
        DockAt(1);
        // With the tutorial finished nothing at all may reach the interface. Otherwise the popup
        // has to come before its page.
        EXPECT_EQ(ui->seen, finished ? Lines{} : (Lines{"popup 3", "tutorial 3 0 1"}));
    }
}

TEST_F(Docking, BoardingWalksThePassengersInAndClosingTheDoorsServesTheStop) {
    MakePacks({{{{1, 60.0f}, {3, 60.0f}, {0, 60.0f}}}});
    StartUp();
    Play();
    DockAt(1);
    // Remembered before the doors open, to show later that boarding uses up no time.
    const float timeLeft = handler->CurrentLevelPart()->TimeForThisLevelPart;
    OpenDoors();

    EXPECT_EQ(handler->CurrentLevelState(), State::LoadPassengers);
    PlayerVariables& bus = *handler->thePlayerVariables.Get();
    EXPECT_TRUE(bus.doorAnimation->IsPlaying("doors open"));
    EXPECT_FALSE(Car().Enabled()) << "the bus is frozen";
    EXPECT_FALSE(Stop(1).GetGameObject().ActiveSelf()) << "the stop cannot report again";
    // A set keeps equal seats once, so a size of three proves that no two passengers were given
    // the same seat.
    std::set<const engine::Transform*> seats;
    for (const auto& figure : handler->passengersOfThisLevelPart) {
        ASSERT_NE(figure->MySeat(), nullptr);
        seats.insert(figure->MySeat()->placeToSit.Get());
        EXPECT_TRUE(figure->moving);
        EXPECT_EQ(figure->currentBehaviour, Traffic::Behaviour::Walk);
    }
    EXPECT_EQ(seats.size(), 3u) << "a seat each";
    int taken = 0;
    // Counts the seats no longer available. They are taken as soon as the doors open, while the
    // passengers are still walking.
    for (const PassengerSeat& seat : bus.placesToSit) {
        taken += seat.Available ? 0 : 1;
    }
    EXPECT_EQ(taken, 4) << "the starting stop's passenger and these three";

    // Opening again changes nothing; the bus stays frozen and the time stands while they walk.
    OpenDoors();
    // Switching the car back on and holding the gas is the hardest test of the freeze: the bus
    // must hardly move for the whole 10 s.
    Car().SetEnabled(true);
    gas->SetHeld(true);
    RunFor(10.0f);
    gas->SetHeld(false);
    EXPECT_LT(Car().rigid->Velocity().Magnitude(), 0.3f);
    // Equal to the value from before the doors opened, although more than 10 s of play have gone
    // by.
    EXPECT_FLOAT_EQ(handler->CurrentLevelPart()->TimeForThisLevelPart, timeLeft);
    for (const auto& figure : handler->passengersOfThisLevelPart) {
        EXPECT_FALSE(figure->moving) << "10 s is enough to walk in";
        EXPECT_TRUE(figure->alreadySitting);
        EXPECT_EQ(figure->GetTransform().Parent(), figure->MySeat()->placeToSit.Get());
        EXPECT_EQ(figure->GetTransform().LocalPosition(), Vector3::Zero);
    }
    EXPECT_EQ(handler->currentAmountOfPassengers, 1) << "counted when the stop is served";

    CloseDoors();
    EXPECT_EQ(handler->CurrentLevelState(), State::InGame);
    EXPECT_TRUE(bus.doorAnimation->IsPlaying("doors close"));
    EXPECT_FALSE(handler->OpenDoorsOffered());
    EXPECT_TRUE(Car().Enabled());
    EXPECT_EQ(handler->timesParked, 2);
    // The one passenger from the starting stop plus the three who have just sat down.
    EXPECT_EQ(handler->currentAmountOfPassengers, 4);
    EXPECT_TRUE(Stop(2).GetGameObject().ActiveSelf());

    // Seated figures ride along.
    DriveAway();
    for (const auto& figure : handler->passengersInWorld) {
        EXPECT_TRUE(figure->GetTransform().IsChildOf(Bus().GetTransform()));
        // Exact equality is possible because the figures hang on their seats with a local position
        // of zero, so no copying of positions lags behind the moving bus.
        EXPECT_EQ(figure->GetTransform().Position(), figure->MySeat()->placeToSit->Position());
    }
}

TEST_F(Docking, ClosingTheDoorsEarlySeatsTheWalkersAtOnce) {
    MakePacks({{{{0, 60.0f}, {3, 60.0f}, {0, 60.0f}}}});
    StartUp();
    Play();
    // Half a second is too short for the walk to the seats, so closing has to finish the boarding
    // itself.
    ServeStop(1, 0.5f);
    EXPECT_EQ(handler->currentAmountOfPassengers, 3);
    for (const auto& figure : handler->passengersInWorld) {
        EXPECT_TRUE(figure->alreadySitting);
        EXPECT_FALSE(figure->moving);
        EXPECT_EQ(figure->GetTransform().Parent(), figure->MySeat()->placeToSit.Get());
        EXPECT_EQ(figure->currentBehaviour, Traffic::Behaviour::Sit)
            << "snapped in without sitting down first";
    }
}

TEST_F(Docking, AStopWithoutPassengersStillOpensAndClosesTheDoorsAndIsServed) {
    MakePacks({{{{0, 60.0f}, {0, 60.0f}, {0, 60.0f}}}});
    StartUp();
    Play();
    DockAt(1);
    OpenDoors();
    EXPECT_TRUE(handler->thePlayerVariables->doorAnimation->IsPlaying("doors open"));
    CloseDoors();
    EXPECT_TRUE(handler->thePlayerVariables->doorAnimation->IsPlaying("doors close"));
    EXPECT_EQ(handler->timesParked, 2);
    // The bonus for arriving in time is paid even when nobody boards.
    EXPECT_FLOAT_EQ(handler->totalGoldBonusAmount, 25.0f);
}

TEST_F(Docking, APassengerWithoutASeatStaysAtTheStopAndIsNotCounted) {
    // Two seats: the starting stop's passenger takes one, stop 1 brings three for the other.
    MakePacks({{{{1, 60.0f}, {3, 60.0f}, {0, 60.0f}}}});
    StartUp(2);
    Play();
    DockAt(1);
    OpenDoors();
    // Collected while the doors are open, so that the same figures can be looked at again after
    // the stop has been served.
    std::vector<Traffic::Passenger*> left;
    for (const auto& figure : handler->passengersOfThisLevelPart) {
        if (figure->MySeat() == nullptr) {
            left.push_back(figure.Get());
        }
    }
    // Three want to board and one seat is free, which leaves two.
    ASSERT_EQ(left.size(), 2u);
    std::vector<Vector3> places;
    for (Traffic::Passenger* figure : left) {
        EXPECT_FALSE(figure->moving);
        places.push_back(figure->GetTransform().Position());
    }
    // Long enough for a figure that was wrongly sent walking to be found away from its place.
    RunFor(6.0f);
    CloseDoors();
    EXPECT_EQ(handler->currentAmountOfPassengers, 2);
    // One warning covers both passengers: it names their number instead of being repeated for
    // each.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "2 passenger(s) of stop 1 found no seat"), 1);
    for (std::size_t i = 0; i < left.size(); ++i) {
        EXPECT_FALSE(left[i]->alreadySitting);
        EXPECT_EQ(left[i]->GetTransform().Parent(), nullptr);
        EXPECT_EQ(left[i]->GetTransform().Position(), places[i]) << "still at the stop";
        EXPECT_EQ(left[i]->currentBehaviour, Traffic::Behaviour::Idle);
    }
    ServeStop(2);
    // Two in-time arrivals lift the happiness from 50 to the band of 60: 2 x 100 x 1.5 + 25 + 25.
    EXPECT_EQ(Money(), 350) << "only the seated passengers are paid for";
}

} // namespace
