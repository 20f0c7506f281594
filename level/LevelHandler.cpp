/** @file LevelHandler.cpp */
// Sections: hooks and events; set-up and destruction; stops and serving; the end of the level; time and
// brakes; happiness, penalties and rewards; docking and boarding.
#include "level/LevelHandler.h"

#include "audio/AudioManager.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "core/EventSystem.h"
#include "core/PauseEvent.h"
#include "core/RequestSwitchPanelEvent.h"
#include "core/RequestSwitchPopUpEvent.h"
#include "core/RequestSwitchSceneEvent.h"
#include "core/RestartEvent.h"
#include "core/SelectCameraEvent.h"
#include "core/SelectLevelEvent.h"
#include "core/SelectLevelPackEvent.h"
#include "core/SelectTutorialEvent.h"
#include "core/SucceededSwitchPanelEvent.h"
#include "core/ThroughRedLightEvent.h"
#include "core/UtilityFunctions.h"
#include "customization/CustomizationManager.h"
#include "engine/math/Bounds.h"
#include "engine/media/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/World.h"
#include "flow/GameManager.h"
#include "flow/SaveScore.h"
#include "level/ControllsUIHandler.h"
#include "level/DashboardUIHandler.h"
#include "level/DirectionalArrow.h"
#include "level/LevelCompletePanel.h"
#include "level/ParkingSpotTrigger.h"
#include "level/PlayerCamera.h"
#include "missions/MissionManager.h"
#include "services/AnalyticsClient.h"

using Tarnwick::Events::EventSystem;

namespace {

// The page of the tutorial pop-up that explains the stops.
constexpr int kDockingTutorialPage = 3;

// The camera's far clipping distance with high and with low graphics quality.
constexpr float kFarClipHighQuality = 500.0f;
constexpr float kFarClipLowQuality = 125.0f;

// Bookings a run keeps room for (a long run of mistakes books a few dozen), and the room for what one
// booking measured.
constexpr std::size_t kKeptBookings = 64;
constexpr std::size_t kMeasuredRoom = 256;

// The missions of `checkTime` against the level's statistics as they stand.
void CheckMissions(const LevelHandler& level, bool justFinishedLevel, bool justFinishedLevelPack,
                   Mission::CheckTime checkTime) {
    const engine::CarController* car = level.theCarController.Get();
    // During a change of stop this is still the stop just served, because SetTimesParked checks
    // the missions before it loads the next part. Without a bus or a current stop the missions are
    // given 0 for the speed or the remaining time.
    const Level::LevelPart* part = level.CurrentLevelPart();
    MissionManager::Instance().CheckMissionsDuringGameTime(
        justFinishedLevel, justFinishedLevelPack, level.totalAmountOfMistakes,
        level.totalAmountOfPassengersTransported,
        MissionManager::TruncateStatistic(car != nullptr ? car->speed : 0.0f),
        MissionManager::TruncateStatistic(level.totalTimeForLevel),
        MissionManager::TruncateStatistic(part != nullptr ? part->TimeForThisLevelPart : 0.0f),
        MissionManager::TruncateStatistic(level.currentHappiness), checkTime);
}

// Played without a difficulty of its own, a level books nothing and has no bands.
const std::shared_ptr<const Difficulty>& NoDifficulty() {
    // All penalties and rewards of this object are 0, so the booking code can read a difficulty
    // without testing for null while a level is played.
    static const std::shared_ptr<const Difficulty> none = std::make_shared<const Difficulty>();
    return none;
}

} // namespace

// [hooks and events] ------------------------------------------------------------------------------------

void LevelHandler::OnActivated() {
    EventSystem& events = EventSystem::Instance();
    // Each listener added here is taken off in OnDeactivated. The two lists have to stay the same;
    // one left behind would still name this handler after it has gone inactive.
    events.AddListener<Bus_UI::SelectCameraEvent>(this, &LevelHandler::setCameraPositionEvent);
    events.AddListener<Bus_UI::SucceededSwitchPanelEvent>(this, &LevelHandler::OnPanelSwitch);
    events.AddListener<ThroughRedLightEvent>(this, &LevelHandler::HandleThroughLightEvent);
    events.AddListener<RestartEvent>(this, &LevelHandler::HandleRestartEvent);
    events.AddListener<Bus_UI::PauseEvent>(this, &LevelHandler::HandlePauseEvent);
}

void LevelHandler::OnDeactivated() {
    // The driving scene going away (to the menus, or the game closing) ends the run in play.
    EndRun();
    EventSystem& events = EventSystem::Instance();
    events.RemoveListener<Bus_UI::SelectCameraEvent>(this, &LevelHandler::setCameraPositionEvent);
    events.RemoveListener<Bus_UI::SucceededSwitchPanelEvent>(this, &LevelHandler::OnPanelSwitch);
    events.RemoveListener<ThroughRedLightEvent>(this, &LevelHandler::HandleThroughLightEvent);
    events.RemoveListener<RestartEvent>(this, &LevelHandler::HandleRestartEvent);
    events.RemoveListener<Bus_UI::PauseEvent>(this, &LevelHandler::HandlePauseEvent);
}

void LevelHandler::OnStart() {
    SetUpLevel();
}

void LevelHandler::OnFrame() {
    // A pause stops the whole frame: the speed display, the mission checks, the passengers'
    // animation, the stop's countdown and the brake accumulator.
    if (pause) {
        return;
    }
    // Shown with and without a level, and behind the result screen.
    UpdateKM();
    if (!currentLevel) {
        return;
    }
    // Not behind the result screen: the level's missions had their final check when it ended.
    if (LevelRunning()) {
        CheckMissions(*this, false, false, Mission::CheckTime::CheckDuringGameUpdate);
    }
    for (const auto& handle : passengersInWorld) {
        if (Traffic::Passenger* passenger = handle.Get()) {
            passenger->AnimatedPersonUpdate();
        }
    }
    switch (currentLevelState) {
    case LevelState::LoadPassengers:
        // The bus stays frozen however the controller was woken meanwhile (a resume enables it).
        if (engine::CarController* controller = theCarController.Get()) {
            controller->DisableRigidBody();
        }
        break;
    case LevelState::InGame:
        UpdateLevelTime();
        UpdateBrake();
        break;
    case LevelState::None:
    case LevelState::FinishedLevelPhase:
    case LevelState::FinishedLevel:
        break;
    }
}

void LevelHandler::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(allPossiblePassengers, passengersInWorld, passengersOfThisLevelPart, currentLevel,
          thePenaltyRewardHandler, theDashboardHandler, theControllsHandler, theLevelCompletePanel, theCamera,
          theTrafficManager, theCarController, thePlayerVariables, theDriver, bus_);
}

void LevelHandler::setCameraPositionEvent(Bus_UI::SelectCameraEvent& e) {
    const PlayerVariables* variables = thePlayerVariables.Get();
    // Without a bus layout the count is 0, so the range check below refuses every index and the
    // view stays as it is.
    const int count = variables != nullptr ? static_cast<int>(variables->theCameraViewPoints.size()) : 0;
    const int index = UtilityFunctions::CalculateSelectedId(e.index, e.stopAtEnd, 0, count,
                                                            e.addToCurrentSelectedId, cameraPosition);
    if (index >= 0 && index < count) {
        setCameraPosition(index);
    }
}

