/** @file ReplayPlayer.h Plays a recorded level run again: the same seed, clocks, frame times, controls and
 * clicks, and then says whether it booked and paid what the recording did, frame for frame. */
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "app/ReplayFile.h"
#include "engine/physics/ControlState.h"
#include "engine/runtime/Input.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "level/LevelRunObserver.h"

class LevelHandler;

namespace kestrova {

// A persistent component made where the recorder would be, so that its clicks come at the point of the frame
// where a player's taps come. The menus up to the level are left to the driving bot (Autoplay, in its
// menus-only plan); from the level's set-up on, this drives: the bus's controls each fixed step (it replaces
// whatever the keys, the screen or an assist would give), the buttons, the back key, and each frame's time.
// Every few frames it compares the bus with the recording's check; once the run ends it prints the receipt
// and the verdict.
class ReplayPlayer : public engine::Behaviour, public engine::ControlStage, public LevelRunObserver {
public:
    ReplayPlayer() = default;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ~ReplayPlayer() override;

    // `out` must outlive it. With `fromLine` (from 1), only the receipt from that line on is printed, and
    // RealTimeFrom() says where a window turns to real time.
    void Configure(ReplayRecord record, std::ostream& out, int fromLine);

    // The frame loop, before each frame: the seconds to give it (1/60 before the run), with the back key fed
    // into `input` when the recording pressed it in this frame.
    float FrameSeconds(engine::InputState& input);
    // The run's frame from which a window plays in real time: a few seconds before the chosen receipt line,
    // or 0 (all of it) without one.
    std::int64_t RealTimeFrom() const;
    // Whether the run is being played now, and which of its frames comes next.
    bool Playing() const { return playing_; }
    std::int64_t NextFrame() const;

    // The recorded run's pack and level (from 0), and the receipt line asked for (0: none).
    int PackIndex() const { return record_.pack; }
    int LevelIndex() const { return record_.level; }
    int FromLine() const { return fromLine_; }

    bool Finished() const { return finished_; }
    // 0 when the replay booked, paid and checked the bus as the recording did.
    int ExitStatus() const { return differences_.empty() ? 0 : 1; }

    void OnActivated() override;
    void OnDeactivated() override;
    void OnPhysicsStep() override;
    void OnFrame() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    void Adjust(engine::ControlState& state) override;
    void OnRunStart(LevelHandler& level) override;
    void OnRunEnd(LevelHandler& level) override;

private:
    void Differs(const std::string& what);
    void Report(const LevelHandler& level);
    bool Press(const std::string& path);

    ReplayRecord record_;
    std::ostream* out_ = nullptr;
    int fromLine_ = 0;
    engine::Handle<LevelHandler> level_;
    bool playing_ = false;
    bool finished_ = false;
    bool restartAsked_ = false;
    // The restart was clicked: the frame to come sets the recorded run up.
    bool restartClicked_ = false;
    bool restartDone_ = false;
    bool chanceDiffered_ = false;
    bool tutorialSet_ = false;
    int restartPresses_ = 0;
    std::int64_t steps_ = 0;
    std::size_t controlAt_ = 0;
    std::size_t clickAt_ = 0;
    std::size_t backAt_ = 0;
    std::size_t checkAt_ = 0;
    std::size_t frameCursor_ = 0;
    std::int64_t frameRunStart_ = 0;
    bool backHeld_ = false;
    std::vector<std::string> differences_;
};

} // namespace kestrova
