/** @file TrafficClass.h The base of every traffic agent: placed on a waypoint, it follows lines from point to
 * point. */
#pragma once

#include <cstddef>

#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"
#include "traffic/MoveableClass.h"

namespace Traffic {

class TrafficManager;

// Cars, pedestrians and trains. The traffic manager places an agent and calls TrafficUpdate once per frame;
// an agent is reused many times, each use beginning with Initialize.
class TrafficClass : public MoveableClass {
public:
    TrafficClass() = default;
    TrafficClass(const TrafficClass&) = default;

    // Puts the agent on the waypoint, chooses its first line, faces it toward its first point and sets it
    // moving. The base speed comes back, and an ended journey starts afresh.
    void Initialize(WayPoint* _startWayPoint, engine::Transform* _playerCar,
                    TrafficManager* _theTrafficManager) override;
    // Visits the current line's points in order, then its end, then chooses the next line.
    void UpdatePoint() override;
    // Once per frame, from the traffic manager: one step while `move` is set.
    virtual void TrafficUpdate();
    // At the end of a line: a line leaving the reached waypoint that allows every kind the agent is, drawn
    // at random; none ends the journey.
    virtual void GetNewLine();
    // The network has no way on for this agent.
    virtual void ReachedEnd();

    void ResumeMoving();
    void UpdateWayPoint();

    // An object the agent's update reads besides itself and its transform, for the manager's walk to ask
    // for ahead of the update; none here.
    virtual const engine::HandleBase* ReadAhead() const { return nullptr; }
    // The manager now updates the agent only every few frames (far from the bus), or every frame again.
    // Each placement from the pool starts near.
    virtual void FarChanged(bool /*far*/) {}

    // Whether `line` leads somewhere and both of its ends allow every kind this agent is.
    bool LineAllowed(const WayPointManager::Line& line) const;

    void VisitHandles(engine::HandleVisitor& visit) override;

    engine::Handle<TrafficManager> theTrafficManager;
    // Index in the current line's points of the one targeted; -1 right after a line is chosen.
    int bezierIndex = 0;
    bool move = true;
    // The kinds the agent is, for the line choice; they stay on the instance between uses.
    bool car = false;
    bool pedestrian = false;
    bool train = false;
    bool reachedEnd = false;
    // The player's bus, or none.
    engine::Handle<engine::Transform> playerCar;

    // Bookkeeping of the manager and the pool, so that taking an agent out of its group or back into the pool
    // finds it at once. A copy (a new instance) starts in no group and out of the pool's free list; a
    // template's pool slot names its bucket, and its instances inherit it.
    struct Bookkeeping {
        Bookkeeping() = default;
        Bookkeeping(const Bookkeeping& other) : poolSlot(other.poolSlot) {}
        Bookkeeping& operator=(const Bookkeeping& other) {
            poolSlot = other.poolSlot;
            return *this;
        }

        const void* group = nullptr;
        std::size_t groupSlot = 0;
        int poolSlot = -1;
        bool poolFree = false;
    };
    Bookkeeping bookkeeping;
};

} // namespace Traffic
