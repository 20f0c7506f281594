/** @file LevelFixture.h A driving scene for the level tests: ground, bus, figures, stops and packs. */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/EventSystem.h"
#include "core/RequestSwitchPanelEvent.h"
#include "core/RequestSwitchPopUpEvent.h"
#include "core/RequestSwitchSceneEvent.h"
#include "core/SelectTutorialEvent.h"
#include "core/SucceededSwitchPanelEvent.h"
#include "customization/CarCustomization.h"
#include "customization/CustomizationManager.h"
#include "customization/DriverCustomization.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/media/Animation.h"
#include "engine/media/AnimationClip.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CarController.h"
#include "engine/physics/PressControl.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/SaveScore.h"
#include "level/Difficulty.h"
#include "level/HitTrigger.h"
#include "level/Level.h"
#include "level/LevelHandler.h"
#include "level/LevelPack.h"
#include "level/ParkingSpotTrigger.h"
#include "level/Passenger.h"
#include "level/PenaltyRewardHandler.h"
#include "level/PlayerVariables.h"
#include "services/MainManager.h"
#include "services/RecordingAnalyticsClient.h"
#include "tests/support/EngineTest.h"

namespace level_testing {

using engine::GameObject;
using engine::Vector3;

// Stands in for the panel and pop-up switchers of the in-level interface: every panel request that changes
// the panel is announced as switched. It also writes down the requests the level makes: "panel <n>",
// "popup <n>", "tutorial <index> <add> <stop>", "scene <n>".
class InterfaceDouble : public engine::Behaviour {
public:
    void OnActivated() override {
        auto& events = Tarnwick::Events::EventSystem::Instance();
        events.AddListener<Bus_UI::RequestSwitchPanelEvent>(this, &InterfaceDouble::OnPanel);
        events.AddListener<Bus_UI::RequestSwitchPopUpEvent>(this, &InterfaceDouble::OnPopUp);
        events.AddListener<Bus_UI::SelectTutorialEvent>(this, &InterfaceDouble::OnTutorial);
        events.AddListener<Bus_UI::RequestSwitchSceneEvent>(this, &InterfaceDouble::OnScene);
    }
    void OnDeactivated() override {
        auto& events = Tarnwick::Events::EventSystem::Instance();
        events.RemoveListener<Bus_UI::RequestSwitchPanelEvent>(this, &InterfaceDouble::OnPanel);
        events.RemoveListener<Bus_UI::RequestSwitchPopUpEvent>(this, &InterfaceDouble::OnPopUp);
        events.RemoveListener<Bus_UI::SelectTutorialEvent>(this, &InterfaceDouble::OnTutorial);
        events.RemoveListener<Bus_UI::RequestSwitchSceneEvent>(this, &InterfaceDouble::OnScene);
    }
    void OnPanel(Bus_UI::RequestSwitchPanelEvent& e) {
        seen.push_back("panel " + std::to_string(static_cast<int>(e.TheTypeOfPanelToChangeTo)));
        if (e.TheTypeOfPanelToChangeTo == panel) {
            return;
        }
        panel = e.TheTypeOfPanelToChangeTo;
        Bus_UI::SucceededSwitchPanelEvent switched(panel);
        Tarnwick::Events::EventSystem::Instance().Raise(switched);
    }
    void OnPopUp(Bus_UI::RequestSwitchPopUpEvent& e) {
        seen.push_back("popup " + std::to_string(static_cast<int>(e.TheTypeOfPopupToChangeTo)));
    }
    void OnTutorial(Bus_UI::SelectTutorialEvent& e) {
        seen.push_back("tutorial " + std::to_string(e.index) + " " +
                       std::to_string(e.addToCurrentSelectedId) + " " + std::to_string(e.stopAtEnd));
    }
    void OnScene(Bus_UI::RequestSwitchSceneEvent& e) {
        seen.push_back("scene " + std::to_string(static_cast<int>(e.theTypeOfScene)));
    }

