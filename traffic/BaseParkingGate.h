/** @file BaseParkingGate.h A barrier gate: a bar swinging between a closed and an opened pose over a fixed
 * time. */
#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"
#include "traffic/LocalEvent.h"

// The bar's local Euler angles move linearly between the poses. A movement reversed halfway goes back from
// where the bar is and takes as long as the part already travelled. An opened gate may close by itself after
// a stay-open time.
class BaseParkingGate : public engine::Behaviour {
public:
    // CancelClose's value: no stay-open countdown.
    static constexpr float kNoClose = -5.0f;

    BaseParkingGate() = default;
    BaseParkingGate(const BaseParkingGate& other);

    // Takes the times and snaps the bar to the pose of `currentlyOpened`.
    void OnSetUp() override;
    void OnFrame() override;

    // Snaps the bar: to the pose of `currentlyOpened` when `ended` (an opened gate then reports it), to the
    // other pose when not.
    void Reset(bool ended);
    void SetStartAndEndRotation();
    void StartRotating();
    void Open();
    // Snaps open and reports it.
    void OpenImmediately();
    void Close();
    void CloseAfterSeconds(float seconds) { timeInSecondsToStayOpen = seconds; }
    void CancelClose() { timeInSecondsToStayOpen = kNoClose; }

    // Opened or opening.
    bool CurrentlyOpened() const { return currentlyOpened; }
    // A movement is running.
    bool Moving() const { return timeInSecondsToRotate > 0.0f; }

    void VisitHandles(engine::HandleVisitor& visit) override;

    // Raised when an opening movement ends (and by an immediate opening).
    Traffic::LocalEvent<> GatesOpenedEvent;

    // The moving bar.
    engine::Handle<engine::Transform> parkingGate;
    engine::Vector3 closedRotation;
    engine::Vector3 openedRotation;
    engine::Vector3 startRotation;
    engine::Vector3 endRotation;
    engine::Vector3 increment;
    bool currentlyOpened = false;
    // Before set-up the movement time; afterwards the seconds left of the running movement.
    float timeInSecondsToRotate = 1.5f;
    // Before set-up the stay-open time; afterwards the seconds left before the gate closes by itself (0 or
    // less: none).
    float timeInSecondsToStayOpen = 2.0f;
    float baseTimer = 1.5f;
    float baseTimerStayOpen = 2.0f;
};
