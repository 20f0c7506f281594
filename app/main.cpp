/** @file main.cpp The kestrova executable: reads the command line and runs the application. */
#include <CLI/CLI.hpp>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "app/Application.h"
#include "app/CityMap.h"
#include "engine/runtime/ConsoleLogSink.h"
#include "engine/runtime/Log.h"
#include "engine/store/SqlitePreferencesStore.h"

#ifndef KESTROVA_CONTENT_DIR
#define KESTROVA_CONTENT_DIR "content"
#endif

namespace {

// A range check that says what is allowed as a sentence ("--pack must be 1 or more"), where CLI11's own
// would print the range of a double.
CLI::Validator AtLeast(double low, const std::string& words) {
    return CLI::Validator(
        [low, words](std::string& input) -> std::string {
            double value = 0.0;
            if (!CLI::detail::lexical_cast(input, value)) {
                return "must be a number, " + words + " (not \"" + input + "\")";
            }
            if (!(value >= low)) {
                return "must be " + words + " (not " + input + ")";
            }
            return std::string();
        },
        words);
}

// CLI11 names the option before a colon; the game's messages read as one sentence.
int CommandLineError(const CLI::App& cli, const CLI::ParseError& error) {
    std::string message = error.what();
    if (const auto colon = message.find(": "); colon != std::string::npos && message.rfind("--", 0) == 0) {
        message.replace(colon, 2, " ");
    }
    if (error.get_exit_code() == 0) {
        return cli.exit(error);
    }
    std::cerr << message << ".\nRun with --help for more information." << std::endl;
    return error.get_exit_code();
}

// Where an author's one level is played when no data folder is named: a save of its own, removed after.
std::filesystem::path TrialFolder() {
    return std::filesystem::temp_directory_path() / ("kestrova-trial-" + std::to_string(::getpid()));
}

// A folder that is not there is made; a name that is empty, or names a file, or cannot be made, is refused
// here: the game would otherwise run on a save that no later run finds. A folder that may not be written is
// taken: the store plays on with the save in it and tells the player nothing new is saved.
std::string DataFolderProblem(const std::string& folder) {
    if (folder.empty()) {
        return "the folder's name is empty";
    }
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    std::error_code ignored;
    if (std::filesystem::is_directory(folder, ignored)) {
        return {};
    }
    if (std::filesystem::exists(folder, ignored)) {
        return "\"" + folder + "\" is not a folder";
    }
    return "\"" + folder + "\" cannot be made" + (made ? ": " + made.message() : std::string());
}

// CLI11 would take "-1" or a number past 64 bits for an unsigned seed by wrapping it around.
std::string SeedProblem(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        return "the seed must be a whole number from 0 to 18446744073709551615, not \"" + text + "\"";
    }
    return {};
}

} // namespace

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
                   "Folder of the preferences store (default: the user's data folder)")
        ->check(CLI::Validator(DataFolderProblem, "FOLDER", "a usable folder"));
    cli.add_option("--content", options.contentFolder, "Folder of the game's content")->capture_default_str();
    cli.add_option("--seed", options.seed, "Seed of the game's random numbers (the traffic)")
        ->check(CLI::Validator(SeedProblem, "0..2^64-1", "a seed"));
    cli.add_option("--frames", options.frames, "Frames to run, 0 for no limit")
        ->check(AtLeast(0, "0 or more"));
    cli.add_option("--notification", options.notification,
                   "A tapped push notification to act on, as JSON: '{\"action\": \"openurl\", \"actioninfo\": ...}'");
    cli.add_flag("--quiet", quiet, "Log warnings and errors only");
    cli.add_flag("--validate", validate, "Check the content, print every problem and exit");
    std::string mapFile;
    std::string mapLevel;
    auto* map =
        cli.add_option("--map", mapFile,
                       "Draw the city from above into this PNG file, the validator's problems marked, "
                       "and exit");
    cli.add_option("--map-level", mapLevel, "With --map: also draw this level's route, as pack.level (1.3)")
        ->needs(map);
    cli.add_flag("--window-available", windowAvailable,
                 "Exit 0 when this build can open a window, 1 when it cannot");
    cli.add_option("--screenshot", options.screenshotFolder,
                   "In a window: write a PNG of each screen into this folder once it has settled");
    cli.add_option("--screenshot-every", options.screenshotEverySeconds,
                   "With --screenshot: one more picture every so many seconds")
        ->check(CLI::PositiveNumber);
    auto* autoplay = cli.add_flag("--autoplay", options.autoplay,
                                  "Let the driving bot play: the saved pack's next level to the pack's end");
    cli.add_option("--pack", pack, "With --autoplay: the pack to play (from 1)")
        ->check(AtLeast(1, "1 or more"))
        ->needs(autoplay);
    cli.add_option("--level", level,
                   "With --autoplay: only this level of the pack (from 1), whatever the save holds; in a "
                   "throw-away save unless --data-dir is given")
        ->check(AtLeast(1, "1 or more"))
        ->needs(autoplay);
    cli.add_option("--trace", options.plan.traceSeconds,
                   "With --autoplay: a line on the bus every so many seconds")
        ->check(AtLeast(0, "0 or more"))
        ->needs(autoplay);
    cli.add_flag("--all", options.plan.all, "With --autoplay: every level of every pack, in order")
        ->needs(autoplay);
    cli.add_flag("--assist", options.plan.assist,
                 "With --autoplay: the bot steers only, and the one-thumb driving assist works the pedals")
        ->needs(autoplay);
    auto* verify = cli.add_flag("--verify-routes", verifyRoutes,
                                "Autoplay every level over several traffic seeds and print per stop the "
                                "slowest run, the allowance and "
                                "the smallest time left");
    cli.add_flag(
           "--fit-allowances", options.fitAllowances,
           "With --verify-routes: write each stop's allowance, fitted to the slowest run, into packs.json")
        ->needs(verify);
    cli.add_option("--seeds", seeds, "With --verify-routes: how many seeds")
        ->check(AtLeast(1, "1 or more"))
        ->needs(verify);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return CommandLineError(cli, error);
    }

    if (windowAvailable) {
        return kestrova::Application::WindowAvailable() ? 0 : 1;
    }
    if (!mapFile.empty()) {
        return kestrova::CityMap::DrawToFile(options.contentFolder, mapFile, mapLevel, std::cout);
    }
    if (validate) {
        return kestrova::Application::Validate(options.contentFolder, std::cout);
    }
    options.plan.pack = pack - 1;
    options.plan.level = level - 1;
    options.plan.openLocked = level > 0;
    if (level > 0 && pack == 0) {
        options.plan.pack = -1;
    }
    options.headless = headless || verifyRoutes;
    const bool trial = options.autoplay && level > 0 && options.dataFolder.empty();
    if (trial) {
        options.dataFolder = TrialFolder().string();
        std::error_code failed;
        std::filesystem::remove_all(options.dataFolder, failed);
    }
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
    if (trial) {
        std::error_code failed;
        std::filesystem::remove_all(options.dataFolder, failed);
    }
    return status;
}