    TypeOfPanel panel = TypeOfPanel::GAME_SCREEN_CONTROLS;
    std::vector<std::string> seen;
};

// One stop of a test level: passengers waiting there and the seconds allowed to reach it.
struct StopPlan {
    int passengers = 0;
    float seconds = 60.0f;
    bool mustFaceTheStop = false;
    // Metres ahead of and behind the stop's centre to the centres of its two 2 m zones. Close to the centre,
    // a bus turned any way about the stop's centre touches both.
    float zoneOffset = 5.0f;
};

// The driving scene: a flat ground, a bus of `seats` seats with a driver, two passenger figures, the amounts
// of the difficulty below, and packs of levels made from StopPlan lists. Stops stand 60 m apart along x, each
// facing +z, with their waiting area 8 m to the right.
class LevelTest : public testing_support::EngineTest {
public:
    static constexpr float kStopSpacing = 60.0f;

    LevelTest() {
        GameObject* ground = GameObject::Create("ground");
        ground->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<engine::BoxCollider>(Vector3{2000.0f, 1.0f, 2000.0f});
        gas = GameObject::Create("gas")->AddComponent<engine::PressControl>();
        brake = GameObject::Create("brake")->AddComponent<engine::PressControl>();

        difficulty = std::make_shared<Difficulty>();
        difficulty->goldPenaltyForRidingThroughRedLight = 50;
        difficulty->happinessPenaltyForRidingThroughRedLight = 10.0f;
        difficulty->goldPenaltyForHardBreak = 30;
        difficulty->happinessPenaltyForHardBreak = 5.0f;
        difficulty->goldPenaltyForArrivingTooLate = 40;
        difficulty->happinessPenaltyForArrivingTooLate = 15.0f;
        difficulty->goldRewardForArrivingInTime = 25;
        difficulty->happinessRewardForArrivingInTime = 5.0f;
        difficulty->startingHappiness = 50.0f;
        difficulty->happinessLevels = {Band(60.0f, 1.5f), Band(30.0f, 1.0f), Band(-1000.0f, 0.5f)};

        idle = engine::AnimationClip::Create("idle", 2.0f);
        walk = engine::AnimationClip::Create("walk", 1.0f);
        sitDown = engine::AnimationClip::Create("sit down", 0.5f);
        sit = engine::AnimationClip::Create("sit", 1.0f);
        doorsOpen = engine::AnimationClip::Create("doors open", 0.5f);
        doorsClose = engine::AnimationClip::Create("doors close", 0.5f);
    }

    static Difficulty::HappinessLevel Band(float border, float multiplier) {
        Difficulty::HappinessLevel band;
        band.happinessBorder = border;
        band.happinessMultiplier = multiplier;
        return band;
    }

    // --- Content ------------------------------------------------------------------------------------------