void LevelHandler::HandlePauseEvent(Bus_UI::PauseEvent& e) {
    // The request is first worked into the pause flag. The bus and the camera are then given the
    // resulting state, so both follow the flag that OnFrame tests.
    UtilityFunctions::SetActivityToBool(e.SetPauseToActivity, pause);
    if (engine::CarController* controller = theCarController.Get()) {
        if (pause) {
            controller->Pause();
        } else {
            controller->ContinueFromPause();
        }
    }
    if (PlayerCamera* camera = theCamera.Get()) {
        camera->SetPause(pause);
    }
}

void LevelHandler::HandleRestartEvent(RestartEvent& /*e*/) {
    // A restart abandons the run: the level stops running before the controls panel comes back, so a
    // boarding still going on ends without serving its stop, and nothing of the run is booked, paid or saved.
    currentLevelState = LevelState::None;
    EndRun();
    Bus_UI::RequestSwitchPanelEvent controls(TypeOfPanel::GAME_SCREEN_CONTROLS, false);
    EventSystem::Instance().Raise(controls);
    // The old level has to go first: the reset at the end of the destruction clears the handles
    // and totals that the set-up then fills for the new run.
    DestroyCurrentLevel();
    SetUpLevel();
}

void LevelHandler::HandleThroughLightEvent(ThroughRedLightEvent& /*e*/) {
    // In free driving no difficulty is set, so the penalties below could not be read; the test for
    // a running level with a current stop keeps that case out.
    if (!LevelRunning() || CurrentLevelPart() == nullptr) {
        return;
    }
    const Traffic::TrafficLight* light = Traffic::TrafficLight::Raising();
    const engine::CarController* car = theCarController.Get();
    char measured[160];
    const auto speed = static_cast<double>(car != nullptr ? car->speed : 0.0f);
    if (light != nullptr) {
        std::snprintf(measured, sizeof measured, "passed \"%s\" at %.0f km/h",
                      light->GetGameObject().Name().c_str(), speed);
    } else {
        std::snprintf(measured, sizeof measured, "passed a red light at %.0f km/h", speed);
    }
    Measure(ReceiptLine::Kind::RedLight, measured);
    // The difficulty stores its penalties as positive numbers, and the sign is turned here. A gold
    // penalty of 50 is passed as -50, which RewardPlayer adds as 50 to the penalty total.
    RewardPlayer(-currentDifficulty->HappinessPenaltyForRidingThroughRedLight(),
                 -static_cast<float>(currentDifficulty->GoldPenaltyForRidingThroughRedLight()), "Red Light!");
}

// [set-up and destruction] -------------------------------------------------------------------------------

void LevelHandler::BeginRun() {
    // A booking in play writes into room kept here, not into memory asked for in the middle of a frame.
    receipt.Prepare(kKeptBookings);
    measured_.reserve(kMeasuredRoom);
    runStartFrame_ = engine::Time::FrameCount();
    runStartSeconds_ = engine::Time::State().sinceStart;
    // Set before the observer is called, so the run already counts as open while the observer
    // looks at it. EndRun closes it again.
    runOpen_ = true;
    if (runObserver != nullptr) {
        runObserver->OnRunStart(*this);
    }
}

void LevelHandler::EndRun() {
    // The end of a level, a restart and the deactivation all call this. The flag lets only the
    // first call of a run reach the observer: a restart from the win screen finds the run already
    // closed and reports nothing.
    if (!runOpen_) {
        return;
    }
    runOpen_ = false;
    if (runObserver != nullptr) {
        runObserver->OnRunEnd(*this);
    }
}

std::int64_t LevelHandler::RunFrame() const {
    // Counted from the start of the run, not of the program: a run begun at frame 1200 gives 300
    // for a booking made at frame 1500.
    return engine::Time::FrameCount() - runStartFrame_;
}

void LevelHandler::Measure(ReceiptLine::Kind kind, std::string_view measured) {
    // Held only until the next RewardPlayer call, which copies kind and text into its receipt line
    // and then clears them. Call this directly before the booking it describes, or the text lands
    // on another line.
    measuredKind_ = kind;
    measured_.assign(measured);
}

