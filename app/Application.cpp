/** @file Application.cpp */
#include "app/Application.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>
#include <tuple>
#include <unistd.h>

#include "app/ContentLoader.h"
#include "app/GameSession.h"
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
#include "engine/store/SqlitePreferencesStore.h"
#include "flow/GameManager.h"
#include "flow/SaveScore.h"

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

int Application::Validate(const std::string& contentFolder, std::ostream& out) {
    ContentLoader loader;
    if (!loader.LoadAndValidate(contentFolder)) {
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
    // Declared before the session, so that they outlive everything the engine's objects hold.
    std::unique_ptr<engine::SqlitePreferencesStore> store;
    engine::PlatformServices services = engine::PlatformServices::Desktop(options_.dataFolder);
    if (!options_.notification.empty()) {
        engine::Notification launched;
        std::string error;
        if (engine::LaunchNotificationService::Parse(options_.notification, launched, error)) {
            static_cast<engine::LaunchNotificationService&>(*services.notifications).Hand(std::move(launched));
        } else {
            engine::Log::Error("The notification given with --notification is ignored: " + error);
        }
    }
    engine::HeadlessAudioDevice silent(kSilentSampleRate);
    std::unique_ptr<engine::SdlAudioDevice> speakers;
    auto game = std::make_unique<GameSession>();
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
    if (!options_.headless) {
        // Without a sound device the game still runs, silent; Open says why in the log.
        speakers = engine::SdlAudioDevice::Open();
    }
    int status = 0;
    SavedProgress saved;
    {
        GameSession& session = *game;
        if (!session.Start(options_.seed, *store, services,
                           speakers != nullptr ? static_cast<engine::AudioOutput&>(*speakers) : silent)) {
            return 2;
        }
        engine::Engine& engine = session.GetEngine();
        Autoplay* bot = nullptr;
        if (options_.autoplay) {
            engine::GameObject* object = engine::GameObject::Create("Autoplay");
            engine::World::Current().MarkPersistent(*object);
            bot = object->AddComponent<Autoplay>();
            bot->Configure(session.Content(), options_.plan, out);
        }
        if (!options_.headless) {
            engine::Log::Info("This build has no window front-end yet: the game runs without a picture");
        }
        // With a sound device the frames keep to the clock; headless they run as fast as they can.
        const auto frameTime = std::chrono::duration<double>(kFrameSeconds);
        auto nextFrame = std::chrono::steady_clock::now();
        for (int frame = 0; options_.frames == 0 || frame < options_.frames; ++frame) {
            session.RunFrame(kFrameSeconds);
            if (speakers == nullptr) {
                silent.Advance(kFrameSeconds);
            } else {
                nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameTime);
                std::this_thread::sleep_until(nextFrame);
            }
            if (services.quit->QuitRequested() || (bot != nullptr && bot->Finished())) {
                break;
            }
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
    }
    // The engine goes before the store it writes to.
    game.reset();
    if (options_.autoplay && status == 0) {
        // What was paid must be on disk once the game has gone, not only in memory: the store is closed and
        // opened again.
        store.reset();
        std::unique_ptr<engine::SqlitePreferencesStore> reopened =
            engine::SqlitePreferencesStore::Open(storePath);
        if (reopened == nullptr || reopened->GetInt(SaveScore::kMoney) != saved.money ||
            reopened->GetString(SaveScore::kLevelSaveData) != saved.levels) {
            out << "autoplay failed: the reopened save store lacks the money or progress that were paid"
                << std::endl;
            return 1;
        }
        out << "save store holds " << saved.money << " gold and the progress \"" << saved.levels << "\""
            << std::endl;
    }
    return status;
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
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() /
            ("kestrova-routes-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
        std::error_code failed;
        std::filesystem::remove_all(folder, failed);
        run.dataFolder = folder.string();
        std::ostringstream report;
        Application game(run);
        const int result = game.Run(report);
        std::filesystem::remove_all(folder, failed);
        out << "seed " << seed << ": " << (result == 0 ? "every level finished" : "FAILED");
        if (game.Restarts() > 0) {
            out << " (" << game.Restarts()
                << (game.Restarts() == 1 ? " level restarted" : " levels restarted")
                << " after the bus was held up for good)";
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
    out << "level  stop  name              smallest time left  runs" << std::endl;
    for (const auto& [key, entry] : table) {
        const auto& [pack, level, part] = key;
        char line[160];
        std::snprintf(line, sizeof line, "%d.%-4d %-5d %-17s %10.1f s %10d%s", pack + 1, level + 1, part,
                      entry.first.c_str(), static_cast<double>(entry.second.timeLeft), entry.second.runs,
                      entry.second.timeLeft < 0.0f ? "   <- too short for any driver" : "");
        out << line << std::endl;
    }
    return status;
}

} // namespace kestrova
