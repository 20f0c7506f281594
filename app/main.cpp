/** @file main.cpp The kestrova executable: reads the command line and runs the application. */
#include <CLI/CLI.hpp>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

#include "app/Application.h"
#include "app/CityMap.h"
#include "app/ContentLocation.h"
#include "app/GameVersion.h"
#include "core/Constants.h"
#include "engine/runtime/ConsoleLogSink.h"
#include "engine/runtime/CrashHandler.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/RunLogSink.h"
#include "engine/services/XdgFolders.h"
#include "engine/store/SqlitePreferencesStore.h"

#ifdef KESTROVA_PROJECT_VERSION
static_assert(Constants::APP_VERSION == KESTROVA_PROJECT_VERSION,
              "The game's version and the project's (CMakeLists.txt, the package's) must be the same");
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
    bool headless = false;
    bool version = false;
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
                   "Folder of the save (default: the user's data folder); a folder named here also keeps "
                   "the run's settings and log")
        ->check(CLI::Validator(DataFolderProblem, "FOLDER", "a usable folder"));
    cli.add_option("--content", options.contentFolder,
                   "Folder of the game's content (default: share/kestrova beside the program's bin/ folder, "
                   "then kestrova/ in each of XDG_DATA_DIRS)");
    cli.add_flag("--version", version,
                 "Print the game's name and version and the content's version, and exit");
    cli.add_option("--seed", options.seed, "Seed of the game's random numbers (the traffic)")
        ->check(CLI::Validator(SeedProblem, "0..2^64-1", "a seed"));
    cli.add_option("--frames", options.frames, "Frames to run, 0 for no limit")
        ->check(AtLeast(0, "0 or more"));
    cli.add_option("--notification", options.notification,
                   "A tapped push notification to act on, as JSON: '{\"action\": \"openurl\", \"actioninfo\": ...}'");
    cli.add_flag("--ad-test", options.adTest,
                 "Open the ad test screen (request and show each ad network's ads); also in the menu's settings");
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
    cli.add_option("--window-width", options.windowWidth, "Width of the window in pixels")
        ->check(CLI::Range(320, 7680));
    cli.add_option("--window-height", options.windowHeight, "Height of the window in pixels")
        ->check(CLI::Range(240, 4320));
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
    auto* replay = cli.add_option("--replay", options.replayFile,
                                  "Play a recorded level run again (the last run of each level is kept in the "
                                  "data folder's replays/), print its receipt and whether it came out the same");
    cli.add_option("--from-line", options.fromLine,
                   "With --replay: the receipt line whose moment to see again (from 1): printed from there "
                   "headless, played in real time from a little before it in a window")
        ->check(AtLeast(1, "1 or more"))
        ->needs(replay);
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
    if (options.contentFolder.empty()) {
        const kestrova::ContentLocation::Found found = kestrova::ContentLocation::Find(
            kestrova::ContentLocation::RunningExecutable(), engine::XdgFolders::DataDirs());
        if (found.folder.empty() && !version) {
            std::cerr << kestrova::ContentLocation::NotFoundMessage(found) << std::endl;
            return 2;
        }
        options.contentFolder = found.folder.string();
    }
    if (version) {
        std::cout << kestrova::GameVersion::Line(options.contentFolder) << std::endl;
        return 0;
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
    // A replay plays on a save of its own, whatever --data-dir says: the player's is never touched.
    const bool trial = (options.autoplay && level > 0 && options.dataFolder.empty()) || !options.replayFile.empty();
    if (trial) {
        options.dataFolder = TrialFolder().string();
        std::error_code failed;
        std::filesystem::remove_all(options.dataFolder, failed);
    }
    // A folder named with --data-dir holds the whole run: its settings stay in its save and its log goes
    // beside it, so a test's or an author's run never touches the player's own files.
    const bool ownFolders = options.dataFolder.empty();
    std::string logFolder = options.dataFolder;
    if (ownFolders) {
        options.dataFolder = engine::SqlitePreferencesStore::DefaultFolder();
        if (const std::string config = engine::XdgFolders::ConfigHome(); !config.empty()) {
            options.settingsFolder = (std::filesystem::path(config) / "kestrova").string();
        }
    }
    if (ownFolders || trial) {
        const std::string state = engine::XdgFolders::StateHome();
        logFolder = state.empty() ? std::string() : (std::filesystem::path(state) / "kestrova").string();
    }
    const std::string versionLine = kestrova::GameVersion::Line(options.contentFolder);
    options.title = versionLine;
    engine::ConsoleLogSink console(!quiet);
    engine::Log::AddSink(&console);
    std::string logProblem = "no folder for it";
    std::unique_ptr<engine::RunLogSink> runLog =
        logFolder.empty() ? nullptr : engine::RunLogSink::Open(logFolder, logProblem);
    if (runLog != nullptr) {
        engine::Log::AddSink(runLog.get());
    } else {
        engine::Log::Warning("This run keeps no log file: " + logProblem);
    }
#if !defined(__SANITIZE_ADDRESS__)
    // Under the address sanitizer its own report of a fault says more than a stack trace.
    engine::CrashHandler::Install(runLog != nullptr ? runLog->Descriptor() : -1, versionLine);
#endif
    engine::Log::Info(versionLine + ", content from " + options.contentFolder);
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
    if (runLog != nullptr) {
        engine::Log::RemoveSink(runLog.get());
#if !defined(__SANITIZE_ADDRESS__)
        // The descriptor closes with the sink: a crash after this point reaches standard error only.
        engine::CrashHandler::Install(-1, versionLine);
#endif
    }
    if (trial) {
        std::error_code failed;
        std::filesystem::remove_all(options.dataFolder, failed);
    }
    return status;
}
