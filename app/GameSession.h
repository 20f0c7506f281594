/** @file GameSession.h The game over one engine: its content read and checked, its templates and its four
 * scenes, from the start-up scene on. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ContentLoader.h"
#include "engine/net/HttpClient.h"
#include "engine/sound/AudioLibrary.h"
#include "services/AdNetwork.h"
#include "services/HttpAnalyticsClient.h"
#include "services/ServiceSettings.h"

namespace engine {
class AudioOutput;
class Engine;
class PreferencesStore;
struct PlatformServices;
} // namespace engine

namespace kestrova {

// What the executable, the benchmarks and the tests share: they bring the store, the platform services and
// the sound output, and run the frames.
class GameSession {
public:
    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Reads and checks the content; false, with every problem logged, when the game cannot start on it.
    [[nodiscard]] bool LoadContent(const std::string& contentFolder);
    // Makes the engine over `store`, `services` and `output` (each must outlive the session), the templates
    // and the scenes, and asks for the start-up scene, which the first frame builds.
    [[nodiscard]] bool Start(std::uint64_t seed, engine::PreferencesStore& store,
                             engine::PlatformServices& services, engine::AudioOutput& output);

    // A service setting given for this run (by the command line), over every other source; before Start.
    void OverrideServiceSetting(std::string name, std::string value);

    engine::Engine& GetEngine() { return *engine_; }
    const ContentSet& Content() const { return loader_.Content(); }
    void RunFrame(float seconds);

private:
    // The ad networks the settings choose: the local test network, or the desktop's, which has no fill.
    void UseAdNetworks();
    // The online analytics client, when a collector is set and the player has not turned it off.
    void UseAnalytics();

    std::string contentFolder_;
    ContentLoader loader_;
    engine::AudioLibrary clips_;
    // The web client and the service settings outlive the engine whose routines use them.
    engine::HttpClient http_;
    ServiceSettings serviceSettings_;
    std::vector<std::pair<std::string, std::string>> serviceOverrides_;
    std::unique_ptr<AdNetwork> displayNetwork_;
    std::unique_ptr<AdNetwork> videoNetwork_;
    std::unique_ptr<HttpAnalyticsClient> analytics_;
    std::unique_ptr<engine::Engine> engine_;
};

} // namespace kestrova
