/** @file PrefabPoolManager.cpp */
#include "traffic/PrefabPoolManager.h"

#include "core/UtilityFunctions.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

Traffic::TrafficClass* PrefabPoolManager::MakeTraffic(Traffic::TrafficClass* prefab) {
    if (prefab == nullptr) {
        engine::Log::Warning("Tried to make a traffic car with a null argument.", this);
        return nullptr;
    }
    const engine::GameObject& original = prefab->GetGameObject();
    std::vector<engine::Handle<Traffic::TrafficClass>>& instances = trafficPool[original.Name()];
    for (const engine::Handle<Traffic::TrafficClass>& handle : instances) {
        Traffic::TrafficClass* pooled = handle.Get();
        if (pooled != nullptr && !pooled->GetGameObject().ActiveSelf()) {
            pooled->GetGameObject().SetActive(true);
            return pooled;
        }
    }
    engine::GameObject* copy = engine::Instantiate(original, &GetTransform());
    // The copy keeps the template's name, which is its key here.
    copy->SetName(original.Name());
    copy->SetActive(true);
    Traffic::TrafficClass* made = copy->GetComponent<Traffic::TrafficClass>();
    if (made != nullptr) {
        instances.emplace_back(made);
    }
    return made;
}

const std::vector<engine::Handle<Traffic::TrafficClass>>&
PrefabPoolManager::Prepare(Traffic::TrafficClass* prefab, int count) {
    static const std::vector<engine::Handle<Traffic::TrafficClass>> none;
    if (prefab == nullptr) {
        return none;
    }
    const engine::GameObject& original = prefab->GetGameObject();
    std::vector<engine::Handle<Traffic::TrafficClass>>& instances = trafficPool[original.Name()];
    while (static_cast<int>(instances.size()) < count) {
        engine::GameObject* copy = engine::Instantiate(original, &GetTransform());
        copy->SetName(original.Name());
        copy->SetActive(false);
        Traffic::TrafficClass* made = copy->GetComponent<Traffic::TrafficClass>();
        if (made == nullptr) {
            engine::DestroyImmediate(copy);
            break;
        }
        instances.emplace_back(made);
    }
    return instances;
}

void PrefabPoolManager::RemoveTraffic(Traffic::TrafficClass* existingTraffic) {
    if (existingTraffic != nullptr) {
        UtilityFunctions::ChangeActiveState(&existingTraffic->GetGameObject(), false);
    }
}

void PrefabPoolManager::SetAllPrefabsInactive() {
    for (auto& [name, instances] : trafficPool) {
        for (const engine::Handle<Traffic::TrafficClass>& handle : instances) {
            if (Traffic::TrafficClass* pooled = handle.Get()) {
                UtilityFunctions::ChangeActiveState(&pooled->GetGameObject(), false);
            }
        }
    }
}

int PrefabPoolManager::InstanceCount() const {
    int count = 0;
    for (const auto& [name, instances] : trafficPool) {
        count += static_cast<int>(instances.size());
    }
    return count;
}

void PrefabPoolManager::OnActivated() {
    engine::Handle<PrefabPoolManager> self(this);
    sceneLoadedListener_ =
        engine::Engine::Current().Scenes().AddLoadedListener([self](engine::Scene&, engine::SceneLoadMode) {
            if (PrefabPoolManager* pool = self.Get()) {
                pool->SetAllPrefabsInactive();
            }
        });
}

void PrefabPoolManager::OnDeactivated() {
    if (engine::Engine::HasCurrent()) {
        engine::Engine::Current().Scenes().RemoveLoadedListener(sceneLoadedListener_);
    }
}
