/** @file ControlState.cpp */
#include "engine/physics/ControlState.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Few stages ever (assist, replay, recorder): a sorted vector, walked once per physics step.
std::vector<std::pair<int, ControlStage*>>& Stages() {
    // Made on first use, so a stage may be added even while other globals are being initialised.
    static std::vector<std::pair<int, ControlStage*>> stages;
    return stages;
}

} // namespace

std::uint8_t ControlState::Bits() const {
    // Gas with right gives 1 + 8 = 9, and FromBits turns 9 back into the same two flags.
    return static_cast<std::uint8_t>((gas ? 1 : 0) | (brake ? 2 : 0) | (left ? 4 : 0) | (right ? 8 : 0) |
                                     (handbrake ? 16 : 0) | (assisted ? 32 : 0));
}

ControlState ControlState::FromBits(std::uint8_t bits) {
    ControlState state;
    // Must mirror the masks in Bits; the two highest bits are ignored.
    state.gas = (bits & 1) != 0;
    state.brake = (bits & 2) != 0;
    state.left = (bits & 4) != 0;
    state.right = (bits & 8) != 0;
    state.handbrake = (bits & 16) != 0;
    state.assisted = (bits & 32) != 0;
    return state;
}

void ControlStage::Add(ControlStage* stage, int order) {
    // Taking out the old entry first keeps a stage from running twice per step.
    Remove(stage);
    if (stage == nullptr) {
        return;
    }
    auto& stages = Stages();
    // Finds the first entry of a higher order, so equal orders run in the order they were added:
    // with 10, 50 and 100 listed, a new 50 goes just before 100.
    const auto at = std::upper_bound(
        stages.begin(), stages.end(), order,
        [](int value, const std::pair<int, ControlStage*>& entry) { return value < entry.first; });
    stages.insert(at, {order, stage});
}

void ControlStage::Remove(ControlStage* stage) {
    std::erase_if(Stages(),
                  [stage](const std::pair<int, ControlStage*>& entry) { return entry.second == stage; });
}

void ControlStage::ApplyAll(ControlState& state) {
    // Adjust must not add or remove stages, as that would invalidate this loop's iterators.
    for (const auto& [order, stage] : Stages()) {
        stage->Adjust(state);
    }
}

} // namespace engine
