/** @file Application.cpp */
#include "app/Application.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>
#include <tuple>
#include <unistd.h>

#include "app/AllowanceFit.h"
#include "app/ContentLoader.h"
#include "app/ContentValidator.h"
#include "app/GameSession.h"
#include "app/PlayerSettings.h"
#include "app/ReplayFile.h"
#include "app/ReplayBanner.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayWatcher.h"
#include "app/SaveWarningBanner.h"
#include "core/Constants.h"
#include "engine/media/AudioOutput.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/LaunchNotificationService.h"
#include "engine/services/PlatformServices.h"
#include "engine/services/QuitService.h"
#include "engine/sound/AudioLibrary.h"
#include "engine/sound/HeadlessAudioDevice.h"
#include "engine/sound/SdlAudioDevice.h"
#include "engine/store/JsonPreferencesFile.h"
#include "engine/store/SplitPreferencesStore.h"
#include "engine/store/SqlitePreferencesStore.h"
#include "flow/GameManager.h"
#include "flow/SaveScore.h"

#ifdef KESTROVA_HAS_WINDOW
#include "app/window/GameWindow.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Renderer.h"
#endif

namespace kestrova {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
// Nobody hears the silent device: at this rate every clip still starts, loops and ends to within an eighth
// of a millisecond, for a sixth of the mixing a speaker's rate costs.
constexpr int kSilentSampleRate = 8000;

// What the save store must still hold once the game has shut down.
struct SavedProgress {
    int money = 0;
    std::string levels;
};

} // namespace

bool Application::WindowAvailable() {
#ifdef KESTROVA_HAS_WINDOW
    engine::SdlWindow probe;
    engine::SdlWindow::Options options;
    options.width = 64;
    options.height = 64;
    options.hidden = true;
    return probe.Open(options);
#else
    return false;
#endif
}

int Application::Validate(const std::string& contentFolder, std::ostream& out) {
    ContentLoader loader;
    const bool sound = loader.LoadAndValidate(contentFolder);
    for (const ContentError& warning : ContentValidator::MissionsWithoutAWayIntoPlay(loader.Content())) {
        out << "warning: " << warning.ToString() << "\n";
    }
    if (!sound) {
        for (const ContentError& problem : loader.Problems()) {
            out << problem.ToString() << "\n";
        }
        out << loader.Problems().size() << (loader.Problems().size() == 1 ? " problem" : " problems")
            << " in " << contentFolder << std::endl;
        return 1;
    }
    const ContentSet& content = loader.Content();
    std::size_t levels = 0;
    for (const ContentSet::PackData& pack : content.packs) {
        levels += pack.levels.size();
    }
    out << "content of " << contentFolder << " is sound: " << content.packs.size() << " packs, " << levels
        << " levels, " << content.city.junctions.size() << " junctions, " << content.city.stops.size()
        << " stops, " << content.buses.size() << " buses, " << content.drivers.size() << " drivers, "
        << content.missions.size() << " missions" << std::endl;
    return 0;
}

