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
//
// Handing out and taking back cost the same however large the pool: each template has a bucket, found by
// the slot the template (and every instance made from it) carries, with a free list of the instances
// switched off through RemoveTraffic, SetAllPrefabsInactive or Prepare. An instance switched off some other
// way is not handed out again until one of those takes it back.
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
    struct Bucket {
        const Traffic::TrafficClass* prefab = nullptr;
        std::vector<engine::Handle<Traffic::TrafficClass>>* instances = nullptr;
        std::vector<engine::Handle<Traffic::TrafficClass>> free;
    };
    // The template's bucket, made at its first use (the one string look-up).
    Bucket& BucketOf(Traffic::TrafficClass& prefab);
    // A new switched-on copy of the template, listed in its bucket.
    Traffic::TrafficClass* MakeInstance(Traffic::TrafficClass& prefab, Bucket& bucket);
    void Free(Traffic::TrafficClass& pooled);

    std::vector<Bucket> buckets_;
    int sceneLoadedListener_ = 0;
};
