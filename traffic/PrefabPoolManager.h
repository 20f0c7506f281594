/** @file PrefabPoolManager.h The pool of traffic agents: instances of each template, handed out again once
 * switched off. */
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/Singleton.h"
#include "engine/scene/Handle.h"
#include "traffic/TrafficClass.h"

// Agents are never destroyed: each template's list grows to the largest number of its instances in play at
// once. The instances are children of the pool's object, so they outlive scene loads with it; every scene
// load switches them all off.
class PrefabPoolManager : public Singleton<PrefabPoolManager> {
public:
    PrefabPoolManager() = default;
    PrefabPoolManager(const PrefabPoolManager&) = default;

    // A switched-on instance of the template: the first switched-off one of its list, else a new copy named
    // exactly as the template. Null, with a warning, for a missing template.
    Traffic::TrafficClass* MakeTraffic(Traffic::TrafficClass* prefab);
    // Makes switched-off instances of the template until its list holds `count`, so that taking them while
    // driving allocates nothing; the template's instances. Empty for a missing template.
    const std::vector<engine::Handle<Traffic::TrafficClass>>& Prepare(Traffic::TrafficClass* prefab,
                                                                      int count);
    // Switches the instance off.
    void RemoveTraffic(Traffic::TrafficClass* existingTraffic);
    void SetAllPrefabsInactive();

    // Instances ever made, over every template.
    int InstanceCount() const;

    void OnActivated() override;
    void OnDeactivated() override;

    // By template name; the instances in the order they were made.
    std::unordered_map<std::string, std::vector<engine::Handle<Traffic::TrafficClass>>> trafficPool;

private:
    int sceneLoadedListener_ = 0;
};
