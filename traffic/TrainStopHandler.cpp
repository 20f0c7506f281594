/** @file TrainStopHandler.cpp */
#include "traffic/TrainStopHandler.h"

#include "engine/physics/Collider.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "traffic/TrafficTrain.h"
#include "traffic/TrafficTrainCart.h"

namespace Traffic {

// Takes a crossing through a train's passage. ActivateTrainBehaviours turns the lights red and
// counts the train, OnFrame closes the gates after a delay, and OnTriggerExit counts the train
// out. At a count of zero OnFrame opens the gates after a second delay, and the first gate's event
// then leads to GatesHaveOpened, which releases the lights. A copy takes over the references and
// delays but no passage under way and no event gate, which it finds in its own OnActivated.
TrainStopHandler::TrainStopHandler(const TrainStopHandler& other)
    : engine::Behaviour(other), theTrafficLightHandler(other.theTrafficLightHandler),
      allParkingGates(other.allParkingGates), trainLights(other.trainLights),
      timeBeforeGatesClose(other.timeBeforeGatesClose),
      baseTimeBeforeGatesClose(other.baseTimeBeforeGatesClose),
      timeBeforeGatesOpen(other.timeBeforeGatesOpen), baseTimeBeforeGatesOpen(other.baseTimeBeforeGatesOpen) {
}

// The plain fields are used up as countdowns, so the authored delays are kept in the base fields
// for arming them again.
void TrainStopHandler::OnSetUp() {
    baseTimeBeforeGatesClose = timeBeforeGatesClose;
    baseTimeBeforeGatesOpen = timeBeforeGatesOpen;
}

void TrainStopHandler::OnActivated() {
    if (allParkingGates.empty()) {
        return;
    }
    // Remembered so that OnDeactivated unsubscribes from this same gate even if the list has
    // changed since.
    eventGate = allParkingGates.front();
    if (BaseParkingGate* gate = eventGate.Get()) {
        gate->GatesOpenedEvent.Subscribe(this, [this] { GatesHaveOpened(); });
    }
}

void TrainStopHandler::OnDeactivated() {
    if (BaseParkingGate* gate = eventGate.Get()) {
        gate->GatesOpenedEvent.Unsubscribe(this);
    }
}

void TrainStopHandler::ActivateTrainBehaviours() {
    if (TrafficLightHandler* lights = theTrafficLightHandler.Get()) {
        lights->ForceLightsNotPassable(trainLights.Get());
        lights->PauseCalculateNextTrafficGroups();
    }
    trainComing = true;
    // Counted, not just flagged: with two trains announced, the first one's exit leaves 1 and the
    // gates stay shut.
    ++trainsComing_;
}

void TrainStopHandler::Clear() {
    trainsComing_ = 0;
    trainComing = false;
    gatesClosed = false;
    timeBeforeGatesClose = baseTimeBeforeGatesClose;
    timeBeforeGatesOpen = baseTimeBeforeGatesOpen;
    // Set around the loop because opening a gate can lead into GatesHaveOpened, which would
    // otherwise force the crossing's lights passable.
    clearing_ = true;
    for (const engine::Handle<BaseParkingGate>& handle : allParkingGates) {
        if (BaseParkingGate* gate = handle.Get()) {
            gate->timeInSecondsToRotate = 0.0f;
            gate->timeInSecondsToStayOpen = 0.0f;
            gate->OpenImmediately();
        }
    }
    clearing_ = false;
    if (TrafficLightHandler* lights = theTrafficLightHandler.Get()) {
        lights->UnPauseCalculateNextTrafficGroupsSwitch();
    }
}

void TrainStopHandler::GatesHaveOpened() {
    if (clearing_) {
        return;
    }
    // A train announced while the gates were opening keeps the crossing red.
    if (trainsComing_ > 0) {
        return;
    }
    if (TrafficLightHandler* lights = theTrafficLightHandler.Get()) {
        lights->UnPauseCalculateNextTrafficGroupsSwitch();
        lights->ForceLightsPassable(trainLights.Get());
    }
    timeBeforeGatesOpen = baseTimeBeforeGatesOpen;
}

void TrainStopHandler::EndPassage() {
    // Never below zero: OnFrame waits for exactly 0, so a negative count would keep the gates
    // shut.
    if (trainsComing_ > 0) {
        --trainsComing_;
    }
}

void TrainStopHandler::OnTriggerExit(engine::Collider& other) {
    if (trainsComing_ <= 0) {
        return;
    }
    const engine::GameObject& object = other.GetGameObject();
    const TrafficTrain* train = nullptr;
    const MoveableClass* part = nullptr;
    // A cart is looked for first and the locomotive only when there is none, so `part` is the
    // piece whose collider left. If LastPart is the second cart, the exits of the locomotive and
    // the first cart change nothing.
    if (const TrafficTrainCart* cart = object.GetComponentInParent<TrafficTrainCart>()) {
        train = cart->Train();
        part = cart;
    } else if (const TrafficTrain* locomotive = object.GetComponentInParent<TrafficTrain>()) {
        train = locomotive;
        part = locomotive;
    }
    if (train != nullptr && train->LastPart() == part) {
        EndPassage();
    }
}

void TrainStopHandler::OnFrame() {
    const float delta = engine::Time::Delta();
    if (trainComing && !gatesClosed) {
        // With a delay of 1 and frames of 0.4 seconds the gates close on the third frame; a delay
        // of 0 closes them on the first.
        if (timeBeforeGatesClose > 0.0f) {
            timeBeforeGatesClose -= delta;
        }
        if (timeBeforeGatesClose <= 0.0f) {
            for (const engine::Handle<BaseParkingGate>& handle : allParkingGates) {
                if (BaseParkingGate* gate = handle.Get()) {
                    gate->Close();
                }
            }
            gatesClosed = true;
            timeBeforeGatesOpen = baseTimeBeforeGatesOpen;
        }
    }
    // A train announced during this countdown halts it until the count is back at zero.
    if (gatesClosed && trainsComing_ == 0) {
        if (timeBeforeGatesOpen > 0.0f) {
            timeBeforeGatesOpen -= delta;
        }
        if (timeBeforeGatesOpen <= 0.0f) {
            // Both flags are reset as the gates start to open, so a train announced while they
            // move closes them again after a full close delay.
            trainComing = false;
            gatesClosed = false;
            timeBeforeGatesClose = baseTimeBeforeGatesClose;
            for (const engine::Handle<BaseParkingGate>& handle : allParkingGates) {
                if (BaseParkingGate* gate = handle.Get()) {
                    gate->Open();
                }
            }
        }
    }
}

void TrainStopHandler::VisitHandles(engine::HandleVisitor& visit) {
    engine::Behaviour::VisitHandles(visit);
    visit(theTrafficLightHandler, allParkingGates, trainLights, eventGate);
}

} // namespace Traffic
