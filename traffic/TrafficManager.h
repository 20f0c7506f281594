/** @file TrafficManager.h Keeps a ring of cars and pedestrians around the bus: updates, removes and spawns
 * them. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"
#include "traffic/TrafficClass.h"
#include "traffic/WayPoint.h"
#include "traffic/WayPointManager.h"

struct RestartEvent;

namespace Traffic {

// One per level scene. Every unpaused frame it updates the live agents of the car group and then of the
// pedestrian group, takes out those too far from the bus or switched off, and fills the groups again from
// the pool (PrefabPoolManager) on spawn waypoints within a distance band around the bus.
class TrafficManager : public engine::Behaviour {
public:
    // The agents of one kind, with their templates, amounts, spawn timer and distances; set up per level.
    class TrafficGroup {
    public:
        // None and Cars are the same value; trains have none of their own.
        enum class TypeOfTraffic { None = 0, Cars = 0, Pedestrian = 1 };

        // Takes the template count and the spawn interval; distances in the wrong order are logged.
        void Initialize(TypeOfTraffic _theTypeOfTraffic);
        // A new empty live list.
        void ReInitialize();
        // In constant time: each agent knows its place in the list. A removal leaves a hole that the next
        // Compact closes, so the list keeps the order in which the agents came into play.
        void AddTraffic(TrafficClass* traffic);
        // False when the agent is not in the group.
        bool RemoveTraffic(TrafficClass* traffic);
        bool Contains(const TrafficClass* traffic) const;
        // Closes the holes removals left (and drops agents destroyed by something else), keeping the order.
        void Compact();

        TypeOfTraffic TheTypeOfTraffic() const { return theTypeOfTraffic; }
        const std::vector<engine::Handle<TrafficClass>>& Prefabs() const { return prefabs; }
        int PrefabsLength() const { return prefabsLength; }
        float BaseTimeTillNextSpawns() const { return baseTimeTillNextSpawns; }
        const std::vector<engine::Handle<TrafficClass>>& TrafficInGame() const { return trafficInGame; }
        int AmountOfTrafficInGame() const { return amountOfTrafficInGame; }
        int MinDistanceToSpawn() const { return minDistanceToSpawn; }
        int MaxDistanceToPlayer() const { return maxDistanceToPlayer; }
        // How many agents the last walk updated: all of them, less the far ones whose turn it was not.
        std::size_t UpdatedInLastWalk() const { return thinking_.size(); }

        static std::string_view TypeName(TypeOfTraffic type);

        TypeOfTraffic theTypeOfTraffic = TypeOfTraffic::None;
        // Object templates of the group's agents.
        std::vector<engine::Handle<TrafficClass>> prefabs;
        int prefabsLength = 0;
        // Filled up to this many agents at once.
        int MinAmount = 10;
        // No timed spawn at this many agents or more.
        int MaxAmount = 20;
        // Seconds until the next timed spawn; 0 or less makes none.
        float TimeTillNextSpawns = 5.0f;
        float baseTimeTillNextSpawns = 0.0f;
        // The live agents, in the order they came into play.
        std::vector<engine::Handle<TrafficClass>> trafficInGame;
        int amountOfTrafficInGame = 0;
        // World units from the bus: spawn waypoints lie in [minDistanceToSpawn, maxDistanceToPlayer], and an
        // agent farther than maxDistanceToPlayer is taken out.
        int minDistanceToSpawn = 20;
        int maxDistanceToPlayer = 100;
        // While the manager spawns: the round whose number marks the waypoints the group's agents use; 0
        // outside a spawn.
        std::uint64_t markedRound = 0;
        // Agents within this many world units of the bus are updated every frame. Farther out, past what the
        // camera can show, an agent is updated every `farUpdateInterval` frames with the time since its last
        // update, so a city-wide crowd keeps flowing at a fraction of the cost; 1 updates everyone every
        // frame.
        float fullRateDistance = 560.0f;
        int farUpdateInterval = 8;

    private:
        friend class TrafficManager;
        // When an agent was last updated, kept beside the live list so that a walk passes over an agent
        // that does not think this frame without touching its memory.
        struct Beat {
            std::uint64_t walk = 0;
            double clock = 0.0;
            bool far = false;
        };
        Beat FreshBeat() const { return Beat{walks_, clock_, false}; }
        // The beats as long as the live list, should it have been changed from outside.
        void MatchBeats();

        std::vector<Beat> beats_;
        // The slots that think in the walk under way, from the last.
        std::vector<std::uint32_t> thinking_;
        // Walks of the list so far, and the game time they covered.
        std::uint64_t walks_ = 0;
        double clock_ = 0.0;
        bool holes_ = false;
        // While the manager walks the list, removals leave holes for the walk's end to close; at other times
        // the list is closed at once.
        bool walking_ = false;
    };

    // Spawn waypoints drawn before an attempt gives up.
    static constexpr int kSpawnDraws = 20;

    TrafficManager() = default;
    // The groups' set-up, without their agents in play.
    TrafficManager(const TrafficManager& other);

    // The manager made last, or null.
    static TrafficManager* Instance() { return instance.Get(); }
    static void SetInstance(TrafficManager* manager) { instance = manager; }

    // The bus; the level sets it right after making the bus.
    void SetPlayerCar(engine::Transform* bus) { playerCar = bus; }

    // For the developer camera: one more agent of the kind at once and at most; the new minimum.
    int AddCar();
    int AddPedestrian();

    // Takes an agent out of play and hands it back to the pool. Without a group, the first of the car,
    // pedestrian and train groups that lists it; listed nowhere, it only goes back to the pool.
    void RemoveTraffic(TrafficClass* traffic, TrafficGroup* theTrafficHolder);

    void UpdateTrafficGroup(TrafficGroup& group);
    bool CheckIfTrafficMustBeRemoved(const TrafficClass& traffic, const TrafficGroup& group) const;
    void SpawnNewTraffic(TrafficGroup& group);
    // One agent on a spawn waypoint; false when there is no waypoint or no instance.
    bool MakeTraffic(TrafficGroup& group);
    // A spawn waypoint for the group, or null.
    WayPoint* RandomizeLocation(const TrafficGroup& group) const;

    void HandleRestart(RestartEvent& e);
    // Marks the waypoints the group's agents are leaving or heading for with a new round number; one pass
    // over the agents, so a spawn refuses a taken waypoint without a pass of its own.
    std::uint64_t MarkTakenWayPoints(const TrafficGroup& group) const;

    void OnSetUp() override;
    void OnActivated() override;
    void OnDeactivated() override;
    // The groups are set up before the manager's first frame.
    void OnStart() override;
    void OnFrame() override;

    void VisitHandles(engine::HandleVisitor& visit) override;

    engine::Handle<engine::Transform> playerCar;
    engine::Handle<WayPointManager> theWayPointManager;
    TrafficGroup carTraffic;
    TrafficGroup pedestrianTraffic;
    // Neither set up nor updated here; searched only when an agent asks to be removed without its group.
    TrafficGroup trainTraffic;

private:
    void VisitGroup(engine::HandleVisitor& visit, TrafficGroup& group);

    inline static engine::Handle<TrafficManager> instance;
    mutable std::uint64_t spawnRounds_ = 0;
};

} // namespace Traffic