    // A city bus with its colliders tagged as the player's, its pedals bound to `gas` and `brake`, `seats`
    // seats in two rows, a driver's seat, an entry path from the right-hand front door, doors and two views.
    engine::CarController* MakeBusTemplate(int seats) {
        GameObject* root = GetWorld().CreateTemplate("Bus");
        root->SetTag("Player");
        root->AddComponent<engine::BoxCollider>(Vector3{2.5f, 2.6f, 12.0f}, Vector3{0.0f, 1.75f, 0.0f});
        auto* controller = root->AddComponent<engine::CarController>();
        controller->gasPedalUI = gas;
        controller->brakePedalUI = brake;
        auto* variables = root->AddComponent<PlayerVariables>();
        for (int i = 0; i < seats; ++i) {
            GameObject* seat = GameObject::Create("Seat " + std::to_string(i), &root->GetTransform());
            seat->GetTransform().SetLocalPosition(
                {i % 2 == 0 ? -0.7f : 0.7f, 1.2f, 3.0f - 1.0f * static_cast<float>(i / 2)});
            variables->placesToSit.push_back(PassengerSeat{&seat->GetTransform(), true});
        }
        GameObject* driverSeat = GameObject::Create("Driver Seat", &root->GetTransform());
        driverSeat->GetTransform().SetLocalPosition({-0.7f, 1.2f, 5.0f});
        variables->placeForDriverToSit = PassengerSeat{&driverSeat->GetTransform(), true};
        // Outside the door, in the door, then into the aisle; each node faces down the bus (-z).
        const Vector3 nodes[] = {{2.5f, 0.0f, 4.5f}, {1.0f, 0.5f, 4.5f}, {0.0f, 1.2f, 4.0f}};
        for (const Vector3& at : nodes) {
            GameObject* node = GameObject::Create("Path", &root->GetTransform());
            node->GetTransform().SetLocalPosition(at);
            node->GetTransform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
            variables->pathToBus.emplace_back(&node->GetTransform());
        }
        GameObject* doors = GameObject::Create("Doors", &root->GetTransform());
        variables->doorAnimation = doors->AddComponent<engine::Animation>();
        variables->openAnimation = doorsOpen;
        variables->closeAnimation = doorsClose;
        for (const char* name : {"Behind", "Cab"}) {
            GameObject* point = GameObject::Create(name, &root->GetTransform());
            PlayerVariables::CameraViewPoint view;
            view.ToLookAtPoint = &point->GetTransform();
            variables->theCameraViewPoints.push_back(view);
        }
        return controller;
    }

    // A figure whose clip lists are the given ones (null lists none).
    template <class Figure>
    Figure* MakeFigure(const std::string& name, bool withIdle = true, bool withSit = true) {
        GameObject* root = GetWorld().CreateTemplate(name);
        root->AddComponent<engine::Animation>();
        auto* figure = root->AddComponent<Figure>();
        if (withIdle) {
            figure->idleAnimations = {idle};
        }
        figure->walkAnimations = {walk};
        figure->sitDownAnimations = {sitDown};
        if (withSit) {
            figure->sitAnimations = {sit};
        }
        return figure;
    }

    // A level template with one stop per plan. Each stop has its zones at its front and rear and a 4 m
    // square waiting area 8 m to its right.
    Level* MakeLevel(const std::string& name, const std::vector<StopPlan>& stops) {
        GameObject* root = GetWorld().CreateTemplate(name);
        Level* level = root->AddComponent<Level>();
        level->MyDifficulty = difficulty;
        for (std::size_t i = 0; i < stops.size(); ++i) {
            const Vector3 at{kStopSpacing * static_cast<float>(i), 0.0f, 0.0f};
            GameObject* stop = GameObject::Create("Stop " + std::to_string(i), &root->GetTransform());
            stop->GetTransform().SetPosition(at);
            auto* trigger = stop->AddComponent<ParkingSpotTrigger>();
            trigger->CarShouldBeFacingTheSameDirection = stops[i].mustFaceTheStop;
            const std::pair<const char*, float> zones[] = {{"Front", stops[i].zoneOffset},
                                                           {"Rear", -stops[i].zoneOffset}};
            for (const auto& [zoneName, z] : zones) {
                GameObject* zone = GameObject::Create(zoneName, &stop->GetTransform());
                zone->GetTransform().SetLocalPosition({0.0f, 1.0f, z});
                zone->AddComponent<engine::BoxCollider>(Vector3{2.0f, 2.0f, 2.0f})->SetTrigger(true);
                auto* hit = zone->AddComponent<HitTrigger>();
                hit->myParkingSpotTrigger = trigger;
                hit->myHitSpot = z > 0.0f ? HitTrigger::HitSpot::HitSpot1 : HitTrigger::HitSpot::HitSpot2;
            }
            GameObject* waiting = GameObject::Create("Waiting " + std::to_string(i), &root->GetTransform());
            waiting->GetTransform().SetPosition(at + Vector3{8.0f, 0.5f, 0.0f});
            auto* area = waiting->AddComponent<engine::BoxCollider>(Vector3{4.0f, 1.0f, 4.0f});
            area->SetTrigger(true);
            Level::LevelPart part;
            part.TheParkingSpot = trigger;
            part.PlaceForPassengersToStandIn = area;
            part.PassengersAtParkingSpot = stops[i].passengers;
            part.TimeForThisLevelPart = stops[i].seconds;
            level->theLevelParts.push_back(part);
        }
        return level;
    }

