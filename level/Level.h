/** @file Level.h The component on the root of a level template: its stops, difficulty and saved progress. */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "level/Difficulty.h"

class ParkingSpotTrigger;
namespace engine {
class BoxCollider;
}

// Progress (Unlocked, Completed, Score) lives on the template that a pack refers to and is saved from there;
// the running copy of a level only counts its stops' time down.
class Level : public engine::Behaviour {
public:
    // One stop of the level, in driving order; part 0 is the starting stop.
    struct LevelPart {
        // Where the bus must dock; for part 0 also the bus's start pose.
        engine::Handle<ParkingSpotTrigger> TheParkingSpot;
        // Used only for its bounds: where this stop's waiting passengers stand. May be none.
        engine::Handle<engine::BoxCollider> PlaceForPassengersToStandIn;
        int PassengersAtParkingSpot = 0;
        // Seconds allowed to reach this stop; counts down on the running copy and may go below zero.
        float TimeForThisLevelPart = 0.0f;
    };

    Level() = default;
    Level(const Level&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override;

    std::vector<LevelPart>& TheLevelParts() { return theLevelParts; }
    const std::vector<LevelPart>& TheLevelParts() const { return theLevelParts; }
    // The part at `index`, or null outside 0 .. count - 1.
    LevelPart* GetLevelPart(int index);

    // "<Unlocked 1/0>_<Completed 1/0>_<Score>", e.g. "1_1_2350".
    std::string GetSaveData() const;
    // Applies a level save string; a string that is not exactly three pieces changes nothing.
    void SetData(std::string_view saveString);

    std::vector<LevelPart> theLevelParts;
    std::shared_ptr<const Difficulty> MyDifficulty;
    bool Unlocked = false;
    bool Completed = false;
    int Score = 0;
};
