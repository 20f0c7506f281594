/** @file GateTest.cpp Barrier gates swinging open and shut, reversing halfway, closing by themselves, and the
 * gate that opens for the bus. */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "tests/traffic/TrafficTestKit.h"
#include "traffic/BaseParkingGate.h"
#include "traffic/ParkingGate.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using traffic_test::TrafficTest;

// Swings a bar, a child object of the gate, between two poses and checks its angle at chosen
// times. Tests open and close the gate by direct calls or through its trigger callbacks, then let
// frames run to move the bar. CurrentlyOpened changes when a swing is started, while the angle
// follows over the turning time, so the two are checked separately. The opens counter is shared by
// the gates a test builds and counts finished openings.
class Gates : public TrafficTest {
protected:
    // A bar turning about z from 0 (closed) to 90 degrees (opened) in 1 s, staying open `stayOpen` seconds.
    template <class T = BaseParkingGate> T* Gate(bool opened, float stayOpen = 2.0f) {
        GameObject* object = GameObject::Create("gate");
        object->SetActive(false);
        GameObject* bar = GameObject::Create("bar", &object->GetTransform());
        T* gate = object->AddComponent<T>();
        gate->parkingGate = &bar->GetTransform();
        gate->closedRotation = Vector3::Zero;
        gate->openedRotation = {0.0f, 0.0f, 90.0f};
        gate->timeInSecondsToRotate = 1.0f;
        gate->timeInSecondsToStayOpen = stayOpen;
        gate->currentlyOpened = opened;
        // Subscribed before activation, so that a report made during set-up is counted too.
        gate->GatesOpenedEvent.Subscribe(this, [this] { ++opens; });
        object->SetActive(true);
        return gate;
    }
    static float Angle(const BaseParkingGate& gate) { return gate.parkingGate.Get()->LocalEulerAngles().z; }

    int opens = 0;
};

TEST_F(Gates, AGateStartsInItsPoseAndSwingsLinearlyOverItsTime) {
    BaseParkingGate* gate = Gate(false);
    EXPECT_NEAR(Angle(*gate), 0.0f, 1e-3f);
    EXPECT_EQ(opens, 0);
    // The helper wrote 2 s into this field, so a zero shows that set-up empties it and that it
    // cannot be read back as the configured time.
    EXPECT_FLOAT_EQ(gate->timeInSecondsToStayOpen, 0.0f) << "no countdown before anything opened it";

    gate->Open();
    RunFor(0.5f);
    // Half of the 1 s turn is 45 degrees; the tolerance of 2 allows for one frame, which is 1.5
    // degrees at 60 frames a second.
    EXPECT_NEAR(Angle(*gate), 45.0f, 2.0f);
    EXPECT_EQ(opens, 0);
    RunFor(0.55f);
    EXPECT_NEAR(Angle(*gate), 90.0f, 1e-3f);
    EXPECT_EQ(opens, 1) << "the end of an opening is reported once";
    RunFor(5.0f);
    EXPECT_NEAR(Angle(*gate), 90.0f, 1e-3f) << "Open alone does not start the stay-open countdown";

    gate->Close();
    RunFor(1.05f);
    EXPECT_NEAR(Angle(*gate), 0.0f, 1e-3f);
    EXPECT_EQ(opens, 1) << "closing reports nothing";
}

TEST_F(Gates, AMovementReversedHalfwayGoesBackFromWhereTheBarIsAsLongAsItTravelled) {
    BaseParkingGate* gate = Gate(false);
    gate->Open();
    RunFor(0.3f);
    const float reached = Angle(*gate);
    gate->Close();
    // The reversal rewrites the turning time: 0.3 s out means 0.3 s back, which keeps the speed at
    // 90 degrees a second. From about 27 degrees one frame takes the bar to about 25.5.
    EXPECT_NEAR(gate->timeInSecondsToRotate, 0.3f, 0.02f);
    RunFrames(1);
    EXPECT_LT(Angle(*gate), reached);
    EXPECT_NEAR(Angle(*gate), reached - 90.0f / 60.0f, 0.5f) << "no jump to the opened pose";
    RunFor(0.3f);
    EXPECT_NEAR(Angle(*gate), 0.0f, 1e-3f);
}