void LevelHandler::SetUpLevel() {
    // Before anything of the run is drawn at random: a recorder seeds the generator for the run here.
    BeginRun();
    CarCustomization* car = CustomizationManager::Instance().CurrentCar();
    // Without a usable bus the set-up stops before the level is copied, so OnFrame gets no further
    // than the speed display.
    if (car == nullptr) {
        engine::Log::Error("No Car Controller is selected", this);
        return;
    }
    engine::GameObject* bus = car->QuickInstantiateCar();
    engine::CarController* controller = bus != nullptr ? bus->GetComponent<engine::CarController>() : nullptr;
    if (controller == nullptr) {
        // The bus's own error line has been written.
        if (bus != nullptr) {
            engine::DestroyImmediate(bus);
        }
        return;
    }
    // Stored only once the bus is known to have a controller. DestroyCurrentLevel finds the bus
    // through this handle, which is why a bus refused above had to be destroyed on the spot.
    bus_ = bus;
    theCarController = controller;
    if (Traffic::TrafficManager* traffic = theTrafficManager.Get()) {
        traffic->SetPlayerCar(&bus->GetTransform());
    }
    if (const ControllsUIHandler* controls = theControllsHandler.Get()) {
        controls->SetGuiControllsForCar(*controller);
    }
    controller->Initialize();
    if (pause) {
        // Set up behind the loading screen: the new bus waits for the resume like the one it replaces.
        controller->Pause();
    }

    thePlayerVariables = UtilityFunctions::GetSafeComponent<PlayerVariables>(bus);
    cameraPosition = 0;
    // The search happens only while no camera is held. ResetVariables leaves the camera alone, so
    // a restart goes on with the one already found.
    if (!theCamera) {
        engine::Log::Info("No Camera Assigned, trying to find one.", this);
        engine::GameObject* found = engine::World::Current().Find("Camera");
        theCamera = found != nullptr ? found->GetComponent<PlayerCamera>() : nullptr;
    }
    if (PlayerCamera* camera = theCamera.Get()) {
        // Every set-up makes a new bus, so the camera's hold on the body of the previous one has
        // to be replaced here.
        camera->playerRigid = controller->rigid;
        if (engine::Camera* lens = camera->GetGameObject().GetComponent<engine::Camera>()) {
            lens->SetFarClip(SaveScore::Instance().QualityHigh() ? kFarClipHighQuality : kFarClipLowQuality);
        }
    }
    // Needs thePlayerVariables set above, because the view points belong to the bus. If the bus
    // has none, the call returns without touching the camera.
    setCameraPosition(cameraPosition);
    ShowOpenDoorsButton(false);

    if (DriverCustomization* driver = CustomizationManager::Instance().CurrentDriver()) {
        engine::GameObject* figure = driver->InstantiateDriver();
        theDriver = figure != nullptr ? figure->GetComponent<Traffic::AnimatedPerson>() : nullptr;
        if (Traffic::AnimatedPerson* person = theDriver.Get()) {
            if (const PlayerVariables* variables = thePlayerVariables.Get()) {
                // The seat is assigned before the driver is told to sit down, so that SitDown
                // already has a place to use.
                person->SetMySeat(&variables->placeForDriverToSit);
            }
            person->SitDown(false);
        } else if (figure != nullptr) {
            // theDriver is the handler's only hold on the figure. One without an AnimatedPerson
            // could not be found again by DestroyCurrentLevel, so it is removed at once.
            engine::DestroyImmediate(figure);
        }
    }

    GameManager& gameManager = GameManager::Instance();
    if (Level* levelTemplate = gameManager.CurrentLevel()) {
        totalTimeForLevel = 0.0f;
        currentLevelIsLastLevel = gameManager.LevelIsLastLevel(levelTemplate);
        // The countdown runs on this copy. The template keeps the full times, which
        // UpdateLevelTime reads for its receipt text, and it receives the score and the unlocking
        // when the level ends.
        engine::GameObject* copy = engine::Instantiate(levelTemplate->GetGameObject());
        currentLevel = copy->GetComponent<Level>();
        Level& level = *currentLevel.Get();
        if (feePerPassenger < 0) {
            engine::Log::Error("The fare per passenger is negative (" + std::to_string(feePerPassenger) +
                                   "); passengers ride for free",
                               this);
            // Corrected on the handler itself, so the running gold, the final payment and the
            // receipt all use a fare of 0 and the error is not logged again at the next set-up.
            feePerPassenger = 0;
        }
        currentDifficulty = level.MyDifficulty;
        if (currentDifficulty == nullptr) {
            engine::Log::Error(
                "The level \"" + levelTemplate->Name() +
                    "\" has no difficulty; it is played without penalties, rewards or happiness bands",
                this);
            currentDifficulty = NoDifficulty();
        }
        CheckDifficulty();
        // Has to come before the band is worked out from it. DestroyCurrentLevel clears the band,
        // so after a restart the first one reached counts as a change and its icon is shown.
        currentHappiness = currentDifficulty->StartingHappiness();
        RecalculateHappinessLevel();
        for (Level::LevelPart& part : level.theLevelParts) {
            if (ParkingSpotTrigger* stop = part.TheParkingSpot.Get()) {
                // All stops are linked here, those not yet active included, since a stop reports
                // its docking to this handler and is switched on only when its turn comes.
                stop->theLevelManager = this;
                stop->theCar = &bus->GetTransform();
            }
            // The starting stop's time is part of the sum: parts of 0, 60 and 45 seconds give 105.
            totalTimeForLevel += part.TimeForThisLevelPart;
        }
        if (level.theLevelParts.empty()) {
            engine::Log::Error(
                "The level \"" + levelTemplate->Name() + "\" has no stops; the bus is driven freely", this);
        }
        // With timesParked at 0 this prepares the starting stop: it becomes the active one and its
        // passengers are created. SetCarStartPosition then serves it at once, which seats those
        // passengers and loads the first stop to be driven to.
        LoadNextLevelPhase();
    } else {
        // Free driving: no stops, no time, no penalties.
        ChangePassengerAmount(0);
        UpdateLevelTimeText(0.0f);
        UpdateBusStopText(0);
        if (PlayerVariables* variables = thePlayerVariables.Get()) {
            if (DirectionalArrow* arrow = variables->theDirectionalArrow.Get()) {
                arrow->SetTarget(nullptr);
            }
        }
    }
    // Must follow the first LoadNextLevelPhase, because it counts the starting stop as served and
    // needs that stop's passengers to exist. In free driving it returns without doing anything.
    SetCarStartPosition();
    // A level of one stop has already ended.
    if (currentLevelState != LevelState::FinishedLevel) {
        currentLevelState = LevelState::InGame;
    }
}

void LevelHandler::CheckDifficulty() {
    const auto& bands = currentDifficulty->HappinessLevels();
    if (bands.empty()) {
        engine::Log::Error(
            "The level's difficulty has no happiness bands; the fares are paid without a multiplier", this);
        return;
    }
    for (std::size_t i = 1; i < bands.size(); ++i) {
        // The check only writes to the log; play goes on either way. Borders of 80, 50, 60 are
        // reported at the third band, as 60 is above 50. Equal borders pass, and one bad pair is
        // enough to stop looking.
        if (bands[i].HappinessBorder() > bands[i - 1].HappinessBorder()) {
            engine::Log::Error("The level's happiness bands are not ordered from the highest border to the "
                               "lowest; the highest band the happiness reaches is taken",
                               this);
            return;
        }
    }
}

void LevelHandler::DestroyCurrentLevel() {
    // The pause the level had comes back afterwards: a restart behind the loading screen stays paused until
    // the player's tap, so no stop time runs out on a screen that shows the game still.
    const bool pausedBefore = pause;
    // Keeps OnFrame from working on a level that is half gone.
    pause = true;
    engine::World& world = engine::World::Current();
    if (Level* level = currentLevel.Get()) {
        world.DestroyImmediate(&level->GetGameObject());
    }
    if (engine::GameObject* bus = bus_.Get()) {
        world.DestroyImmediate(bus);
    }
    for (auto it = passengersInWorld.rbegin(); it != passengersInWorld.rend(); ++it) {
        // Seated figures went with the bus.
        if (Traffic::Passenger* passenger = it->Get()) {
            world.DestroyImmediate(&passenger->GetGameObject());
        }
    }
    // The handle is tested because a driver seated on the bus may already have gone with it.
    if (Traffic::AnimatedPerson* driver = theDriver.Get()) {
        world.DestroyImmediate(&driver->GetGameObject());
    }
    // Comes after the destruction, since it clears the very handles by which the objects were
    // found.
    ResetVariables();
    pause = pausedBefore;
}

void LevelHandler::ResetVariables() {
    passengersInWorld.clear();
    passengersOfThisLevelPart.clear();
    currentLevel = nullptr;
    // Any index below 0 would do: GetLevelPart returns null for it, so everything that asks for
    // the current stop finds none.
    currentLevelPart = -5;
    currentDifficulty = nullptr;
    thePlayerVariables = nullptr;
    theCarController = nullptr;
    theDriver = nullptr;
    bus_ = nullptr;
    // A plain pointer into the difficulty's list of bands. It has to be dropped together with the
    // difficulty, which owns the list, or it could outlive what it points to.
    currentHappinessLevel = nullptr;
    currentHappiness = 0.0f;
    timesParked = 0;
    currentAmountOfPassengers = 0;
    totalAmountOfPassengersTransported = 0;
    totalPenaltyAmount = 0.0f;
    totalAmountOfMistakes = 0;
    totalGoldBonusAmount = 0.0f;
    brakeLevel = 0.0f;
    brakePenaltyReceived = false;
    ShowOpenDoorsButton(false);
    // The set-up enters InGame again; until then nothing of the old level may run.
    currentLevelState = LevelState::None;
    if (PenaltyRewardHandler* popUp = thePenaltyRewardHandler.Get()) {
        popUp->Reset();
    }
}