int Application::Run(std::ostream& out) {
    // A replay is checked whole before anything else is opened: a bad file leaves everything as it was.
    ReplayRecord replay;
    const bool replaying = !options_.replayFile.empty();
    const std::string contentVersion = ReplayFile::ContentVersion(options_.contentFolder);
    if (replaying) {
        std::string error;
        if (!ReplayFile::Read(options_.replayFile, replay, error)) {
            engine::Log::Error(error);
            out << error << std::endl;
            return 2;
        }
        if (replay.contentVersion != contentVersion) {
            const std::string refused = "The replay " + options_.replayFile +
                                        " is refused: it was recorded with other content (version " +
                                        replay.contentVersion + ") than the game has now (version " +
                                        contentVersion + "), so it would not play out the same.";
            engine::Log::Error(refused);
            out << refused << std::endl;
            return 2;
        }
        if (options_.fromLine > static_cast<int>(replay.receipt.lines.size())) {
            out << "The replay " << options_.replayFile << " has " << replay.receipt.lines.size()
                << " receipt lines, so it cannot start at line " << options_.fromLine << "." << std::endl;
            return 2;
        }
    }
    // Declared before the session, so that they outlive everything the engine's objects hold.
    std::unique_ptr<engine::SqlitePreferencesStore> store;
    std::unique_ptr<engine::JsonPreferencesFile> settings;
    std::unique_ptr<engine::SplitPreferencesStore> split;
    engine::PlatformServices services = engine::PlatformServices::Desktop(options_.dataFolder);
    if (!options_.notification.empty()) {
        engine::Notification launched;
        std::string error;
        if (engine::LaunchNotificationService::Parse(options_.notification, launched, error)) {
            static_cast<engine::LaunchNotificationService&>(*services.notifications)
                .Hand(std::move(launched));
        } else {
            engine::Log::Error("The notification given with --notification is ignored: " + error);
        }
    }
    engine::HeadlessAudioDevice silent(kSilentSampleRate);
    std::unique_ptr<engine::SdlAudioDevice> speakers;
    auto game = std::make_unique<GameSession>();
    if (options_.adTest) {
        game->OverrideServiceSetting("adTestScreen", "1");
    }
    // The content is checked before the save is opened: bad content never touches it.
    if (!game->LoadContent(options_.contentFolder)) {
        return 2;
    }
    std::error_code failed;
    std::filesystem::create_directories(options_.dataFolder, failed);
    const std::string storePath = (std::filesystem::path(options_.dataFolder) / "preferences.db").string();
    store = engine::SqlitePreferencesStore::Open(storePath);
    if (store == nullptr) {
        engine::Log::Error("Cannot open the preferences store " + storePath);
        return 1;
    }
    if (!options_.settingsFolder.empty()) {
        settings = engine::JsonPreferencesFile::Open(
            (std::filesystem::path(options_.settingsFolder) / "settings.json").string());
        (void)PlayerSettings::MoveOutOfSaveOnce(*store, *settings);
        split =
            std::make_unique<engine::SplitPreferencesStore>(*store, *settings, &PlayerSettings::IsSetting);
    }
    engine::PreferencesStore& preferences =
        split != nullptr ? static_cast<engine::PreferencesStore&>(*split) : *store;
#ifdef KESTROVA_HAS_WINDOW
    std::unique_ptr<GameWindow> window;
    if (!options_.headless) {
        window = std::make_unique<GameWindow>();
        GameWindow::Options opening;
        // The size the player left the window at, unless this run asks for one.
        const bool defaultSize = options_.windowWidth == ApplicationOptions{}.windowWidth &&
                                 options_.windowHeight == ApplicationOptions{}.windowHeight;
        const int keptWidth = preferences.GetInt(PlayerSettings::kWindowWidth);
        const int keptHeight = preferences.GetInt(PlayerSettings::kWindowHeight);
        const bool kept =
            defaultSize && keptWidth >= 320 && keptHeight >= 200 && keptWidth <= 16384 && keptHeight <= 16384;
        opening.width = kept ? keptWidth : options_.windowWidth;
        opening.height = kept ? keptHeight : options_.windowHeight;
        opening.title = options_.title;
        opening.screenshotFolder = options_.screenshotFolder;
        opening.screenshotEverySeconds = options_.screenshotEverySeconds;
        if (!window->Open(opening, options_.contentFolder)) {
            engine::Log::Error(window->Error());
            out << window->Error()
                << ". Run it with --headless, or through ./play.sh, which lets the driving "
                   "bot play where no window opens."
                << std::endl;
            return 1;
        }
    }
#else
    if (!options_.headless) {
        engine::Log::Info("This build has no window: the game runs without a picture");
    }
#endif
    if (!options_.headless) {
        // Without a sound device the game still runs, silent; Open says why in the log.
        speakers = engine::SdlAudioDevice::Open();
    }
    int status = 0;
    SavedProgress saved;
    {
        GameSession& session = *game;
        if (!session.Start(options_.seed, preferences, services,
                           speakers != nullptr ? static_cast<engine::AudioOutput&>(*speakers) : silent)) {
            return 2;
        }
        engine::Engine& engine = session.GetEngine();
        SaveWarningBanner::Create();
        // Made where a player's taps come in the frame, before every scene's components; a replay's before
        // the bot that finds its way through the menus, so that the menus show what the recorded save had.
        ReplayRecorder* recorder = nullptr;
        ReplayPlayer* player = nullptr;
        auto makeReplay = [&] {
            engine::GameObject* object = engine::GameObject::Create("Replay");
            engine::World::Current().MarkPersistent(*object);
            if (replaying) {
                player = object->AddComponent<ReplayPlayer>();
                player->Configure(replay, out, options_.fromLine);
                out << "replay of level " << replay.pack + 1 << "." << replay.level + 1 << " from "
                    << options_.replayFile << ": " << replay.frameCount << " frames, "
                    << replay.receipt.lines.size() << " receipt lines" << std::endl;
            } else {
                recorder = object->AddComponent<ReplayRecorder>();
                recorder->Configure(options_.dataFolder, contentVersion);
            }
        };
        if (replaying) {
            makeReplay();
        }
        Autoplay* bot = nullptr;
        if (options_.autoplay || replaying) {
            engine::GameObject* object = engine::GameObject::Create("Autoplay");
            engine::World::Current().MarkPersistent(*object);
            AutoplayPlan plan = options_.plan;
            if (replaying) {
                // The bot only finds the way through the menus; the replay drives.
                plan = AutoplayPlan();
                plan.pack = replay.pack;
                plan.level = replay.level;
                plan.openLocked = true;
                plan.menusOnly = true;
            }
            Autoplay* navigator = object->AddComponent<Autoplay>();
            navigator->Configure(session.Content(), plan, out);
            bot = replaying ? nullptr : navigator;
        }
        if (!replaying) {
            makeReplay();
        }
        ReplayBanner::Create(recorder, player);
        bool windowed = false;
#ifdef KESTROVA_HAS_WINDOW
        windowed = window != nullptr;
#endif
        // A kept run is watched again in a window of its own, so only a game with a window offers it.
        ReplayWatcher::Instance().Configure(options_.contentFolder, windowed);
        ReplayWatcher::Instance().SetReplaying(replaying ? options_.replayFile : std::string());
#ifdef KESTROVA_HAS_WINDOW
        if (window != nullptr) {
            window->Attach(engine);
        }
#endif
        // With a sound device or a window the frames keep to the clock; headless they run as fast as they
        // can. A window's frames take the time they really took (a slow machine still plays in real time), at
        // most 60 a second, and a hitch counts as a tenth of a second at most.
        const bool clockBound = speakers != nullptr || !options_.headless;
        const auto frameTime = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(kFrameSeconds));
        auto frameStart = std::chrono::steady_clock::now();
        for (int frame = 0; options_.frames == 0 || frame < options_.frames; ++frame) {
            float seconds = kFrameSeconds;
            // A replay is given its recorded frame times, and runs as fast as it can up to the moment asked
            // for.
            const bool realTime = clockBound && (player == nullptr || player->Finished() ||
                                                 player->NextFrame() >= player->RealTimeFrom());
#ifdef KESTROVA_HAS_WINDOW
            if (window != nullptr) {
                const auto now = std::chrono::steady_clock::now();
                if (frame > 0) {
                    seconds = std::clamp(std::chrono::duration<float>(now - frameStart).count(),
                                         1.0f / 240.0f, 0.1f);
                }
                frameStart = now;
                window->BeginFrame(engine, player == nullptr || player->Finished());
                // Fast-forwarding a replay draws nothing: the frames count, not their pictures.
                engine.SetDrawer(realTime || player == nullptr ? &window->GetRenderer() : nullptr);
            }
#endif
            if (player != nullptr && !player->Finished()) {
                seconds = player->FrameSeconds(engine.GetInput());
            }
            if (recorder != nullptr) {
                recorder->FrameStarting(seconds);
            }
            session.RunFrame(seconds);
#ifdef KESTROVA_HAS_WINDOW
            if (window != nullptr) {
                (void)window->EndFrame();
            }
#endif
            if (speakers == nullptr) {
                silent.Advance(seconds);
            }
            if (realTime) {
                // A window's frame started at frameStart; a headless one with sound keeps a steady beat.
                const auto due = options_.headless ? (frameStart += frameTime) : frameStart + frameTime;
                const auto now = std::chrono::steady_clock::now();
                if (due > now) {
                    std::this_thread::sleep_until(due);
                } else if (options_.headless) {
                    // Fallen behind: play on from now instead of rushing to catch up.
                    frameStart = now;
                }
            }
            if (services.quit->QuitRequested() || (bot != nullptr && bot->Finished()) ||
                (player != nullptr && player->Finished() && options_.headless)) {
                break;
            }
        }
        if (player != nullptr) {
            if (!player->Finished()) {
                out << "replay stopped after " << engine.GetTime().frameCount
                    << " frames, before the recorded run was played to its end" << std::endl;
            }
            status = player->Finished() ? player->ExitStatus() : 1;
        }
        if (bot != nullptr) {
            if (!bot->Finished()) {
                out << "autoplay failed: stopped after " << engine.GetTime().frameCount
                    << " frames before the plan was played" << std::endl;
            }
            status = bot->Finished() ? bot->ExitStatus() : 1;
            stops_ = bot->Stops();
            restarts_ = bot->Restarts();
            saved.money = SaveScore::Instance().Money();
            saved.levels = GameManager::Instance().GetLevelPackSaveData();
        }
        engine::Log::Info("Stopped after " + std::to_string(engine.GetTime().frameCount) + " frames");
#ifdef KESTROVA_HAS_WINDOW
        if (window != nullptr && !window->Window().Fullscreen()) {
            const engine::Vector2 size = window->Window().WindowSize();
            preferences.SetInt(PlayerSettings::kWindowWidth, static_cast<int>(size.x));
            preferences.SetInt(PlayerSettings::kWindowHeight, static_cast<int>(size.y));
        }
#endif
    }
    // The engine goes before the store it writes to.
    game.reset();
    split.reset();
    if (const int lost = SaveWarningBanner::ReportAtExit(*store, out); lost != 0) {
        return status != 0 ? status : lost;
    }
    if (options_.autoplay && status == 0) {
        // What was paid must be on disk once the game has gone, not only in memory: the store is closed and
        // opened again.
        store.reset();
        std::unique_ptr<engine::SqlitePreferencesStore> reopened =
            engine::SqlitePreferencesStore::Open(storePath);
        if (reopened == nullptr || reopened->GetInt(SaveScore::kMoney) != saved.money ||
            Autoplay::PackProgress(reopened->GetString(SaveScore::kLevelSaveData)) !=
                Autoplay::PackProgress(saved.levels)) {
            out << "autoplay failed: the reopened save store lacks the money or progress that were paid"
                << std::endl;
            return 1;
        }
        out << "save store holds " << saved.money << " gold and the progress \"" << saved.levels << "\""
            << std::endl;
    }
    return status;
}