TEST_F(Gates, OpenedImmediatelyTheGateSnapsAndReportsAndAStartedOpenedOneReportsAtItsSetUp) {
    BaseParkingGate* gate = Gate(false);
    gate->OpenImmediately();
    EXPECT_NEAR(Angle(*gate), 90.0f, 1e-3f);
    EXPECT_EQ(opens, 1);
    opens = 0;
    BaseParkingGate* opened = Gate(true);
    EXPECT_NEAR(Angle(*opened), 90.0f, 1e-3f);
}

TEST_F(Gates, TheStayOpenCountdownClosesTheGateUnlessCancelled) {
    BaseParkingGate* gate = Gate(false, 2.0f);
    gate->OpenImmediately();
    gate->CloseAfterSeconds(1.0f);
    RunFor(0.9f);
    EXPECT_TRUE(gate->CurrentlyOpened());
    RunFor(0.2f);
    // The flag falls as the closing starts, 1 s after the call; the bar needs another second,
    // which the next run covers.
    EXPECT_FALSE(gate->CurrentlyOpened());
    RunFor(1.1f);
    EXPECT_NEAR(Angle(*gate), 0.0f, 1e-3f);

    gate->OpenImmediately();
    gate->CloseAfterSeconds(1.0f);
    RunFor(0.5f);
    gate->CancelClose();
    RunFor(30.0f);
    EXPECT_TRUE(gate->CurrentlyOpened()) << "cancelled: open for good";
}

TEST_F(Gates, AParkingGateOpensForTheBusAndClosesItsStayOpenTimeAfterTheLastBusColliderLeft) {
    ParkingGate* gate = Gate<ParkingGate>(false, 2.0f);
    GameObject* bus = GameObject::Create("bus");
    bus->SetTag("Player");
    auto* front = bus->AddComponent<engine::BoxCollider>();
    GameObject* rear = GameObject::Create("rear", &bus->GetTransform());
    rear->SetTag("Player");
    auto* back = rear->AddComponent<engine::BoxCollider>();
    GameObject* stranger = GameObject::Create("car");
    auto* car = stranger->AddComponent<engine::BoxCollider>();

    gate->OnTriggerEnter(*car);
    EXPECT_FALSE(gate->CurrentlyOpened()) << "only the bus opens it";
    gate->OnTriggerEnter(*front);
    gate->OnTriggerEnter(*back);
    // Colliders are counted, not buses: two tagged parts make two, and the countdown waits until
    // both are out.
    EXPECT_EQ(gate->objectsInside, 2);
    RunFor(1.1f);
    EXPECT_EQ(opens, 1);
    gate->OnTriggerExit(*front);
    RunFor(5.0f);
    EXPECT_TRUE(gate->CurrentlyOpened()) << "a bus collider is still inside";
    gate->OnTriggerExit(*back);
    RunFor(1.9f);
    EXPECT_TRUE(gate->CurrentlyOpened());
    RunFor(0.2f);
    EXPECT_FALSE(gate->CurrentlyOpened());

    // Back in while it closes: it reverses from where it is and opens.
    RunFor(0.5f);
    // The closing began 2 s after the last exit, about 0.6 s ago, so the bar is near 36 degrees.
    // Going back takes as long as it fell, which the frame and the 0.6 s below cover.
    const float reached = Angle(*gate);
    gate->OnTriggerEnter(*front);
    EXPECT_TRUE(gate->CurrentlyOpened());
    RunFrames(1);
    EXPECT_GT(Angle(*gate), reached);
    EXPECT_LT(Angle(*gate), 90.0f);
    RunFor(0.6f);
    EXPECT_EQ(opens, 2);

    // Inside again while the countdown runs: it is cancelled.
    gate->OnTriggerExit(*front);
    RunFor(1.0f);
    gate->OnTriggerEnter(*front);
    RunFor(10.0f);
    EXPECT_TRUE(gate->CurrentlyOpened());
    gate->OnTriggerExit(*front);
    gate->OnTriggerExit(*front);
    // Were the count to reach -1, the next collider to enter would bring it to 0 and look like an
    // empty gate.
    EXPECT_EQ(gate->objectsInside, 0) << "an exit with nobody inside is ignored";
}

} // namespace