// [stops and serving] ------------------------------------------------------------------------------------

Level::LevelPart* LevelHandler::CurrentLevelPart() const {
    Level* level = currentLevel.Get();
    // Null in free driving, after a reset and in a level without stops, so callers test the result
    // before they use it.
    return level != nullptr ? level->GetLevelPart(currentLevelPart) : nullptr;
}

void LevelHandler::LoadNextLevelPhase() {
    // The order matters: the first call picks the current part, the second creates the passengers
    // that this part asks for, and the third places the figures just created.
    GetAndSetLevelParts();
    SetPassengersLevelPart();
    PlacePassengersLevelPart();
    const Level::LevelPart* part = CurrentLevelPart();
    PlayerVariables* variables = thePlayerVariables.Get();
    DirectionalArrow* arrow = variables != nullptr ? variables->theDirectionalArrow.Get() : nullptr;
    if (arrow != nullptr && part != nullptr) {
        ParkingSpotTrigger* stop = part->TheParkingSpot.Get();
        // A stop without a parking spot passes null, which turns the arrow off.
        arrow->SetTarget(stop != nullptr ? &stop->GetTransform() : nullptr);
    }
    if (const Level* level = currentLevel.Get()) {
        // The stop now being driven to is included: with 4 stops and only the starting one served,
        // the display shows 3.
        UpdateBusStopText(static_cast<int>(level->theLevelParts.size()) - timesParked);
    }
}

void LevelHandler::GetAndSetLevelParts() {
    Level* level = currentLevel.Get();
    if (level == nullptr) {
        return;
    }
    const int count = static_cast<int>(level->theLevelParts.size());
    for (int i = 0; i < count; ++i) {
        Level::LevelPart& part = level->theLevelParts[static_cast<std::size_t>(i)];
        if (i == timesParked) {
            currentLevelPart = i;
        }
        if (ParkingSpotTrigger* stop = part.TheParkingSpot.Get()) {
            // Runs for every stop, not just the current one, so that exactly the stop whose index
            // equals timesParked is active and the one served before is switched off.
            UtilityFunctions::ChangeActiveState(&stop->GetGameObject(), i == timesParked);
        }
    }
}

void LevelHandler::SetCarStartPosition() {
    Level* level = currentLevel.Get();
    if (level == nullptr || level->theLevelParts.empty()) {
        return;
    }
    if (ParkingSpotTrigger* start = level->theLevelParts.front().TheParkingSpot.Get()) {
        if (engine::GameObject* bus = bus_.Get()) {
            const engine::Transform& pose = start->GetTransform();
            // The bus is put on the stop before the stop counts as served. The error case below
            // counts it as well, so the level moves on to part 1 in both.
            bus->GetTransform().SetPositionAndRotation(pose.Position(), pose.Rotation());
        }
    } else {
        // Unserved, the starting stop would hold the level at part 0 for good.
        engine::Log::Error("The level's starting stop has no parking spot; the bus starts where it was made",
                           this);
    }
    (void)SetTimesParked(timesParked + 1);
}

bool LevelHandler::SetTimesParked(int newTimesParked) {
    // The count goes up first, while currentLevelPart still names the stop just served;
    // EndCurrentLevelPhase relies on both. The result is false when that was the last stop and the
    // level has ended, which tells EndBoarding not to wake the bus.
    timesParked = newTimesParked;
    EndCurrentLevelPhase();
    if (CheckIfEndLevelPhase()) {
        return false;
    }
    // Done before the next part is loaded, so the missions see the time left at the stop just
    // served and not the full time of the next one.
    CheckMissions(*this, false, false, Mission::CheckTime::CheckAtEndOfLevelPart);
    LoadNextLevelPhase();
    return true;
}

void LevelHandler::EndCurrentLevelPhase() {
    // Comes first so that the passengers of this stop are already counted when EndLevel works out
    // the fares after the last stop.
    MakePassengersSitDown();
    const Level::LevelPart* part = CurrentLevelPart();
    // The count has already been raised: it is 1 for the starting stop, which is not driven to and
    // so is neither late nor in time, and 2 for the first stop that is.
    if (timesParked >= 2 && part != nullptr && part->TimeForThisLevelPart < 0.0f) {
        // The out-of-time line of this stop says how late the bus came in the end.
        for (auto it = receipt.lines.rbegin(); it != receipt.lines.rend(); ++it) {
            // The search runs from the newest line back, so with several late stops the text goes
            // to the latest one. A remaining time of -3.2 adds "; arrived 3.2 s late".
            if (it->kind == ReceiptLine::Kind::OutOfTime) {
                char late[64];
                std::snprintf(late, sizeof late, "; arrived %.1f s late",
                              static_cast<double>(-part->TimeForThisLevelPart));
                it->measured += late;
                break;
            }
        }
    }
    // Exactly 0 seconds left still counts as in time. UpdateLevelTime draws the line at the same
    // place, so a stop books either the late penalty or this reward, not both.
    if (timesParked >= 2 && part != nullptr && part->TimeForThisLevelPart >= 0.0f) {
        const ParkingSpotTrigger* stop = part->TheParkingSpot.Get();
        char measured[200];
        std::snprintf(measured, sizeof measured, "reached \"%s\" %.1f s early",
                      stop != nullptr ? stop->GetGameObject().Name().c_str() : "the stop",
                      static_cast<double>(part->TimeForThisLevelPart));
        Measure(ReceiptLine::Kind::InTime, measured);
        RewardPlayer(currentDifficulty->HappinessRewardForArrivingInTime(),
                     static_cast<float>(currentDifficulty->GoldRewardForArrivingInTime()),
                     "Arrived in time!");
    }
}

bool LevelHandler::CheckIfEndLevelPhase() {
    const Level* level = currentLevel.Get();
    // With 4 stops the level ends when the count reaches 4, that is, once part 3 has been served.
    if (level == nullptr || timesParked < static_cast<int>(level->theLevelParts.size())) {
        return false;
    }
    EndLevel(false);
    return true;
}

// [the end of the level] ---------------------------------------------------------------------------------

