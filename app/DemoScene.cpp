/** @file DemoScene.cpp */
#include "app/DemoScene.h"

#include <string>

#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace kestrova {

namespace {

// Drives along +Z and says where it is once a second.
class DemoBus : public engine::Behaviour {
public:
    DemoBus() = default;
    DemoBus(const DemoBus&) = default;

    void OnSetUp() override { engine::Log::Info("\"" + Name() + "\" is set up"); }
    void OnStart() override {
        engine::Log::Info("\"" + Name() + "\" starts");
        StartRoutine(Report());
    }
    void OnFrame() override {
        GetTransform().Translate({0.0f, 0.0f, speedMetresPerSecond * engine::Time::Delta()});
    }
    void OnDestroyed() override { engine::Log::Info("\"" + Name() + "\" is gone"); }

    float speedMetresPerSecond = 10.0f;

private:
    engine::Routine Report() {
        while (true) {
            co_await engine::WaitSeconds{1.0f};
            engine::Log::Info("\"" + Name() + "\" is at z = " + std::to_string(GetTransform().Position().z));
        }
    }
};

// Copies the bus template once the scene runs, and retires the first copy after a while.
class DemoDepot : public engine::Behaviour {
public:
    void OnStart() override { StartRoutine(Run()); }

    engine::Handle<engine::GameObject> busTemplate;

private:
    engine::Routine Run() {
        // A handle, not a pointer: the bus may be gone by the time the routine resumes.
        engine::Handle<engine::GameObject> first =
            engine::Instantiate(*busTemplate, {0.0f, 0.0f, 0.0f}, engine::Quaternion::Identity);
        first->SetName("Bus 1");
        co_await engine::WaitSeconds{0.5f};
        engine::GameObject* second = engine::Instantiate(*busTemplate, {4.0f, 0.0f, 0.0f}, engine::Quaternion::Identity);
        second->SetName("Bus 2");
        second->GetComponent<DemoBus>()->speedMetresPerSecond = 15.0f;
        co_await engine::WaitSeconds{1.2f};
        if (first) {
            engine::Log::Info("The depot retires \"" + first->Name() + "\"");
            engine::Destroy(first.Get());
        }
    }
};

} // namespace

void RegisterDemoScene(engine::SceneManager& scenes) {
    scenes.Register(kDemoSceneNumber, "Demo", [](engine::Scene&) {
        engine::World& world = engine::World::Current();
        engine::GameObject* bus = world.CreateTemplate("Bus");
        bus->AddComponent<DemoBus>();
        engine::GameObject* depot = engine::GameObject::Create("Depot");
        depot->AddComponent<DemoDepot>()->busTemplate = bus;
    });
}

} // namespace kestrova
