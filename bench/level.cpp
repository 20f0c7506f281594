/** @file level.cpp The level frame with 40 passengers beside one without and an empty frame. */
// The level's frame while 20 passengers walk in along the bus's path and the 20 of the starting stop sit,
// against a frame of the same level without passengers and an empty frame of the same engine, with the heap
// allocations each makes per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "core/EventSystem.h"
#include "core/SucceededSwitchPanelEvent.h"
#include "customization/CarCustomization.h"
#include "customization/CustomizationManager.h"
#include "engine/math/Quaternion.h"
#include "engine/media/Animation.h"
#include "engine/media/AnimationClip.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CarController.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/LogSink.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/PlatformServices.h"
#include "engine/store/MemoryPreferencesStore.h"
#include "flow/GameManager.h"
#include "level/HitTrigger.h"
#include "level/Level.h"
#include "level/LevelHandler.h"
#include "level/LevelPack.h"
#include "level/ParkingSpotTrigger.h"
#include "level/Passenger.h"
#include "level/PlayerVariables.h"
#include "services/MainManager.h"


namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSeatedPassengers = 20;
constexpr int kWalkingPassengers = 20;
// The walkers wait this far from their stop: at 2 m/s they are still on their way after every measured frame.
constexpr float kWalkDistance = 150.0f;
constexpr int kFrames = 3000;

using engine::GameObject;
using engine::Vector3;

class QuietSink final : public engine::LogSink {
public:
    void Write(const engine::LogEntry&) override {}
};

// A driving scene of one two-stop level: the starting stop brings `seated` passengers, who sit from the
// start; the second brings `walking`, who are sent in through the doors before the measurement begins.
struct DrivingScene {
    QuietSink quiet;
    engine::MemoryPreferencesStore preferences;
    engine::PlatformServices services = engine::PlatformServices::Fakes();
    std::unique_ptr<engine::Engine> engine;
    LevelHandler* handler = nullptr;

    DrivingScene(int seated, int walking) {
        engine::Log::AddSink(&quiet);
        engine = std::make_unique<engine::Engine>();
        engine->SetPreferences(&preferences);
        engine->SetServices(&services);
        engine::World& world = engine->GetWorld();

        GameObject* ground = GameObject::Create("ground");
        ground->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<engine::BoxCollider>(Vector3{2000.0f, 1.0f, 2000.0f});

        auto bus = std::make_shared<CarCustomization>();
        bus->carTemplate = MakeBus(world, seated + walking);
        CustomizationManager::Instance().carData.push_back(bus);

        auto pack = std::make_shared<LevelPack>();
        pack->levelsOfThisPack.emplace_back(MakeLevel(world, seated, walking));
        GameManager::Instance().allLevelPacks.push_back(pack);
        MainManager::InitializeManagers();

        handler = GameObject::Create("Level Handler")->AddComponent<LevelHandler>();
        handler->allPossiblePassengers = {MakePassenger(world, "A"), MakePassenger(world, "B")};
        engine->RunFrame(kFrame);
        if (walking > 0) {
            Bus_UI::SucceededSwitchPanelEvent doorsOpen(TypeOfPanel::GAME_SCREEN_PASSENGERS);
            Tarnwick::Events::EventSystem::Instance().Raise(doorsOpen);
        }
        // Every figure's clips and the doors have played once.
        for (int i = 0; i < 120; ++i) {
            engine->RunFrame(kFrame);
        }
    }
    ~DrivingScene() {
        engine.reset();
        engine::Log::RemoveSink(&quiet);
    }
    DrivingScene(const DrivingScene&) = delete;
    DrivingScene& operator=(const DrivingScene&) = delete;

    static engine::CarController* MakeBus(engine::World& world, int seats) {
        GameObject* root = world.CreateTemplate("Bus");
        root->SetTag("Player");
        root->AddComponent<engine::BoxCollider>(Vector3{2.5f, 2.6f, 12.0f}, Vector3{0.0f, 1.75f, 0.0f});
        auto* controller = root->AddComponent<engine::CarController>();
        auto* variables = root->AddComponent<PlayerVariables>();
        for (int i = 0; i < seats; ++i) {
            GameObject* seat = GameObject::Create("Seat", &root->GetTransform());
            seat->GetTransform().SetLocalPosition(
                {i % 2 == 0 ? -0.7f : 0.7f, 1.2f, 4.0f - 0.4f * static_cast<float>(i / 2)});
            variables->placesToSit.push_back(PassengerSeat{&seat->GetTransform(), true});
        }
        const Vector3 nodes[] = {{2.5f, 0.0f, 4.5f}, {1.0f, 0.5f, 4.5f}, {0.0f, 1.2f, 4.0f}};
        for (const Vector3& at : nodes) {
            GameObject* node = GameObject::Create("Path", &root->GetTransform());
            node->GetTransform().SetLocalPosition(at);
            node->GetTransform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
            variables->pathToBus.emplace_back(&node->GetTransform());
        }
        GameObject* doors = GameObject::Create("Doors", &root->GetTransform());
        variables->doorAnimation = doors->AddComponent<engine::Animation>();
        variables->openAnimation = engine::AnimationClip::Create("open", 0.5f);
        variables->closeAnimation = engine::AnimationClip::Create("close", 0.5f);
        return controller;
    }