void LevelHandler::EndLevel(bool /*lost*/) {
    // The missions are checked while the level still has its final statistics and before
    // ResetMissionsCompletion below. For the last level of a pack the pack check runs first, then
    // the check that every level gets.
    if (currentLevelIsLastLevel) {
        CheckMissions(*this, true, true, Mission::CheckTime::CheckAtEndOfLevelPack);
    }
    CheckMissions(*this, true, currentLevelIsLastLevel, Mission::CheckTime::CheckAtEndOfLevel);
    // Set before the win panel is requested, so that OnPanelSwitch sees a level no longer running
    // and does not take the switch for the end of a boarding. It also stops the countdown and the
    // brake reading.
    currentLevelState = LevelState::FinishedLevel;
    AudioManager::Instance().PlayLevelCompleteSound();
    if (engine::CarController* controller = theCarController.Get()) {
        if (engine::RigidBody* body = controller->rigid.Get()) {
            // A kinematic body is not moved by forces or collisions, so the bus stays put behind
            // the win screen.
            body->SetKinematic(true);
        }
    }

    float multiplier = 1.0f;
    if (currentHappinessLevel != nullptr) {
        // Without a band the fares are paid at 1. The warning below is kept for difficulties that
        // do have bands, because CheckDifficulty has already reported an empty list.
        multiplier = currentHappinessLevel->HappinessMultiplier();
    } else if (!currentDifficulty->HappinessLevels().empty()) {
        engine::Log::Warning("No happiness band holds a happiness of " + std::to_string(currentHappiness) +
                                 "; the fares are paid without a multiplier",
                             this);
    }
    const float fares =
        static_cast<float>(totalAmountOfPassengersTransported) * static_cast<float>(feePerPassenger);
    // The multiplier touches the fares only. 12 passengers at 10 gold with a multiplier of 1.25,
    // 40 in penalties and 25 in bonuses make 120 * 1.25 - 40 + 25 = 135.
    int totalGold = Receipt::TruncatedGold(fares * multiplier - totalPenaltyAmount + totalGoldBonusAmount);
    // A run that cost more than it earned pays nothing, but takes nothing from the player's
    // balance either.
    totalGold = std::max(totalGold, 0);

    GameManager& gameManager = GameManager::Instance();
    SaveScore& saveScore = SaveScore::Instance();
    const std::string packIndex = std::to_string(gameManager.CurrentLevelPackIndex());
    if (Level* levelTemplate = gameManager.CurrentLevel()) {
        bool saveDue = false;
        // The score is the best payout so far, so a weaker repeat leaves it alone and needs no
        // save of its own.
        if (totalGold > levelTemplate->Score) {
            levelTemplate->Score = totalGold;
            saveDue = true;
        }
        if (!currentLevelIsLastLevel) {
            Level* next = gameManager.GetNextLevel(1);
            if (next != nullptr && !next->Unlocked) {
                next->Unlocked = true;
                saveDue = true;
            }
        } else if (!levelTemplate->Completed) {
            AnalyticsClient::Current().SendEvent("Level Pack", "Level Pack " + packIndex,
                                                 "Finished Level Pack " + packIndex, 0);
            engine::Log::Info("Finished Level Pack " + packIndex, this);
        }
        if (!levelTemplate->Completed) {
            levelTemplate->Completed = true;
            AnalyticsClient::Current().SendEvent(
                "Level Pack", "Level Pack " + packIndex,
                "Finished Level " + std::to_string(gameManager.CurrentLevelIndex()), 0);
            // A first completion is saved in any case. Later runs are saved only when a better
            // score or a newly unlocked level has changed something.
            saveScore.SaveLevelData();
        } else if (saveDue) {
            saveScore.SaveLevelData();
        }
    }
    receipt.finished = true;
    receipt.passengers = totalAmountOfPassengersTransported;
    receipt.fare = feePerPassenger;
    receipt.multiplier = multiplier;
    receipt.goldPaid = totalGold;
    if (const engine::CarController* controller = theCarController.Get()) {
        receipt.assistOn = controller->AssistedSteps() > 0;
    }
    // Added in 64 bits and capped at the int limit: a full balance plus 135 would overflow an int,
    // and the cap keeps it at the maximum.
    const std::int64_t money = std::int64_t{saveScore.Money()} + totalGold;
    saveScore.SetMoney(static_cast<int>(std::min<std::int64_t>(money, std::numeric_limits<int>::max())));

    Bus_UI::RequestSwitchPanelEvent win(TypeOfPanel::GAME_SCREEN_WIN, false);
    EventSystem::Instance().Raise(win);
    if (LevelCompletePanel* panel = theLevelCompletePanel.Get()) {
        // The fares are shown before the multiplier and the driving amount as bonus minus penalty.
        // In the example above the panel gets 120, 1.25, -15 and a total of 135.
        panel->SetLevelCompleteScreen(
            totalAmountOfPassengersTransported, Receipt::TruncatedGold(fares), multiplier,
            Receipt::TruncatedGold(totalGoldBonusAmount - totalPenaltyAmount), totalGold);
    }
    // A mission failed in this level is tried again in the next.
    MissionManager::Instance().ResetMissionsCompletion();
    // Comes last so that the observer finds the receipt filled in and the gold already paid.
    EndRun();
}

void LevelHandler::GoToNextLevel() {
    EventSystem& events = EventSystem::Instance();
    if (currentLevelIsLastLevel) {
        SelectLevelPackEvent nextPack(false, 1, true, false);
        events.Raise(nextPack);
        // Set before the scene switch is requested, so that the menu can open on the level
        // selection.
        GameManager::Instance().SetForcedStartingPanel(TypeOfPanel::LEVEL_SELECT);
        Bus_UI::RequestSwitchSceneEvent menu(TypeOfScene::MAIN_MENU);
        events.Raise(menu);
        return;
    }
    SelectLevelEvent nextLevel(1, true, true, TypeOfScene::GAME, TypeOfPanel::NONE);
    events.Raise(nextLevel);
}

void LevelHandler::CarIsDamaged(float remainingLife, float /*maxLife*/) {
    // Only a value below 0 ends the level; at exactly 0 the run goes on. The ending is the same
    // one as after the last stop, payment included. The second test keeps further damage from
    // ending a level twice.
    if (remainingLife < 0.0f && LevelRunning()) {
        EndLevel(false);
    }
}

bool LevelHandler::LevelRunning() const {
    // Free driving also has the state InGame, so the state alone would not do: a level has to
    // exist as well. Boarding counts as running.
    return currentLevel.IsValid() && currentLevelState != LevelState::None &&
           currentLevelState != LevelState::FinishedLevel;
}

void LevelHandler::setCameraPosition(int cameraPositionIndex) {
    const PlayerVariables* variables = thePlayerVariables.Get();
    // A refused index changes neither the camera nor cameraPosition, which therefore goes on
    // naming the last view that was applied.
    if (variables == nullptr || cameraPositionIndex < 0 ||
        cameraPositionIndex >= static_cast<int>(variables->theCameraViewPoints.size())) {
        return;
    }
    const PlayerVariables::CameraViewPoint& view =
        variables->theCameraViewPoints[static_cast<std::size_t>(cameraPositionIndex)];
    if (PlayerCamera* camera = theCamera.Get()) {
        camera->ChangeCameraViewPoint(view);
    }
    if (DirectionalArrow* arrow = variables->theDirectionalArrow.Get()) {
        if (view.ShowArrow) {
            arrow->TurnOn();
        } else {
            arrow->TurnOff();
        }
        // Without a point the arrow stays where it is, on the bus, so that it goes with the bus. Its local
        // rotation is kept: that is the model's rest turn, which the arrow takes at its start.
        if (engine::Transform* point = view.ToLookAtPoint.Get()) {
            arrow->GetTransform().SetParent(point, false);
            // Set after the parent, because the offset is measured from the point the arrow now
            // hangs on.
            arrow->GetTransform().SetLocalPosition(view.ArrowOffset);
        }
    }
    // Remembered for EndBoarding, which leaves the view of the door and returns to this one.
    cameraPosition = cameraPositionIndex;
}