    // Packs "p0", "p1", ... of the given levels; the first level of each pack unlocked.
    void MakePacks(const std::vector<std::vector<std::vector<StopPlan>>>& packs) {
        GameManager& manager = GameManager::Instance();
        for (std::size_t p = 0; p < packs.size(); ++p) {
            auto pack = std::make_shared<LevelPack>();
            pack->nameOfPack = "p" + std::to_string(p);
            for (std::size_t l = 0; l < packs[p].size(); ++l) {
                Level* level = MakeLevel("Level " + std::to_string(p) + "." + std::to_string(l), packs[p][l]);
                level->Unlocked = l == 0;
                pack->levelsOfThisPack.emplace_back(level);
            }
            manager.allLevelPacks.push_back(pack);
        }
    }

    // The managers as the start-up makes them, with the bus, its driver and the packs above.
    void StartUp(int seats = 12, bool withDriver = true) {
        auto bus = std::make_shared<CarCustomization>();
        bus->nameOfTheCar = "city bus";
        bus->carTemplate = MakeBusTemplate(seats);
        bus->Unlocked = true;
        CustomizationManager& customization = CustomizationManager::Instance();
        customization.carData.push_back(bus);
        if (withDriver) {
            auto driver = std::make_shared<DriverCustomization>();
            driver->driver = MakeFigure<Traffic::AnimatedPerson>("Driver");
            driver->Unlocked = true;
            customization.drivers.push_back(driver);
        }
        MainManager::InitializeManagers();
    }

    // Forgets the packs, buses and drivers and takes the driving scene down, for a test that plays several
    // set-ups in turn.
    void ResetContent() {
        TakeDownScene();
        GameManager& manager = GameManager::Instance();
        manager.SetLevelPack(nullptr, GameManager::kNone);
        manager.allLevelPacks.clear();
        // As a fresh save has them, so that the start-up selects the first level again.
        manager.currentLevelPackIndex = 0;
        manager.currentLevelIndex = 0;
        CustomizationManager& customization = CustomizationManager::Instance();
        customization.SetCurrentCar(nullptr);
        customization.SetCurrentDriver(nullptr);
        customization.carData.clear();
        customization.drivers.clear();
    }
    void TakeDownScene() {
        if (handler != nullptr) {
            handler->DestroyCurrentLevel();
        }
        for (engine::Component* made :
             {static_cast<engine::Component*>(handler), static_cast<engine::Component*>(ui),
              static_cast<engine::Component*>(popUp)}) {
            if (made != nullptr) {
                engine::DestroyImmediate(&made->GetGameObject());
            }
        }
        handler = nullptr;
        ui = nullptr;
        popUp = nullptr;
    }

