/** @file LevelHandler.h Plays one level of the driving scene, from the starting stop to the gold paid. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/CarController.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "level/AnimatedPerson.h"
#include "level/Difficulty.h"
#include "level/Level.h"
#include "level/Passenger.h"
#include "level/LevelRunObserver.h"
#include "level/PenaltyRewardHandler.h"
#include "level/PlayerVariables.h"
#include "level/Receipt.h"

class ControllsUIHandler;
class DashboardUIHandler;
class LevelCompletePanel;
class ParkingSpotTrigger;
class PlayerCamera;
namespace Traffic {
class TrafficManager;
}
struct RestartEvent;
struct ThroughRedLightEvent;
namespace Bus_UI {
struct PauseEvent;
struct SelectCameraEvent;
struct SucceededSwitchPanelEvent;
} // namespace Bus_UI

// One per driving scene; it lives and dies with the scene. When it starts it makes the player's bus and
// driver and a running copy of the level selected in the game manager, places the bus on the starting stop
// and serves that stop at once. Then it counts the current stop's time down, watches the braking, books
// penalties and rewards, and moves on to the next stop after each boarding; serving the last stop pays the
// gold and saves the progress. The bus, the driver, the passengers and the running copy are its own: a
// restart destroys them and sets the level up again.
//
// Once the gold is paid the level's per-frame work stops (no countdown, no brake watch), and docking,
// boarding and red lights are ignored, so nothing can be booked or paid after the payment. The figures go on
// moving.
//
// A passenger for whom the bus has no seat left stays at its stop, idle, and is not counted or paid for.
class LevelHandler : public engine::Behaviour {
public:
    enum class LevelState {
        None = 0,
        InGame = 1,
        LoadPassengers = 2,
        FinishedLevelPhase = 3,
        FinishedLevel = 4
    };

    LevelHandler() = default;
    LevelHandler(const LevelHandler&) = default;

    // --- Hooks --------------------------------------------------------------------------------------------
    // Registers, in this order: camera selection, panel switches, red lights, restarts, pauses.
    void OnActivated() override;
    void OnDeactivated() override;
    // Sets the level up.
    void OnStart() override;
    // Once per frame: the figures, then the stop's time and the brake watch (nothing while paused).
    void OnFrame() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    // --- Event handlers -----------------------------------------------------------------------------------
    void setCameraPositionEvent(Bus_UI::SelectCameraEvent& e);
    // The passengers panel starts boarding; any other panel ends it and serves the stop.
    void OnPanelSwitch(Bus_UI::SucceededSwitchPanelEvent& e);
    void HandleThroughLightEvent(ThroughRedLightEvent& e);
    void HandleRestartEvent(RestartEvent& e);
    void HandlePauseEvent(Bus_UI::PauseEvent& e);

    // --- Called by the stops ------------------------------------------------------------------------------
    void EnteredBothHitSpots(ParkingSpotTrigger& sender, bool rightDirection);
    void LeftHitSpots(ParkingSpotTrigger& sender);

    // --- For the result screen's button and the bus's damage ----------------------------------------------
    // Continue after a won level: the next level, or after a pack's last level the next pack's level select.
    void GoToNextLevel();
    // Ends the level as won once `remainingLife` drops below 0.
    void CarIsDamaged(float remainingLife, float maxLife);

    // --- The level's life ---------------------------------------------------------------------------------
    void SetUpLevel();
    void DestroyCurrentLevel();
    void ResetVariables();
    // Makes part `timesParked` current, with its waiting passengers.
    void LoadNextLevelPhase();
    void GetAndSetLevelParts();
    void SetCarStartPosition();
    // Serves a stop: its passengers sit down and are counted, the in-time reward is booked (never for the
    // starting stop), and the next part becomes current. False when that was the last stop and the level has
    // ended; only on true may the bus drive on.
    bool SetTimesParked(int newTimesParked);
    virtual void EndCurrentLevelPhase();
    // Ends the level when every stop has been served; true when it did.
    bool CheckIfEndLevelPhase();
    // Every end is a won level; `lost` is not used.
    void EndLevel(bool lost);
    void setCameraPosition(int cameraPositionIndex);
    void UpdateLevelTime();
    // The brake watch with the vehicle controller's reading.
    void UpdateBrake();
    // The brake watch with a given reading (the controller's brakeLevel()) over the frame time.
    void UpdateBrake(float brakeReading);
    void ChangePassengerAmount(int increase);

    // --- The dashboard (each skipped without one) ---------------------------------------------------------
    // The vehicle controller's speed.
    void UpdateKM();
    // The running gold, GoldEarned().
    void UpdateGoldEarned();
    void UpdateLevelTimeText(float timeRemaining);
    void UpdateBusStopText(int busStopsToGo);

    // --- Happiness, penalties and rewards -----------------------------------------------------------------
    // Books one event; negative amounts are penalties.
    void RewardPlayer(float happinessReward, float goldReward, std::string_view popUpText);
    void RecalculateHappinessLevel();
    // The level's gold so far, before the happiness multiplier: bonuses + fares - penalties, truncated.
    int GoldEarned() const;

    // --- Boarding -----------------------------------------------------------------------------------------
    void SetPassengersLevelPart();
    void PlacePassengersLevelPart();
    void MakePassengersSitDown();
    void AddSeatsToPlayers(std::vector<Traffic::AnimatedPerson*> thePassengers);
    void AddSeatsToPlayersWithoutSeat(const std::vector<engine::Handle<Traffic::Passenger>>& thePassengers);

    // --- Queries ------------------------------------------------------------------------------------------
    // The current stop of the running copy, or null.
    Level::LevelPart* CurrentLevelPart() const;
    LevelState CurrentLevelState() const { return currentLevelState; }
    Level* CurrentLevel() const { return currentLevel.Get(); }
    // Whether the open-doors control is offered: docked at the current stop and not yet boarding.
    bool OpenDoorsOffered() const { return openDoorsOffered_; }

    // --- Fields -------------------------------------------------------------------------------------------
    // Stops served so far, the starting stop included; also the index of the current part.
    int timesParked = 0;
    // Gold per boarded passenger.
    int feePerPassenger = 100;
    // Templates the waiting passengers are drawn from (repeats allowed).
    std::vector<engine::Handle<Traffic::Passenger>> allPossiblePassengers;
    // Every figure made for this level, and those of the current stop.
    std::vector<engine::Handle<Traffic::Passenger>> passengersInWorld;
    std::vector<engine::Handle<Traffic::Passenger>> passengersOfThisLevelPart;
    // The running copy of the level.
    engine::Handle<Level> currentLevel;
    bool currentLevelIsLastLevel = false;
    // Index of the current part in the running copy; -5 for none.
    int currentLevelPart = -5;
    // Seconds: every part's time at the start, then counted down with the current part's.
    float totalTimeForLevel = 0.0f;
    std::shared_ptr<const Difficulty> currentDifficulty;
    // Unbounded.
    float currentHappiness = 0.0f;
    // A band of currentDifficulty, or null.
    const Difficulty::HappinessLevel* currentHappinessLevel = nullptr;
    int currentAmountOfPassengers = 0;
    int totalAmountOfPassengersTransported = 0;
    // Gold lost to penalties, as a positive sum, and gold won by rewards.
    float totalPenaltyAmount = 0.0f;
    int totalAmountOfMistakes = 0;
    float totalGoldBonusAmount = 0.0f;
    // Optional, like the dashboard and the result screen.
    engine::Handle<PenaltyRewardHandler> thePenaltyRewardHandler;
    engine::Handle<DashboardUIHandler> theDashboardHandler;
    // The on-screen driving controls and the open-doors button.
    engine::Handle<ControllsUIHandler> theControllsHandler;
    engine::Handle<LevelCompletePanel> theLevelCompletePanel;
    // Found by the name "Camera" at set-up when not given.
    engine::Handle<PlayerCamera> theCamera;
    // The traffic around the bus; may be none.
    engine::Handle<Traffic::TrafficManager> theTrafficManager;
    engine::Handle<engine::CarController> theCarController;
    engine::Handle<PlayerVariables> thePlayerVariables;
    engine::Handle<Traffic::AnimatedPerson> theDriver;
    // The hard-brake accumulator, the value at which a hard brake is booked, and whether one has been booked
    // since the accumulator last emptied.
    float brakeLevel = 0.0f;
    float maxBrakeLevel = 0.7f;
    bool brakePenaltyReceived = false;
    // The selected view point of the bus.
    int cameraPosition = 0;
    LevelState currentLevelState = LevelState::None;
    bool pause = false;
    // Every booking of the run in play, with what was measured; kept after the payment for the win panel.
    Receipt receipt;

    // Borrowed; told of every run's start and end (one for the whole game, or none).
    static void SetRunObserver(LevelRunObserver* observer) { runObserver = observer; }
    // Frames since the run in play began.
    std::int64_t RunFrame() const;

private:
    inline static LevelRunObserver* runObserver = nullptr;
    void BeginRun();
    void EndRun();
    // What the next booking measured, for its receipt line.
    void Measure(ReceiptLine::Kind kind, std::string_view measured);
    std::int64_t runStartFrame_ = 0;
    double runStartSeconds_ = 0.0;
    bool runOpen_ = false;
    ReceiptLine::Kind measuredKind_ = ReceiptLine::Kind::Other;
    std::string measured_;

    void ShowOpenDoorsButton(bool show);
    void PlayDoorClip(const std::shared_ptr<engine::AnimationClip>& clip);
    void StartBoarding();
    void EndBoarding();
    // Whether docking, boarding and bookings can still happen: a level runs and its gold is not paid yet.
    bool LevelRunning() const;
    void CheckDifficulty();

    engine::Handle<engine::GameObject> bus_;
    bool openDoorsOffered_ = false;
};