bool Application::WriteAllowances(bool everyRunFinished, const std::map<std::string, float>& fitted,
                                  std::ostream& out) const {
    const std::filesystem::path file = std::filesystem::path(options_.contentFolder) / "packs.json";
    if (!everyRunFinished) {
        out << "allowances not written: fitting needs every level finished on every seed" << std::endl;
        return false;
    }
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream read;
        read << in.rdbuf();
        text = read.str();
        if (!in) {
            out << "allowances not written: cannot read " << file.string() << std::endl;
            return false;
        }
    }
    std::string why;
    if (!ReplaceNumbers(text, fitted, why)) {
        out << "allowances not written: " << why << std::endl;
        return false;
    }
    // Beside the file first, then over it: a failed write never leaves half a file.
    const std::filesystem::path written = file.string() + ".fitted";
    {
        std::ofstream to(written, std::ios::binary | std::ios::trunc);
        to << text;
        to.flush();
        if (!to) {
            out << "allowances not written: cannot write " << written.string() << std::endl;
            return false;
        }
    }
    std::error_code failed;
    std::filesystem::rename(written, file, failed);
    if (failed) {
        std::filesystem::remove(written, failed);
        out << "allowances not written: cannot replace " << file.string() << std::endl;
        return false;
    }
    out << "wrote " << fitted.size()
        << " fitted allowances (the slowest run x 1.25 + 10 s, up to whole 5 s) to " << file.string()
        << std::endl;
    return true;
}

