/** @file main.cpp The kestrova executable: reads the command line and runs the application. */
#include <CLI/CLI.hpp>

#include <string>

#include "app/Application.h"
#include "engine/runtime/ConsoleLogSink.h"
#include "engine/runtime/Log.h"
#include "engine/store/SqlitePreferencesStore.h"

int main(int argc, char** argv) {
    kestrova::ApplicationOptions options;
    options.frames = 120;
    bool headless = false;
    bool quiet = false;
    CLI::App cli{"Kestrova, a city-bus driving game"};
    cli.add_flag("--headless", headless, "Run without a window");
    cli.add_option("--data-dir", options.dataFolder, "Folder of the preferences store (default: the user's data folder)");
    cli.add_option("--seed", options.seed, "Seed of the game's random numbers");
    cli.add_option("--frames", options.frames, "Frames to run, 0 for no limit")->check(CLI::NonNegativeNumber);
    cli.add_flag("--quiet", quiet, "Log warnings and errors only");
    CLI11_PARSE(cli, argc, argv);

    options.headless = headless;
    if (options.dataFolder.empty()) {
        options.dataFolder = engine::SqlitePreferencesStore::DefaultFolder();
    }
    engine::ConsoleLogSink console(!quiet);
    engine::Log::AddSink(&console);
    int status = kestrova::Application(options).Run();
    engine::Log::RemoveSink(&console);
    return status;
}
