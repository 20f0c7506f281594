/** @file ReplayBanner.h The strip at the bottom of the screen that says a replay is playing (which level,
 * from which receipt line, and how to leave), how it ended, and when a run could not be kept for a replay. */
#pragma once

#include <string>

#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace kestrova {

// The save warning's look, at the bottom so both can show at once, above every other canvas and kept across
// scene loads; it takes no taps. With a replay's player it shows while the replay plays and, for a while,
// how it came out; with a recorder it shows, for a while, that the run just ended could not be kept and why.
// Reads two numbers a frame while nothing changes.
class ReplayBanner : public engine::Behaviour {
public:
    static constexpr int kSortingOrder = 999;
    // Seconds (of real time) a message about something that has happened stays up.
    static constexpr float kNoticeSeconds = 10.0f;

    // Makes the canvas, its strip and its text, persistent and hidden; watches `recorder` or `player`.
    static ReplayBanner* Create(ReplayRecorder* recorder, ReplayPlayer* player);

    // "Replay — level 1.2, from receipt line 3. ..." for a replay of pack 1's level 2 (both from 0), and a
    // line of 0 for the whole run.
    static std::string PlayingMessage(int pack, int level, int fromLine);
    static std::string EndedMessage(bool same);
    static std::string NotKeptMessage(const std::string& reason);

    bool Showing() const;
    const std::string& Message() const { return message_; }

    // Called once per frame.
    void OnFrame() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    engine::Handle<engine::GameObject> strip;
    engine::Handle<engine::Text> text;
    engine::Handle<ReplayRecorder> recorder;
    engine::Handle<ReplayPlayer> player;

private:
    void Show(const std::string& message, float seconds);

    int seenFailures_ = 0;
    bool playingShown_ = false;
    bool endShown_ = false;
    // Seconds left of a notice; negative while a message stays up for as long as its cause.
    float noticeLeft_ = 0.0f;
    std::string message_;
};

} // namespace kestrova