int Application::VerifyRoutes(int seeds, std::ostream& out) {
    struct Worst {
        float timeLeft = 0.0f;
        int runs = 0;
    };
    std::map<std::tuple<int, int, int>, std::pair<std::string, Worst>> table;
    int status = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        ApplicationOptions run = options_;
        run.seed = static_cast<std::uint64_t>(seed);
        run.autoplay = true;
        run.headless = true;
        run.frames = 0;
        // One save for every seed: the first run starts from a fresh one, each later run plays the whole
        // plan again on the save the run before left, as a player replaying the game does.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("kestrova-routes-" + std::to_string(::getpid()));
        std::error_code failed;
        if (seed == 1) {
            std::filesystem::remove_all(folder, failed);
        }
        run.dataFolder = folder.string();
        // The bot's runs are no player's: they leave the player's settings file alone.
        run.settingsFolder.clear();
        std::ostringstream report;
        Application game(run);
        const int result = game.Run(report);
        if (seed == seeds) {
            std::filesystem::remove_all(folder, failed);
        }
        out << "seed " << seed << ": " << (result == 0 ? "every level finished" : "FAILED");
        if (game.Restarts() > 0) {
            out << " (" << game.Restarts()
                << (game.Restarts() == 1 ? " level restarted" : " levels restarted")
                << " after the bus was held up or stuck)";
        }
        out << std::endl;
        if (result != 0) {
            status = 1;
            out << report.str();
        }
        for (const StopRecord& stop : game.Stops()) {
            auto& [name, worst] = table[{stop.pack, stop.level, stop.part}];
            name = stop.stop;
            worst.timeLeft = worst.runs == 0 ? stop.timeLeft : std::min(worst.timeLeft, stop.timeLeft);
            ++worst.runs;
        }
    }
    ContentLoader content;
    const bool contentRead = content.LoadDirectory(options_.contentFolder);
    out << "level  stop  name              slowest run  allowance  smallest time left  runs  fitted"
        << std::endl;
    std::map<std::string, float> fitted;
    for (const auto& [key, entry] : table) {
        const auto& [pack, level, part] = key;
        float allowance = 0.0f;
        if (contentRead) {
            allowance = content.Content()
                            .packs[static_cast<std::size_t>(pack)]
                            .levels[static_cast<std::size_t>(level)]
                            .stops[static_cast<std::size_t>(part)]
                            .seconds;
        }
        const float slowest = allowance - entry.second.timeLeft;
        const float fit = FittedAllowance(slowest);
        fitted["/packs/" + std::to_string(pack) + "/levels/" + std::to_string(level) + "/stops/" +
               std::to_string(part) + "/seconds"] = fit;
        char line[200];
        std::snprintf(line, sizeof line, "%d.%-4d %-5d %-17s %9.1f s %8.0f s %16.1f s %5d %5.0f s%s",
                      pack + 1, level + 1, part, entry.first.c_str(), static_cast<double>(slowest),
                      static_cast<double>(allowance), static_cast<double>(entry.second.timeLeft),
                      entry.second.runs, static_cast<double>(fit),
                      entry.second.timeLeft < 0.0f ? "   <- too short for any driver" : "");
        out << line << std::endl;
    }
    if (options_.fitAllowances) {
        status = WriteAllowances(status == 0 && contentRead, fitted, out) ? status : 1;
    }
    return status;
}

} // namespace kestrova