// [time and brakes] --------------------------------------------------------------------------------------

void LevelHandler::UpdateLevelTime() {
    Level::LevelPart* part = CurrentLevelPart();
    // An open pop-up stops the clock, so reading it costs the player no time.
    if (part == nullptr || SaveScore::Instance().ThePopUpState() != SaveScore::PopUpState::NoPopUp) {
        return;
    }
    const float delta = engine::Time::Delta();
    // Taken before the subtraction, so the penalty is booked only in the frame that crosses zero.
    // With 0.01 s left and a frame of 0.02 s the time becomes -0.01 and the penalty falls due; in
    // the next frame this is already false.
    const bool hadTime = part->TimeForThisLevelPart >= 0.0f;
    part->TimeForThisLevelPart -= delta;
    totalTimeForLevel -= delta;
    UpdateLevelTimeText(part->TimeForThisLevelPart);
    if (hadTime && part->TimeForThisLevelPart < 0.0f) {
        // The allowed seconds come from the template, since the value on the running copy has been
        // counted down to below zero by now.
        const Level* levelTemplate = GameManager::Instance().CurrentLevel();
        const Level::LevelPart* allowed =
            levelTemplate != nullptr && currentLevelPart >= 0 &&
                    currentLevelPart < static_cast<int>(levelTemplate->theLevelParts.size())
                ? &levelTemplate->theLevelParts[static_cast<std::size_t>(currentLevelPart)]
                : nullptr;
        const ParkingSpotTrigger* stop = part->TheParkingSpot.Get();
        char measured[200];
        std::snprintf(measured, sizeof measured, "the %.0f s allowed for the way to \"%s\" ran out",
                      static_cast<double>(allowed != nullptr ? allowed->TimeForThisLevelPart : 0.0f),
                      stop != nullptr ? stop->GetGameObject().Name().c_str() : "the stop");
        Measure(ReceiptLine::Kind::OutOfTime, measured);
        RewardPlayer(-currentDifficulty->HappinessPenaltyForArrivingTooLate(),
                     -static_cast<float>(currentDifficulty->GoldPenaltyForArrivingTooLate()), "Out of time!");
    }
}

void LevelHandler::UpdateBrake() {
    if (const engine::CarController* controller = theCarController.Get()) {
        UpdateBrake(controller->brakeLevel());
    }
}

void LevelHandler::UpdateBrake(float brakeReading) {
    // Light braking only drains the accumulator, and so does the frozen bus (a reading of 100).
    if (brakeReading > 0.3f && brakeReading < 2.0f) {
        // Hard braking adds up strength times time: a reading of 0.5 held for 2 seconds adds 1.0.
        // Any reading outside the range takes off 1 per second instead. Both limits are exclusive,
        // so 0.3 itself already drains.
        brakeLevel += brakeReading * engine::Time::Delta();
    } else {
        brakeLevel -= engine::Time::Delta();
        if (brakeLevel <= 0.0f) {
            brakeLevel = 0.0f;
            brakePenaltyReceived = false;
        }
    }
    // One long brake costs one penalty. The flag is cleared only when the accumulator has drained
    // to 0, so easing off for a moment and braking again does not book a second one. The level has
    // no upper cap here, so a longer brake also takes longer to drain.
    if (brakeLevel >= maxBrakeLevel && !brakePenaltyReceived && currentDifficulty != nullptr) {
        brakePenaltyReceived = true;
        const engine::CarController* car = theCarController.Get();
        char measured[200];
        std::snprintf(
            measured, sizeof measured,
            "brake at %.0f%% of full, %.0f km/h; hard braking added up to %.2f (a hard brake from %.2f)",
            static_cast<double>(brakeReading * 100.0f),
            static_cast<double>(car != nullptr ? car->speed : 0.0f), static_cast<double>(brakeLevel),
            static_cast<double>(maxBrakeLevel));
        Measure(ReceiptLine::Kind::HardBrake, measured);
        RewardPlayer(-currentDifficulty->HappinessPenaltyForHardBreak(),
                     -static_cast<float>(currentDifficulty->GoldPenaltyForHardBreak()), "Hard Brake!");
    }
    if (DashboardUIHandler* dashboard = theDashboardHandler.Get()) {
        // The gauge shows the accumulated hard braking, not the pedal: its end is the point where
        // the penalty falls due.
        dashboard->UpdateBrakePointer(0.0f, maxBrakeLevel, brakeLevel);
    }
}

// [happiness, penalties and rewards] ---------------------------------------------------------------------

void LevelHandler::RewardPlayer(float happinessReward, float goldReward, std::string_view popUpText) {
    // The sign of the gold decides what counts as a mistake. A gold penalty of 0 arrives as -0.0,
    // which is not below zero, so it raises no mistake count, though it still gets a receipt line
    // and a pop-up. The total is kept positive and subtracted later.
    if (goldReward < 0.0f) {
        ++totalAmountOfMistakes;
        totalPenaltyAmount += -goldReward;
    } else {
        totalGoldBonusAmount += goldReward;
    }
    if (happinessReward < 0.0f) {
        AudioManager::Instance().PlayAudienceScreamSound();
    }
    currentHappiness += happinessReward;
    ReceiptLine& line = receipt.NewLine();
    // Kind and text come from the Measure call made just before. Clearing them below means that a
    // booking without such a call is filed as Other with an empty text.
    line.kind = measuredKind_;
    line.frame = RunFrame();
    line.seconds = static_cast<float>(engine::Time::State().sinceStart - runStartSeconds_);
    line.gold = goldReward;
    line.happiness = happinessReward;
    line.what.assign(popUpText);
    // Copied, not moved, so that measured_ keeps the room BeginRun reserved for it.
    line.measured.assign(measured_);
    measured_.clear();
    measuredKind_ = ReceiptLine::Kind::Other;
    if (PenaltyRewardHandler* popUp = thePenaltyRewardHandler.Get()) {
        popUp->ShowPopUpText(popUpText, Receipt::TruncatedGold(goldReward));
    }
    UpdateGoldEarned();
    // Has to follow the change of happiness above, because the band and its icon are chosen from
    // the new value.
    RecalculateHappinessLevel();
}

