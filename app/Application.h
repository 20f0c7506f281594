/** @file Application.h The running program: content, the preferences store, the platform services, sound,
 * the game's scenes and the frame loop. */
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>

#include "app/Autoplay.h"

namespace kestrova {

struct ApplicationOptions {
    // Where the preferences store and the device identifier live.
    std::string dataFolder;
    // Where the content files are.
    std::string contentFolder;
    // Where the player's settings file (settings.json: controls, the window) lives; empty keeps the settings
    // in the save, as a self-contained data folder does.
    std::string settingsFolder;
    // The window's title.
    std::string title = "Kestrova";
    std::uint64_t seed = 1;
    // Frames to run before the program ends by itself; 0 runs until something asks to quit.
    int frames = 0;
    bool headless = true;
    // In a window: pictures of each settled screen into this folder, and one more every so many seconds.
    std::string screenshotFolder;
    double screenshotEverySeconds = 0.0;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool autoplay = false;
    AutoplayPlan plan;
    // With VerifyRoutes: write the allowances fitted to the slowest runs into the content's packs.json.
    bool fitAllowances = false;
    // A push notification the game was launched with, as a JSON object of texts; empty for none.
    std::string notification;
    // The ad test screen in the menu's settings pop-up, opened once at start.
    bool adTest = false;
};

class Application {
public:
    explicit Application(ApplicationOptions options) : options_(std::move(options)) {}

    // Whether this build and this system can open the game's window (a display, OpenGL 3.3).
    static bool WindowAvailable();

    // Reads and checks the content, prints every problem to `out` and gives the exit status: 0 for none.
    static int Validate(const std::string& contentFolder, std::ostream& out);

    // Sets everything up, runs the frames and tears down; the process's exit status. With autoplay, the
    // bot's report goes to `out`, and the status is the bot's.
    int Run(std::ostream& out);

    // Plays the plan once per seed 1..seeds, the first from a fresh save and each later one on the save the
    // run before left, and prints per stop the slowest run's time, the allowance the content gives and the
    // smallest time left over all runs (a negative one is an allowance no driver met). With fitAllowances, and
    // every run finished, writes the fitted allowances into packs.json. Non-zero when any run failed or the
    // file could not be written.
    int VerifyRoutes(int seeds, std::ostream& out);

    // The served stops of the last Run with autoplay.
    const std::vector<StopRecord>& Stops() const { return stops_; }
    int Restarts() const { return restarts_; }

private:
    bool WriteAllowances(bool everyRunFinished, const std::map<std::string, float>& fitted,
                         std::ostream& out) const;

    ApplicationOptions options_;
    std::vector<StopRecord> stops_;
    int restarts_ = 0;
};

} // namespace kestrova
