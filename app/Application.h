/** @file Application.h The running program: the preferences store, the platform services, sound and the frame loop. */
#pragma once

#include <cstdint>
#include <string>

namespace kestrova {

struct ApplicationOptions {
    // Where the preferences store and the device identifier live.
    std::string dataFolder;
    std::uint64_t seed = 1;
    // Frames to run before the program ends by itself; 0 runs until something asks to quit.
    int frames = 0;
    bool headless = true;
};

class Application {
public:
    explicit Application(ApplicationOptions options) : options_(std::move(options)) {}
    // Sets everything up, runs the frames and tears down; the process's exit status.
    int Run();

private:
    ApplicationOptions options_;
};

} // namespace kestrova