    // The level handler of the driving scene, its pop-up and the interface double, made anew; `frames` frames
    // run, the first of which sets the level up. `prepare` runs on the new handler before that.
    LevelHandler* Play(int frames = 1, const std::function<void(LevelHandler&)>& prepare = {}) {
        TakeDownScene();
        ui = GameObject::Create("interface")->AddComponent<InterfaceDouble>();
        GameObject* popUpObject = GameObject::Create("pop-up");
        popUp = popUpObject->AddComponent<PenaltyRewardHandler>();
        GameObject* words = GameObject::Create("Event Text", &popUpObject->GetTransform());
        words->GetTransform().SetLocalPosition({0.0f, 40.0f, 0.0f});
        popUp->displayEventText = words->AddComponent<engine::Text>();
        GameObject* amount = GameObject::Create("Amount Text", &popUpObject->GetTransform());
        amount->GetTransform().SetLocalPosition({0.0f, 100.0f, 0.0f});
        popUp->penaltyRewardText = amount->AddComponent<engine::Text>();

        handler = GameObject::Create("Level Handler")->AddComponent<LevelHandler>();
        handler->allPossiblePassengers = {MakeFigure<Traffic::Passenger>("Passenger A"),
                                          MakeFigure<Traffic::Passenger>("Passenger B")};
        handler->thePenaltyRewardHandler = popUp;
        if (prepare) {
            prepare(*handler);
        }
        RunFrames(frames);
        return handler;
    }

    // --- Driving ------------------------------------------------------------------------------------------

    engine::CarController& Car() const { return *handler->theCarController.Get(); }
    GameObject& Bus() const { return Car().GetGameObject(); }
    ParkingSpotTrigger& Stop(int part) const {
        return *handler->CurrentLevel()->theLevelParts[static_cast<std::size_t>(part)].TheParkingSpot.Get();
    }

    // Puts the bus at rest `offset` metres ahead of (or behind) the stop's centre, turned `yaw` degrees from
    // the stop's direction, and lets the physics see it.
    void MoveBusTo(int part, float offset = 0.0f, float yaw = 0.0f) {
        const engine::Transform& stop = Stop(part).GetTransform();
        const engine::Quaternion rotation = stop.Rotation() * engine::Quaternion::Euler(0.0f, yaw, 0.0f);
        Bus().GetTransform().SetPositionAndRotation(stop.Position() + rotation * Vector3{0.0f, 0.0f, offset},
                                                    rotation);
        if (engine::RigidBody* body = Car().rigid.Get()) {
            body->SetVelocity(Vector3::Zero);
            body->SetAngularVelocity(Vector3::Zero);
        }
        RunFrames(3);
    }
    void DockAt(int part) { MoveBusTo(part); }
    // Far from every stop.
    void DriveAway() {
        Bus().GetTransform().SetPosition({0.0f, 0.0f, 100.0f});
        RunFrames(3);
    }

    void SwitchPanel(TypeOfPanel panel) {
        Bus_UI::RequestSwitchPanelEvent request(panel, false);
        Tarnwick::Events::EventSystem::Instance().Raise(request);
    }
    void OpenDoors() { SwitchPanel(TypeOfPanel::GAME_SCREEN_PASSENGERS); }
    void CloseDoors() { SwitchPanel(TypeOfPanel::GAME_SCREEN_CONTROLS); }

    // Docks at the part, lets its passengers walk in for `walkSeconds` and closes the doors.
    void ServeStop(int part, float walkSeconds = 0.0f) {
        DockAt(part);
        OpenDoors();
        RunFor(walkSeconds);
        CloseDoors();
    }

    Level* Template(int pack, int level) const {
        return GameManager::Instance()
            .AllLevelPacks()[static_cast<std::size_t>(pack)]
            ->LevelsOfThisPack()[static_cast<std::size_t>(level)]
            .Get();
    }
    int Money() const { return SaveScore::Instance().Money(); }
    std::string SavedProgress() { return Preferences().GetString(SaveScore::kLevelSaveData); }

    std::shared_ptr<Difficulty> difficulty;
    std::shared_ptr<engine::AnimationClip> idle, walk, sitDown, sit, doorsOpen, doorsClose;
    engine::PressControl* gas = nullptr;
    engine::PressControl* brake = nullptr;
    InterfaceDouble* ui = nullptr;
    PenaltyRewardHandler* popUp = nullptr;
    LevelHandler* handler = nullptr;
    RecordingAnalyticsClient analytics;
};

} // namespace level_testing
