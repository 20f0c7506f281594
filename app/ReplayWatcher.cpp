/** @file ReplayWatcher.cpp */
#include "app/ReplayWatcher.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/ProcessLauncher.h"

namespace kestrova {

// Starts the game a second time on a saved run, through one shared instance. Configure has to come
// first: Watch refuses until a content folder and a window are set. Watch then checks the file,
// picks program and launcher, and turns each failure into a sentence for the player.
ReplayWatcher& ReplayWatcher::Instance() {
    static ReplayWatcher watcher;
    return watcher;
}

void ReplayWatcher::Configure(std::filesystem::path contentFolder, bool windowed) {
    contentFolder_ = std::move(contentFolder);
    windowed_ = windowed;
}

std::vector<std::string> ReplayWatcher::Arguments(const std::filesystem::path& replay, int fromLine) const {
    return {"--replay",  replay.string(),        "--from-line", std::to_string(fromLine),
            "--content", contentFolder_.string()};
}

bool ReplayWatcher::Watch(const std::filesystem::path& replay, int fromLine, std::string& problem) {
    if (!Available()) {
        problem = "Runs can be watched again only in the game's window.";
        return false;
    }
    // Passing an error code makes an unreadable path count as not kept instead of throwing.
    std::error_code failed;
    if (replay.empty() || !std::filesystem::is_regular_file(replay, failed)) {
        problem = "This run was not kept, so it cannot be watched again.";
        return false;
    }
    const std::filesystem::path program = program_.empty() ? engine::ProcessLauncher::OwnProgram() : program_;
    std::string error;
    const bool started = launcher_
                             ? launcher_(program, Arguments(replay, fromLine), error)
                             : engine::ProcessLauncher::Launch(program, Arguments(replay, fromLine), error);
    if (!started) {
        engine::Log::Error("The replay " + replay.string() + " could not be opened: " + error);
        problem = "The replay could not be opened: " + error + ".";
        return false;
    }
    engine::Log::Info("Opened the replay " + replay.string() + " from receipt line " +
                      std::to_string(fromLine));
    // On success `problem` keeps whatever the caller had in it.
    return true;
}

} // namespace kestrova
