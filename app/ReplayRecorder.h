/** @file ReplayRecorder.h Records every level run for a replay: what the run began from, the frame times, the
 * controls the bus was given each fixed step, the buttons clicked, and the receipt; saved as the level's last
 * run when the run ends. */
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/ReplayFile.h"
#include "engine/physics/ControlState.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "level/LevelRunObserver.h"

class LevelHandler;
namespace engine {
class GameObject;
}

namespace kestrova {

// A persistent component, made before the first frame so that it runs before every scene's components (as a
// player's taps do). It seeds the game's generator for each run with a seed it draws and keeps, so a run does
// not depend on what the menus drew before it. Costs nothing between runs; during one, a few bytes per change
// of controls and per frame whose time differs from the frame before.
class ReplayRecorder : public engine::Behaviour, public engine::ControlStage, public LevelRunObserver {
public:
    ReplayRecorder() = default;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ~ReplayRecorder() override;

    // Runs are saved under `dataFolder` and marked with `contentVersion`.
    void Configure(std::filesystem::path dataFolder, std::string contentVersion);

    // The frame loop, before each frame: the seconds that frame is given.
    void FrameStarting(float seconds);

    void OnActivated() override;
    void OnDeactivated() override;
    void OnPhysicsStep() override;
    void OnFrame() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    void Adjust(engine::ControlState& state) override;
    void OnRunStart(LevelHandler& level) override;
    void OnRunEnd(LevelHandler& level) override;

    // The file the last ended run was saved in (empty before one, or when it could not be saved).
    const std::filesystem::path& LastSaved() const { return lastSaved_; }
    // Writes `record` as its level's last run in the data folder; false, logged and counted, when it cannot.
    bool Keep(const ReplayRecord& record);
    // Runs that could not be kept so far, and why the latest could not.
    int SaveFailures() const { return saveFailures_; }
    const std::string& LastSaveError() const { return lastSaveError_; }

    // --- Shared with the replay --------------------------------------------------------------------------
    // A run's frames between checks of the bus.
    static constexpr std::int64_t kCheckFrames = 30;
    // The names from the root to `object`, apart by "/".
    static std::string PathOf(const engine::GameObject& object);
    // The bus's pose and speed, bit for bit; 0 without a bus.
    static std::uint64_t BusCheck(const LevelHandler& level);
    // Whether the game drew the same random numbers so far.
    static std::uint64_t ChanceCheck();
    // What a run began from, as the recording and the replay both read it at the run's set-up.
    static void ReadStart(const LevelHandler& level, ReplayRecord& record);
    // Makes the world a run begins in depend on `seed` alone: seeds the generator and deals the traffic
    // lights afresh from it (they were dealt when the driving scene was made, from whatever the menus left
    // of the generator, and after a restart they stand as the last run left them).
    static void SeedRun(std::uint64_t seed);

private:
    std::filesystem::path dataFolder_;
    std::string contentVersion_;
    engine::Handle<LevelHandler> level_;
    engine::Handle<LevelHandler> previousLevel_;
    bool recording_ = false;
    ReplayRecord record_;
    std::int64_t steps_ = 0;
    engine::ControlState last_;
    bool anyControls_ = false;
    std::filesystem::path lastSaved_;
    int saveFailures_ = 0;
    std::string lastSaveError_;
};

} // namespace kestrova
