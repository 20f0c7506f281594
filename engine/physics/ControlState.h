/** @file ControlState.h What the bus's vehicle controller is given in one fixed step, and the stages that may
 * change it on the way (a driving assist, a replay) or watch it (a recorder). */
#pragma once

#include <cstdint>

namespace engine {

// The five on-screen controls as the controller reads them in one physics step. `assisted` says a driving
// assist shaped them; the controller itself ignores it.
struct ControlState {
    bool gas = false;
    bool brake = false;
    bool left = false;
    bool right = false;
    bool handbrake = false;
    bool assisted = false;

    // One bit each, in the order above (gas is bit 0), for compact storage.
    std::uint8_t Bits() const;
    static ControlState FromBits(std::uint8_t bits);
    bool operator==(const ControlState& other) const = default;
};

// A stage between the controls and the controller. Stages run every physics step of an enabled controller, in
// ascending order: an assist (ControlStage::kAssist) shapes what the player holds, a replay (kReplay) puts
// back what was recorded, a recorder (kRecord) sees the final state. Each is borrowed and must be removed
// before it goes.
class ControlStage {
public:
    static constexpr int kAssist = 10;
    static constexpr int kReplay = 50;
    static constexpr int kRecord = 100;

    virtual ~ControlStage() = default;
    virtual void Adjust(ControlState& state) = 0;

    // Process-wide, like the one bus the player drives; a stage added twice is moved to its new order.
    static void Add(ControlStage* stage, int order);
    static void Remove(ControlStage* stage);
    // Runs every stage on `state`; called by the controller.
    static void ApplyAll(ControlState& state);
};

} // namespace engine
