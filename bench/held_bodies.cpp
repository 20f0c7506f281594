/** @file held_bodies.cpp One 0.02 s step of 5,000 kinematic traffic cars that nothing can touch (held out of
 * Bullet's step) while one car in every 1, 3 or 10 moves each step, or none does; a ball rolls among them
 * and trigger zones stand among them. What the step costs should follow the cars that moved. */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/CountingAllocator.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kCars = 5000;
constexpr float kSpread = 1600.0f; // metres, a side of the square the cars stand on

// Moves a share of the cars each step, a different share each time, each back and forth along its lane.
class TrafficMover : public engine::Behaviour {
public:
    void OnPhysicsStep() override {
        ++step;
        if (every == 0) {
            return;
        }
        for (std::size_t i = step % static_cast<std::size_t>(every); i < cars.size();
             i += static_cast<std::size_t>(every)) {
            Car& car = cars[i];
            car.offset = car.offset > 3.0f ? -3.0f : car.offset + 0.3f;
            car.transform->SetPositionAndRotation(car.home + car.heading * car.offset, car.rotation);
        }
    }
    struct Car {
        engine::Transform* transform;
        engine::Vector3 home;
        engine::Vector3 heading;
        engine::Quaternion rotation;
        float offset;
    };
    std::vector<Car> cars;
    int every = 1;
    std::size_t step = 0;
};

struct HeldScene {
    engine::Engine engine;
    TrafficMover* mover = nullptr;

    explicit HeldScene(int every) {
        std::mt19937 random(5);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        engine::GameObject* ground = engine::GameObject::Create("ground");
        ground->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<engine::BoxCollider>(engine::Vector3{kSpread + 100.0f, 1.0f, kSpread + 100.0f});
        mover = engine::GameObject::Create("traffic")->AddComponent<TrafficMover>();
        mover->every = every;
        for (int i = 0; i < kCars; ++i) {
            const engine::Vector3 home{kSpread * (unit(random) - 0.5f), 0.0f,
                                       kSpread * (unit(random) - 0.5f)};
            const float yaw = 360.0f * unit(random);
            const engine::Quaternion rotation = engine::Quaternion::Euler(0.0f, yaw, 0.0f);
            engine::GameObject* car = engine::GameObject::Create("car");
            car->GetTransform().SetPositionAndRotation(home, rotation);
            car->AddComponent<engine::BoxCollider>(engine::Vector3{2.0f, 1.5f, 4.5f},
                                                   engine::Vector3{0.0f, 0.75f, 0.0f});
            auto* body = car->AddComponent<engine::RigidBody>();
            body->SetKinematic(true);
            body->SetUseGravity(false);
            mover->cars.push_back({&car->GetTransform(), home, rotation * engine::Vector3::Forward, rotation,
                                   6.0f * unit(random) - 3.0f});
        }
        // Stop zones standing here and there, and a ball rolling through the middle.
        for (int i = 0; i < 40; ++i) {
            engine::GameObject* zone = engine::GameObject::Create("zone");
            zone->GetTransform().SetPosition(
                {kSpread * (unit(random) - 0.5f), 1.0f, kSpread * (unit(random) - 0.5f)});
            zone->AddComponent<engine::BoxCollider>(engine::Vector3{6.0f, 2.0f, 6.0f})->SetTrigger(true);
        }
        engine::GameObject* ball = engine::GameObject::Create("ball");
        ball->GetTransform().SetPosition({0.0f, 0.5f, 0.0f});
        ball->AddComponent<engine::BoxCollider>(engine::Vector3{1.0f, 1.0f, 1.0f});
        auto* body = ball->AddComponent<engine::RigidBody>();
        body->SetVelocity({3.0f, 0.0f, 2.0f});
        for (int i = 0; i < 50; ++i) {
            engine.RunFrame(kStep);
        }
    }
};

void BM_HeldCarsStep(benchmark::State& state) {
    HeldScene scene(static_cast<int>(state.range(0)));
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        scene.engine.RunFrame(kStep);
    }
    const long long allocations = bench_support::Allocations() - before;
    state.counters["allocations_per_step"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["held"] = engine::PhysicsWorld::Current().HeldBodyCount();
}
// The argument: one car in that many moves each step; 0 for none.
BENCHMARK(BM_HeldCarsStep)->Arg(1)->Arg(3)->Arg(10)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