void LevelHandler::RecalculateHappinessLevel() {
    if (currentDifficulty == nullptr) {
        return;
    }
    // The highest band the happiness reaches: with the bands in their order (highest border first) that is
    // the first one reached, and bands out of order cannot hide a higher one.
    const Difficulty::HappinessLevel* reached = nullptr;
    for (const Difficulty::HappinessLevel& band : currentDifficulty->HappinessLevels()) {
        // Reaching a border exactly is enough. With borders of 80, 50 and 0, a happiness of 65
        // takes the band at 50, and a happiness of 80 takes the one at 80.
        if (band.HappinessBorder() <= currentHappiness &&
            (reached == nullptr || band.HappinessBorder() > reached->HappinessBorder())) {
            reached = &band;
        }
    }
    // When no band is reached, the last one stays in force with its icon and its multiplier. The
    // icon is only redrawn when the band really changes.
    if (reached != nullptr && reached != currentHappinessLevel) {
        currentHappinessLevel = reached;
        if (DashboardUIHandler* dashboard = theDashboardHandler.Get()) {
            dashboard->UpdateHappinessIcon(*reached);
        }
    }
}

int LevelHandler::GoldEarned() const {
    // The running figure leaves out the happiness multiplier and may be negative, unlike the
    // payout in EndLevel. 12 passengers at 10 gold, 25 in bonuses and 40 in penalties show 105
    // here, while a multiplier of 1.25 pays 135 at the end.
    return Receipt::TruncatedGold(
        totalGoldBonusAmount +
        (static_cast<float>(totalAmountOfPassengersTransported) * static_cast<float>(feePerPassenger) -
         totalPenaltyAmount));
}

void LevelHandler::ChangePassengerAmount(int increase) {
    // The transported total, on which the fares are based, only grows; a negative change would
    // lower just the number on board. A change of 0 still refreshes the display.
    if (increase > 0) {
        totalAmountOfPassengersTransported += increase;
    }
    currentAmountOfPassengers += increase;
    if (DashboardUIHandler* dashboard = theDashboardHandler.Get()) {
        dashboard->UpdatePassengerCounter(currentAmountOfPassengers);
    }
    // The fares are part of the running gold.
    UpdateGoldEarned();
}

void LevelHandler::UpdateKM() {
    DashboardUIHandler* dashboard = theDashboardHandler.Get();
    const engine::CarController* controller = theCarController.Get();
    if (dashboard != nullptr && controller != nullptr) {
        dashboard->UpdateDashBoardKMPerHour(controller->speed);
    }
}

void LevelHandler::UpdateGoldEarned() {
    if (DashboardUIHandler* dashboard = theDashboardHandler.Get()) {
        dashboard->UpdateGold(GoldEarned());
    }
}

void LevelHandler::UpdateLevelTimeText(float timeRemaining) {
    if (DashboardUIHandler* dashboard = theDashboardHandler.Get()) {
        dashboard->UpdateTimeRemainingCounter(timeRemaining);
    }
}

void LevelHandler::UpdateBusStopText(int busStopsToGo) {
    if (DashboardUIHandler* dashboard = theDashboardHandler.Get()) {
        dashboard->UpdateBusStops(busStopsToGo);
    }
}

// [docking and boarding] ---------------------------------------------------------------------------------

void LevelHandler::EnteredBothHitSpots(ParkingSpotTrigger& sender, bool rightDirection) {
    const Level::LevelPart* part = CurrentLevelPart();
    // Only the stop now being served may offer the doors, and only to a bus facing the right way.
    // Reports from any other stop are dropped.
    if (!LevelRunning() || part == nullptr || part->TheParkingSpot.Get() != &sender || !rightDirection) {
        return;
    }
    ShowOpenDoorsButton(true);
    if (!GameManager::Instance().HasFinishedTutorial()) {
        EventSystem& events = EventSystem::Instance();
        // The pop-up is requested before its page is selected.
        Bus_UI::RequestSwitchPopUpEvent tutorial(TypeOfPopup::TUTORIAL, false);
        events.Raise(tutorial);
        Bus_UI::SelectTutorialEvent page(kDockingTutorialPage, false, true);
        events.Raise(page);
    }
}

void LevelHandler::LeftHitSpots(ParkingSpotTrigger& sender) {
    const Level::LevelPart* part = CurrentLevelPart();
    // A stop that has been served no longer matches the current part, so a late report from it
    // cannot hide the button for the next one.
    if (!LevelRunning() || part == nullptr || part->TheParkingSpot.Get() != &sender) {
        return;
    }
    currentLevelState = LevelState::InGame;
    ShowOpenDoorsButton(false);
}

void LevelHandler::OnPanelSwitch(Bus_UI::SucceededSwitchPanelEvent& e) {
    // The handler does not check that the bus is docked: the interface offers the passengers panel only
    // while the open-doors control shows. Without a stop (free driving) there is nobody to board.
    if (!LevelRunning() || CurrentLevelPart() == nullptr) {
        return;
    }
    const bool passengersPanel = e.theTypeOfPanelItWasChangedTo == TypeOfPanel::GAME_SCREEN_PASSENGERS;
    // Comparing the panel with the state makes each change act once: the passengers panel reported
    // again during a boarding starts no second one, and other panel switches while driving end
    // nothing.
    if (passengersPanel && currentLevelState != LevelState::LoadPassengers) {
        StartBoarding();
    } else if (!passengersPanel && currentLevelState == LevelState::LoadPassengers) {
        EndBoarding();
    }
}

void LevelHandler::StartBoarding() {
    // From here on OnFrame keeps the bus frozen each frame, and the stop's countdown does not run
    // while the passengers board.
    currentLevelState = LevelState::LoadPassengers;
    PlayerVariables* variables = thePlayerVariables.Get();
    if (variables != nullptr) {
        PlayDoorClip(variables->openAnimation);
    }
    if (engine::CarController* controller = theCarController.Get()) {
        controller->DisableRigidBody();
    }
    if (PlayerCamera* camera = theCamera.Get(); camera != nullptr && variables != nullptr) {
        camera->ChangeCameraViewPoint(variables->lookAtDoorViewPoint);
    }
    // Seats are handed out before anyone starts to walk.
    AddSeatsToPlayersWithoutSeat(passengersOfThisLevelPart);
    if (const Level::LevelPart* part = CurrentLevelPart()) {
        if (ParkingSpotTrigger* stop = part->TheParkingSpot.Get()) {
            // The stop has done its work once boarding begins. GetAndSetLevelParts activates the
            // next stop afterwards, not this one again.
            UtilityFunctions::ChangeActiveState(&stop->GetGameObject(), false);
        }
    }
    if (variables == nullptr) {
        return; // without the bus's layout nobody has a seat to walk to
    }
    for (const auto& handle : passengersOfThisLevelPart) {
        if (Traffic::Passenger* passenger = handle.Get()) {
            passenger->WalkToBus(variables->pathToBus);
        }
    }
}

void LevelHandler::EndBoarding() {
    // Set before the stop is counted as served. After the last stop SetTimesParked ends the level
    // and sets FinishedLevel, which an assignment further down would overwrite.
    currentLevelState = LevelState::InGame;
    if (PlayerVariables* variables = thePlayerVariables.Get()) {
        PlayDoorClip(variables->closeAnimation);
        PlayerCamera* camera = theCamera.Get();
        if (camera != nullptr && cameraPosition >= 0 &&
            cameraPosition < static_cast<int>(variables->theCameraViewPoints.size())) {
            // Goes back to the view the player had chosen; the door view was applied without
            // changing cameraPosition.
            camera->ChangeCameraViewPoint(
                variables->theCameraViewPoints[static_cast<std::size_t>(cameraPosition)]);
        }
    }
    ShowOpenDoorsButton(false);
    // The bus is woken only if another stop follows. After the last one it has to stay still
    // behind the win screen.
    if (SetTimesParked(timesParked + 1)) {
        if (engine::CarController* controller = theCarController.Get()) {
            controller->SetEnabled(true);
        }
    }
}

