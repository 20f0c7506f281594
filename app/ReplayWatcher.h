/** @file ReplayWatcher.h Opening a kept run again from one of its receipt lines: the game starts itself once
 * more with --replay, in a window of its own beside the one being played. */
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kestrova {

// The replay plays on a save of its own, so the player's progress is never touched, and with the content the
// game runs on, which the replay is checked against.
class ReplayWatcher {
public:
    using Launcher = std::function<bool(const std::filesystem::path& program,
                                        const std::vector<std::string>& arguments, std::string& error)>;

    static ReplayWatcher& Instance();

    // Set by the application once it knows its content and whether it has a window; headless there is
    // nowhere to watch anything.
    void Configure(std::filesystem::path contentFolder, bool windowed);
    bool Available() const { return windowed_ && !contentFolder_.empty(); }
    // Starts `replay` from its receipt line `fromLine` (from 1); false, with a sentence for the player in
    // `problem`, when it cannot.
    bool Watch(const std::filesystem::path& replay, int fromLine, std::string& problem);
    // The arguments Watch gives the game for `replay` and `fromLine`.
    std::vector<std::string> Arguments(const std::filesystem::path& replay, int fromLine) const;

    // The replay this game is playing, if it is one: its own receipt's moments are watched from it.
    void SetReplaying(std::filesystem::path replay) { replaying_ = std::move(replay); }
    const std::filesystem::path& Replaying() const { return replaying_; }

    // Who starts the program; the process launcher unless a test says otherwise. Empty: the launcher again.
    void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    // Where the game's own program is; found from the running process unless set.
    void SetProgram(std::filesystem::path program) { program_ = std::move(program); }

private:
    std::filesystem::path contentFolder_;
    std::filesystem::path program_;
    std::filesystem::path replaying_;
    bool windowed_ = false;
    Launcher launcher_;
};

} // namespace kestrova
