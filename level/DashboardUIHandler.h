/** @file DashboardUIHandler.h The in-level read-outs: speed, stop time, passengers, gold, face, brake, stops.
 */
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "level/Difficulty.h"

namespace engine {
class Image;
class Text;
} // namespace engine

// Written to only by the level handler. Every display is optional: a missing one is skipped.
class DashboardUIHandler : public engine::Behaviour {
public:
    DashboardUIHandler() = default;
    DashboardUIHandler(const DashboardUIHandler&) = default;

    // Whole kilometres per hour.
    void UpdateDashBoardKMPerHour(float amountOfKilometers);
    // The last speed given, km/h, for gauges that draw it rather than print it; 0 before any.
    float KmPerHour() const { return kmPerHour_; }
    void UpdatePassengerCounter(int amountOfPassengers);
    // "mm:ss", with a leading "-" and the late colour once the time has run out.
    void UpdateTimeRemainingCounter(float timeRemaining);
    void UpdateHappinessIcon(const Difficulty::HappinessLevel& theHappinessLevel);
    // Places the pointer between brakeStart and brakeEnd; readings beyond the maximum stay at the end.
    void UpdateBrakePointer(float minimumBrake, float maximumBrake, float currentBrake);
    void UpdateGold(int gold);
    void UpdateBusStops(int amountOfBusStopsToGo);

    void VisitHandles(engine::HandleVisitor& visit) override;

    engine::Handle<engine::Text> kmCounter;
    engine::Handle<engine::Text> timeRemainingCounter;
    engine::Color inTimeColor = engine::Color::White;
    engine::Color tooLateColor{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Handle<engine::Text> passengerCounter;
    engine::Handle<engine::Image> happinessIcon;
    engine::Handle<engine::Text> goldEarnedText;
    // Takes the gold's colour; its own text is left alone.
    engine::Handle<engine::Text> goldEarnedDollarText;
    engine::Color positiveGold{1.0f, 0.85f, 0.0f, 1.0f};
    engine::Color negativeGold{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Handle<engine::Image> brakePointer;
    // The pointer's local positions at an empty and at a full gauge.
    engine::Vector3 brakeStart;
    engine::Vector3 brakeEnd;
    engine::Handle<engine::Text> BusStopsToGo;

private:
    float kmPerHour_ = 0.0f;
};
