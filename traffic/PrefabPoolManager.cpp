/** @file PrefabPoolManager.cpp */
#include "traffic/PrefabPoolManager.h"

#include "core/UtilityFunctions.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

// Recycles traffic agents by switching them off and on, copying a template when its free list
// yields none. MakeTraffic and Prepare reach a template's bucket through BucketOf, and
// MakeInstance stamps the same slot on the copy, so Free can take it back without a look-up by
// name. An agent's poolFree flag and the free lists work as a pair: an entry counts only while the
// flag is set and the object is off, and MakeTraffic drops stale ones as it pops them. A scene
// load rebuilds the lists from trafficPool.
PrefabPoolManager::Bucket& PrefabPoolManager::BucketOf(Traffic::TrafficClass& prefab) {
    const int slot = prefab.bookkeeping.poolSlot;
    // The slot is only a hint: it holds when that bucket names this very template, else the scan
    // below decides.
    if (slot >= 0 && static_cast<std::size_t>(slot) < buckets_.size() &&
        buckets_[static_cast<std::size_t>(slot)].prefab == &prefab) {
        return buckets_[static_cast<std::size_t>(slot)];
    }
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        if (buckets_[i].prefab == &prefab) {
            prefab.bookkeeping.poolSlot = static_cast<int>(i);
            return buckets_[i];
        }
    }
    // Growing buckets_ may move its elements, so a Bucket reference must not be kept across a call
    // that can add one.
    Bucket& bucket = buckets_.emplace_back();
    bucket.prefab = &prefab;
    // Stays valid as the map grows, since a rehash of an unordered_map does not move its elements;
    // erasing the entry would leave it dangling.
    bucket.instances = &trafficPool[prefab.GetGameObject().Name()];
    prefab.bookkeeping.poolSlot = static_cast<int>(buckets_.size() - 1);
    // Instances listed under the name before (another template of the same name) are this bucket's too.
    for (const engine::Handle<Traffic::TrafficClass>& handle : *bucket.instances) {
        if (Traffic::TrafficClass* pooled = handle.Get();
            pooled != nullptr && !pooled->GetGameObject().ActiveSelf()) {
            pooled->bookkeeping.poolSlot = prefab.bookkeeping.poolSlot;
            pooled->bookkeeping.poolFree = true;
            bucket.free.emplace_back(pooled);
        }
    }
    return bucket;
}

Traffic::TrafficClass* PrefabPoolManager::MakeInstance(Traffic::TrafficClass& prefab, Bucket& bucket) {
    const engine::GameObject& original = prefab.GetGameObject();
    engine::GameObject* copy = engine::Instantiate(original, &GetTransform());
    // The copy keeps the template's name, which is its key here.
    copy->SetName(original.Name());
    Traffic::TrafficClass* made = copy->GetComponent<Traffic::TrafficClass>();
    if (made == nullptr) {
        return nullptr;
    }
    made->bookkeeping.poolSlot = prefab.bookkeeping.poolSlot;
    made->bookkeeping.poolFree = false;
    bucket.instances->emplace_back(made);
    // Room for every instance to come back at once.
    bucket.free.reserve(bucket.instances->size());
    return made;
}

Traffic::TrafficClass* PrefabPoolManager::MakeTraffic(Traffic::TrafficClass* prefab) {
    if (prefab == nullptr) {
        engine::Log::Warning("Tried to make a traffic car with a null argument.", this);
        return nullptr;
    }
    Bucket& bucket = BucketOf(*prefab);
    while (!bucket.free.empty()) {
        Traffic::TrafficClass* pooled = bucket.free.back().Get();
        bucket.free.pop_back();
        if (pooled != nullptr && pooled->bookkeeping.poolFree && !pooled->GetGameObject().ActiveSelf()) {
            pooled->bookkeeping.poolFree = false;
            pooled->GetGameObject().SetActive(true);
            return pooled;
        }
        // With the flag left set, Free would return early and the dropped agent could not be
        // listed again.
        if (pooled != nullptr) {
            pooled->bookkeeping.poolFree = false;
        }
    }
    Traffic::TrafficClass* made = MakeInstance(*prefab, bucket);
    if (made != nullptr) {
        made->GetGameObject().SetActive(true);
    }
    return made;
}

const std::vector<engine::Handle<Traffic::TrafficClass>>&
PrefabPoolManager::Prepare(Traffic::TrafficClass* prefab, int count) {
    static const std::vector<engine::Handle<Traffic::TrafficClass>> none;
    if (prefab == nullptr) {
        return none;
    }
    Bucket& bucket = BucketOf(*prefab);
    // Agents in play count too: with 3 listed and a count of 5, two more are made.
    while (static_cast<int>(bucket.instances->size()) < count) {
        Traffic::TrafficClass* made = MakeInstance(*prefab, bucket);
        // A failed copy does not lengthen the list, so going on would loop forever.
        if (made == nullptr) {
            break;
        }
        made->GetGameObject().SetActive(false);
        Free(*made);
    }
    return *bucket.instances;
}

void PrefabPoolManager::Free(Traffic::TrafficClass& pooled) {
    // Returning an agent twice lists it once, so two callers can't be handed the same one.
    if (pooled.bookkeeping.poolFree) {
        return;
    }
    const int slot = pooled.bookkeeping.poolSlot;
    if (slot < 0 || static_cast<std::size_t>(slot) >= buckets_.size()) {
        return; // not made here
    }
    pooled.bookkeeping.poolFree = true;
    buckets_[static_cast<std::size_t>(slot)].free.emplace_back(&pooled);
}

void PrefabPoolManager::RemoveTraffic(Traffic::TrafficClass* existingTraffic) {
    if (existingTraffic != nullptr) {
        UtilityFunctions::ChangeActiveState(&existingTraffic->GetGameObject(), false);
        if (!existingTraffic->GetGameObject().ActiveSelf()) {
            Free(*existingTraffic);
        }
    }
}

void PrefabPoolManager::SetAllPrefabsInactive() {
    for (Bucket& bucket : buckets_) {
        bucket.free.clear();
    }
    // Newest first onto the free lists, so that the oldest is handed out first: after this, the instances
    // come back into play in the same order however many earlier levels made.
    for (auto& [name, instances] : trafficPool) {
        for (auto it = instances.rbegin(); it != instances.rend(); ++it) {
            if (Traffic::TrafficClass* pooled = it->Get()) {
                UtilityFunctions::ChangeActiveState(&pooled->GetGameObject(), false);
                // Cleared first, or Free would return early and leave the emptied list without
                // this agent. Agents made as 1, 2, 3 are pushed 3, 2, 1, and MakeTraffic pops 1
                // from the back.
                pooled->bookkeeping.poolFree = false;
                Free(*pooled);
            }
        }
    }
}

int PrefabPoolManager::InstanceCount() const {
    int count = 0;
    for (const auto& [name, instances] : trafficPool) {
        // Counts handles, including those whose agent no longer exists.
        count += static_cast<int>(instances.size());
    }
    return count;
}

void PrefabPoolManager::OnActivated() {
    // The listener holds a handle instead of `this`, so a call after the pool is gone does
    // nothing.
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
