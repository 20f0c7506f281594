/** @file Application.h The running program: content, the preferences store, the platform services, sound,
 * the game's scenes and the frame loop. */
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "app/Autoplay.h"

namespace kestrova {

struct ApplicationOptions {
    // Where the preferences store and the device identifier live.
    std::string dataFolder;
    // Where the content files are.
    std::string contentFolder;
    std::uint64_t seed = 1;
    // Frames to run before the program ends by itself; 0 runs until something asks to quit.
    int frames = 0;
    bool headless = true;
    bool autoplay = false;
    AutoplayPlan plan;
    // A push notification the game was launched with, as a JSON object of texts; empty for none.
    std::string notification;
};

class Application {
public:
    explicit Application(ApplicationOptions options) : options_(std::move(options)) {}

    // Reads and checks the content, prints every problem to `out` and gives the exit status: 0 for none.
    static int Validate(const std::string& contentFolder, std::ostream& out);

    // Sets everything up, runs the frames and tears down; the process's exit status. With autoplay, the
    // bot's report goes to `out`, and the status is the bot's.
    int Run(std::ostream& out);

    // Plays the plan once per seed 1..seeds, each from a fresh save, and prints per stop the smallest time
    // left over all runs (a negative one is an allowance no driver met). Non-zero when any run failed.
    int VerifyRoutes(int seeds, std::ostream& out);

    // The served stops of the last Run with autoplay.
    const std::vector<StopRecord>& Stops() const { return stops_; }
    int Restarts() const { return restarts_; }

private:
    ApplicationOptions options_;
    std::vector<StopRecord> stops_;
    int restarts_ = 0;
};

} // namespace kestrova
