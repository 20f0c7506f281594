/** @file BaseParkingGate.cpp */
#include "traffic/BaseParkingGate.h"

#include <algorithm>

#include "engine/runtime/Time.h"

// Swings a gate's bar between two poses by counting down the seconds left, frame by frame. Opening
// or closing sets the target state, then the start and end poses, then the countdown; the frame
// step interpolates and finally snaps the bar. A copy takes over poses and timers but starts with
// its own event.
BaseParkingGate::BaseParkingGate(const BaseParkingGate& other)
    : engine::Behaviour(other), GatesOpenedEvent(), parkingGate(other.parkingGate),
      closedRotation(other.closedRotation), openedRotation(other.openedRotation),
      startRotation(other.startRotation), endRotation(other.endRotation), increment(other.increment),
      currentlyOpened(other.currentlyOpened), timeInSecondsToRotate(other.timeInSecondsToRotate),
      timeInSecondsToStayOpen(other.timeInSecondsToStayOpen), baseTimer(other.baseTimer),
      baseTimerStayOpen(other.baseTimerStayOpen) {}

// The durations must be saved before the fields are cleared to serve as countdowns. A gate set up
// as opened raises its event here.
void BaseParkingGate::OnSetUp() {
    baseTimer = timeInSecondsToRotate;
    baseTimerStayOpen = timeInSecondsToStayOpen;
    timeInSecondsToRotate = 0.0f;
    timeInSecondsToStayOpen = 0.0f;
    Reset(true);
}

void BaseParkingGate::Reset(bool ended) {
    // Equal flags give the opened pose: ended with an opened gate, or not ended with a closing
    // one.
    const bool opened = ended == currentlyOpened;
    if (engine::Transform* bar = parkingGate.Get()) {
        bar->SetLocalEulerAngles(opened ? openedRotation : closedRotation);
    }
    if (ended && currentlyOpened) {
        GatesOpenedEvent.Raise();
    }
}

void BaseParkingGate::SetStartAndEndRotation() {
    startRotation = currentlyOpened ? closedRotation : openedRotation;
    endRotation = currentlyOpened ? openedRotation : closedRotation;
}

void BaseParkingGate::StartRotating() {
    SetStartAndEndRotation();
    increment = endRotation - startRotation;
    const float remaining = std::max(timeInSecondsToRotate, 0.0f);
    // With a base of 1.5 s and 1.0 s left, a reversal gets 0.5 s, and the bar continues from one
    // third open.
    timeInSecondsToRotate = baseTimer - remaining;
}

void BaseParkingGate::Open() {
    currentlyOpened = true;
    StartRotating();
}

void BaseParkingGate::OpenImmediately() {
    currentlyOpened = true;
    SetStartAndEndRotation();
    Reset(true);
}

void BaseParkingGate::Close() {
    currentlyOpened = false;
    StartRotating();
}

void BaseParkingGate::OnFrame() {
    const float delta = engine::Time::Delta();
    if (timeInSecondsToRotate > 0.0f) {
        timeInSecondsToRotate -= delta;
        if (timeInSecondsToRotate <= 0.0f) {
            Reset(true);
        } else if (engine::Transform* bar = parkingGate.Get()) {
            // The fraction is taken over the full time, so a shortened movement starts partway
            // along.
            bar->SetLocalEulerAngles(startRotation + increment * (1.0f - timeInSecondsToRotate / baseTimer));
        }
    }
    if (timeInSecondsToStayOpen > 0.0f) {
        timeInSecondsToStayOpen -= delta;
        // The countdown stays negative afterwards, so this closes the gate once.
        if (timeInSecondsToStayOpen < 0.0f) {
            currentlyOpened = false;
            StartRotating();
        }
    }
}

void BaseParkingGate::VisitHandles(engine::HandleVisitor& visit) {
    engine::Behaviour::VisitHandles(visit);
    visit(parkingGate);
}
