/** @file Difficulty.h A level's penalties, rewards, starting happiness and happiness bands. */
#pragma once

#include <memory>
#include <vector>

namespace engine {
class Sprite;
}

// A data asset shared by the levels that use it. Penalties are positive numbers; the level handler
// subtracts them.
class Difficulty {
public:
    // One band of happiness; the bands of a difficulty are ordered from the highest border to the lowest.
    struct HappinessLevel {
        std::shared_ptr<const engine::Sprite> happinessIcon;
        float happinessBorder = 0.0f;     // the lowest happiness that still belongs to this band
        float happinessMultiplier = 1.0f; // applied to the passenger fares at the end of the level

        const std::shared_ptr<const engine::Sprite>& HappinessIcon() const { return happinessIcon; }
        float HappinessBorder() const { return happinessBorder; }
        float HappinessMultiplier() const { return happinessMultiplier; }
    };

    int goldPenaltyForRidingThroughRedLight = 0;
    float happinessPenaltyForRidingThroughRedLight = 0.0f;
    int goldPenaltyForHardBreak = 0;
    float happinessPenaltyForHardBreak = 0.0f;
    int goldPenaltyForArrivingTooLate = 0;
    float happinessPenaltyForArrivingTooLate = 0.0f;
    int goldRewardForArrivingInTime = 0;
    float happinessRewardForArrivingInTime = 0.0f;
    float startingHappiness = 0.0f;
    std::vector<HappinessLevel> happinessLevels;

    int GoldPenaltyForRidingThroughRedLight() const { return goldPenaltyForRidingThroughRedLight; }
    float HappinessPenaltyForRidingThroughRedLight() const { return happinessPenaltyForRidingThroughRedLight; }
    int GoldPenaltyForHardBreak() const { return goldPenaltyForHardBreak; }
    float HappinessPenaltyForHardBreak() const { return happinessPenaltyForHardBreak; }
    int GoldPenaltyForArrivingTooLate() const { return goldPenaltyForArrivingTooLate; }
    float HappinessPenaltyForArrivingTooLate() const { return happinessPenaltyForArrivingTooLate; }
    int GoldRewardForArrivingInTime() const { return goldRewardForArrivingInTime; }
    float HappinessRewardForArrivingInTime() const { return happinessRewardForArrivingInTime; }
    float StartingHappiness() const { return startingHappiness; }
    const std::vector<HappinessLevel>& HappinessLevels() const { return happinessLevels; }
};
