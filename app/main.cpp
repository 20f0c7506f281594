/** @file main.cpp The kestrova executable: reads the command line and runs the application. */
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "app/Application.h"
#include "engine/runtime/ConsoleLogSink.h"
#include "engine/runtime/Log.h"
#include "engine/store/SqlitePreferencesStore.h"

#ifndef KESTROVA_CONTENT_DIR
#define KESTROVA_CONTENT_DIR "content"
#endif

int main(int argc, char** argv) {
    kestrova::ApplicationOptions options;
    options.contentFolder = KESTROVA_CONTENT_DIR;
    bool headless = false;
    bool quiet = false;
    bool validate = false;
    bool verifyRoutes = false;
    bool windowAvailable = false;
    int seeds = 2;
    int pack = 0;
    int level = 0;
    CLI::App cli{"Kestrova, a city-bus driving game"};
    cli.add_flag("--headless", headless, "Run without a window");
    cli.add_option("--data-dir", options.dataFolder,
                   "Folder of the preferences store (default: the user's data folder)");
    cli.add_option("--content", options.contentFolder, "Folder of the game's content")->capture_default_str();
    cli.add_option("--seed", options.seed, "Seed of the game's random numbers (the traffic)");
    cli.add_option("--frames", options.frames, "Frames to run, 0 for no limit")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--notification", options.notification,
                   "A tapped push notification to act on, as JSON: '{\"action\": \"openurl\", \"actioninfo\": ...}'");
    cli.add_flag("--quiet", quiet, "Log warnings and errors only");
    cli.add_flag("--validate", validate, "Check the content, print every problem and exit");
    cli.add_flag("--window-available", windowAvailable,
                 "Exit 0 when this build can open a window, 1 when it cannot");
    auto* autoplay = cli.add_flag("--autoplay", options.autoplay,
                                  "Let the driving bot play: the saved pack's next level to the pack's end");
    cli.add_option("--pack", pack, "With --autoplay: the pack to play (from 1)")
        ->check(CLI::PositiveNumber)
        ->needs(autoplay);
    cli.add_option("--level", level, "With --autoplay: only this level of the pack (from 1)")
        ->check(CLI::PositiveNumber)
        ->needs(autoplay);
    cli.add_option("--trace", options.plan.traceSeconds,
                   "With --autoplay: a line on the bus every so many seconds")
        ->needs(autoplay);
    cli.add_flag("--all", options.plan.all, "With --autoplay: every level of every pack, in order")
        ->needs(autoplay);
    auto* verify = cli.add_flag(
        "--verify-routes", verifyRoutes,
        "Autoplay every level over several traffic seeds and print the smallest time left per stop");
    cli.add_option("--seeds", seeds, "With --verify-routes: how many seeds")
        ->check(CLI::PositiveNumber)
        ->needs(verify);
    CLI11_PARSE(cli, argc, argv);

    if (windowAvailable) {
        // The window front-end is not part of this build yet.
        return 1;
    }
    if (validate) {
        return kestrova::Application::Validate(options.contentFolder, std::cout);
    }
    options.plan.pack = pack - 1;
    options.plan.level = level - 1;
    if (level > 0 && pack == 0) {
        options.plan.pack = -1;
    }
    options.headless = headless || verifyRoutes;
    if (options.dataFolder.empty()) {
        options.dataFolder = engine::SqlitePreferencesStore::DefaultFolder();
    }
    engine::ConsoleLogSink console(!quiet);
    engine::Log::AddSink(&console);
    int status = 0;
    if (verifyRoutes) {
        if (!options.plan.all && pack == 0) {
            options.plan.all = true;
        }
        status = kestrova::Application(options).VerifyRoutes(seeds, std::cout);
    } else {
        status = kestrova::Application(options).Run(std::cout);
    }
    engine::Log::RemoveSink(&console);
    return status;
}