void LevelHandler::SetPassengersLevelPart() {
    // Only the list of this stop is emptied. The figures already on board remain in
    // passengersInWorld, through which they are animated and finally destroyed.
    passengersOfThisLevelPart.clear();
    const Level::LevelPart* part = CurrentLevelPart();
    if (part == nullptr || allPossiblePassengers.empty()) {
        return;
    }
    const int templates = static_cast<int>(allPossiblePassengers.size());
    for (int i = 0; i < part->PassengersAtParkingSpot; ++i) {
        // The draw serves directly as an index, so the upper end has to be exclusive. The same
        // template may be drawn several times, and an empty entry is skipped, which leaves the
        // stop one passenger short.
        const Traffic::Passenger* chosen =
            allPossiblePassengers[static_cast<std::size_t>(engine::Random::Range(0, templates))].Get();
        if (chosen == nullptr) {
            continue;
        }
        engine::GameObject* figure = engine::Instantiate(chosen->GetGameObject());
        Traffic::Passenger* passenger = figure->GetComponent<Traffic::Passenger>();
        passengersInWorld.emplace_back(passenger);
        passengersOfThisLevelPart.emplace_back(passenger);
        passenger->SetToIdle();
    }
}

void LevelHandler::PlacePassengersLevelPart() {
    const Level::LevelPart* part = CurrentLevelPart();
    const engine::BoxCollider* box = part != nullptr ? part->PlaceForPassengersToStandIn.Get() : nullptr;
    // Without a box the passengers still exist and can board; they just stay where they were
    // created.
    if (box == nullptr) {
        return;
    }
    const engine::Bounds bounds = box->WorldBounds();
    const engine::Vector3 low = bounds.Min();
    const engine::Vector3 high = bounds.Max();
    const ParkingSpotTrigger* stop = part->TheParkingSpot.Get();
    for (const auto& handle : passengersOfThisLevelPart) {
        Traffic::Passenger* passenger = handle.Get();
        if (passenger == nullptr) {
            continue;
        }
        const float x = engine::Random::Range(low.x, high.x);
        const float z = engine::Random::Range(low.z, high.z);
        engine::Transform& transform = passenger->GetTransform();
        // Only x and z are drawn at random. The height is the middle of the box for everybody, so
        // all figures of a stop start on one level.
        transform.SetPosition({x, bounds.center.y, z});
        if (stop != nullptr) {
            // Turned after being placed, because the direction to the stop depends on where the
            // figure stands.
            transform.LookAt(stop->GetTransform().Position());
        }
    }
}

void LevelHandler::MakePassengersSitDown() {
    // Needed for the starting stop, which is served without a boarding, so its passengers have no
    // seats yet. After a boarding the seats already given out are kept.
    AddSeatsToPlayersWithoutSeat(passengersOfThisLevelPart);
    int seated = 0;
    for (const auto& handle : passengersOfThisLevelPart) {
        Traffic::Passenger* passenger = handle.Get();
        if (passenger == nullptr || passenger->MySeat() == nullptr) {
            continue;
        }
        passenger->SitDown(false);
        ++seated;
    }
    // With 5 passengers waiting and 3 seats free, 3 sit down and 2 are left. Those 2 bring no
    // fare, but remain in passengersInWorld until the level is destroyed.
    const int left = static_cast<int>(passengersOfThisLevelPart.size()) - seated;
    if (left > 0) {
        engine::Log::Warning(std::to_string(left) + " passenger(s) of stop " +
                                 std::to_string(currentLevelPart) +
                                 " found no seat on the bus and stay at the stop",
                             this);
    }
    // Counts the seated ones only, and runs even for 0, so the displays of passengers and gold are
    // refreshed at each stop.
    ChangePassengerAmount(seated);
}

void LevelHandler::AddSeatsToPlayersWithoutSeat(
    const std::vector<engine::Handle<Traffic::Passenger>>& thePassengers) {
    std::vector<Traffic::AnimatedPerson*> withoutSeat;
    for (const auto& handle : thePassengers) {
        Traffic::Passenger* passenger = handle.Get();
        if (passenger != nullptr && passenger->MySeat() == nullptr) {
            withoutSeat.push_back(passenger);
        }
    }
    AddSeatsToPlayers(std::move(withoutSeat));
}

void LevelHandler::AddSeatsToPlayers(std::vector<Traffic::AnimatedPerson*> thePassengers) {
    PlayerVariables* variables = thePlayerVariables.Get();
    if (thePassengers.empty() || variables == nullptr) {
        return;
    }
    std::vector<PassengerSeat*> freeSeats;
    for (PassengerSeat& seat : variables->placesToSit) {
        if (seat.Available) {
            // The pointers lead into the bus's own seat list, which is not resized here, so they
            // stay valid while entries are taken out of freeSeats.
            freeSeats.push_back(&seat);
        }
    }
    // Seat first, then figure, each uniformly, so that a seeded run always seats the same figures alike.
    while (!thePassengers.empty() && !freeSeats.empty()) {
        const auto seatIndex =
            static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(freeSeats.size())));
        const auto figureIndex =
            static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(thePassengers.size())));
        PassengerSeat& seat = *freeSeats[seatIndex];
        // This handler does not free a seat again, so the bus fills up from stop to stop. The loop
        // ends when either the figures or the seats run out.
        seat.Available = false;
        thePassengers[figureIndex]->SetMySeat(&seat);
        // Both picks are removed so that neither can be drawn twice. The seat itself lives on the
        // bus and is untouched by this.
        freeSeats.erase(freeSeats.begin() + static_cast<std::ptrdiff_t>(seatIndex));
        thePassengers.erase(thePassengers.begin() + static_cast<std::ptrdiff_t>(figureIndex));
    }
}

void LevelHandler::ShowOpenDoorsButton(bool show) {
    // Recorded even when there are no on-screen controls to show it.
    openDoorsOffered_ = show;
    if (ControllsUIHandler* controls = theControllsHandler.Get()) {
        controls->SwitchEnabledStateButton(show);
    }
}

void LevelHandler::PlayDoorClip(const std::shared_ptr<engine::AnimationClip>& clip) {
    const PlayerVariables* variables = thePlayerVariables.Get();
    engine::Animation* doors = variables != nullptr ? variables->doorAnimation.Get() : nullptr;
    if (doors == nullptr || clip == nullptr) {
        return;
    }
    // Compares the clip itself and not just its name, so a different clip stored under the same
    // name is not played in its place.
    if (doors->GetClip(clip->Name()) != clip) {
        doors->AddClip(clip);
    }
    (void)doors->Play(clip->Name());
}