    // The content lists every clip of a figure on its clip player, so choosing one never lists it anew.
    static Traffic::Passenger* MakePassenger(engine::World& world, const std::string& name) {
        GameObject* root = world.CreateTemplate(name);
        auto* animation = root->AddComponent<engine::Animation>();
        auto* figure = root->AddComponent<Traffic::Passenger>();
        figure->idleAnimations = {engine::AnimationClip::Create(name + " idle", 2.0f)};
        figure->walkAnimations = {engine::AnimationClip::Create(name + " walk", 1.0f),
                                  engine::AnimationClip::Create(name + " stroll", 1.2f)};
        figure->sitDownAnimations = {engine::AnimationClip::Create(name + " sit down", 0.5f)};
        figure->sitAnimations = {engine::AnimationClip::Create(name + " sit", 1.0f),
                                 engine::AnimationClip::Create(name + " fidget", 1.5f)};
        for (const auto* list : {&figure->idleAnimations, &figure->walkAnimations, &figure->sitDownAnimations,
                                 &figure->sitAnimations}) {
            for (const auto& clip : *list) {
                animation->AddClip(clip);
            }
        }
        return figure;
    }

    static Level* MakeLevel(engine::World& world, int seated, int walking) {
        GameObject* root = world.CreateTemplate("Level");
        Level* level = root->AddComponent<Level>();
        auto difficulty = std::make_shared<Difficulty>();
        difficulty->startingHappiness = 50.0f;
        difficulty->happinessLevels = {Difficulty::HappinessLevel{nullptr, 0.0f, 1.0f}};
        level->MyDifficulty = difficulty;
        level->Unlocked = true;
        const int passengers[] = {seated, walking};
        for (int i = 0; i < 2; ++i) {
            const Vector3 at{60.0f * static_cast<float>(i), 0.0f, 0.0f};
            GameObject* stop = GameObject::Create("Stop", &root->GetTransform());
            stop->GetTransform().SetPosition(at);
            auto* trigger = stop->AddComponent<ParkingSpotTrigger>();
            for (float z : {5.0f, -5.0f}) {
                GameObject* zone = GameObject::Create("Zone", &stop->GetTransform());
                zone->GetTransform().SetLocalPosition({0.0f, 1.0f, z});
                zone->AddComponent<engine::BoxCollider>(Vector3{2.0f, 2.0f, 2.0f})->SetTrigger(true);
                auto* hit = zone->AddComponent<HitTrigger>();
                hit->myParkingSpotTrigger = trigger;
                hit->myHitSpot = z > 0.0f ? HitTrigger::HitSpot::HitSpot1 : HitTrigger::HitSpot::HitSpot2;
            }
            GameObject* waiting = GameObject::Create("Waiting", &root->GetTransform());
            waiting->GetTransform().SetPosition(at + Vector3{6.0f, 0.5f, kWalkDistance});
            auto* area = waiting->AddComponent<engine::BoxCollider>(Vector3{8.0f, 1.0f, 8.0f});
            area->SetTrigger(true);
            Level::LevelPart part;
            part.TheParkingSpot = trigger;
            part.PlaceForPassengersToStandIn = area;
            part.PassengersAtParkingSpot = passengers[i];
            // Enough that no stop runs late while measured.
            part.TimeForThisLevelPart = 3600.0f;
            level->theLevelParts.push_back(part);
        }
        return level;
    }
};

void Measure(benchmark::State& state, engine::Engine& engine) {
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        engine.RunFrame(kFrame);
    }
    const long long allocations = bench_support::Allocations() - before;
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_EmptyFrame(benchmark::State& state) {
    QuietSink quiet;
    engine::Log::AddSink(&quiet);
    {
        engine::Engine engine;
        engine.RunFrame(kFrame);
        Measure(state, engine);
    }
    engine::Log::RemoveSink(&quiet);
}
BENCHMARK(BM_EmptyFrame)->Iterations(kFrames);

// The bus standing at its stop with the level running: the time counts down and the brake watch reads.
void BM_LevelFrameWithoutPassengers(benchmark::State& state) {
    DrivingScene scene(0, 0);
    Measure(state, *scene.engine);
}
BENCHMARK(BM_LevelFrameWithoutPassengers)->Iterations(kFrames);

// Boarding at the second stop: 20 passengers walk in along the bus's path while the 20 of the starting stop
// sit and play their clips, and the bus is held frozen every frame.
void BM_LevelFrameFortyPassengers(benchmark::State& state) {
    DrivingScene scene(kSeatedPassengers, kWalkingPassengers);
    Measure(state, *scene.engine);
    int walking = 0;
    for (const auto& passenger : scene.handler->passengersInWorld) {
        walking += passenger->moving ? 1 : 0;
    }
    state.counters["walking_at_end"] = walking;
}
BENCHMARK(BM_LevelFrameFortyPassengers)->Iterations(kFrames);

} // namespace

BENCHMARK_MAIN();
