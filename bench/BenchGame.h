/** @file BenchGame.h The game as the benchmarks run it: headless over a memory store and the fake services,
 * the bot driving where a plan is given, the log kept quiet. */
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/LogSink.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/PlatformServices.h"
#include "engine/sound/HeadlessAudioDevice.h"
#include "engine/store/MemoryPreferencesStore.h"

namespace bench_support {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

class QuietSink final : public engine::LogSink {
public:
    void Write(const engine::LogEntry&) override {}
};

inline std::string ContentDirectory() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "content").string();
}

// The bot's report, kept in room made up front: a line written while driving costs the game no allocation
// of the benchmark's own making.
class ReportBuffer final : public std::streambuf {
public:
    ReportBuffer() { text_.reserve(1 << 20); }
    const std::string& Text() const { return text_; }

protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) {
            text_.push_back(static_cast<char>(c));
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text_.append(s, static_cast<std::size_t>(n));
        return n;
    }

private:
    std::string text_;
};

// Made, then started: a benchmark may fill the store first (a save past the tutorial, say).
struct BenchGame {
    QuietSink quiet;
    engine::MemoryPreferencesStore preferences;
    engine::PlatformServices services = engine::PlatformServices::Fakes();
    // As the executable runs headless.
    engine::HeadlessAudioDevice sound{8000};
    std::unique_ptr<kestrova::GameSession> session = std::make_unique<kestrova::GameSession>();
    ReportBuffer reportText;
    std::ostream report{&reportText};
    kestrova::Autoplay* bot = nullptr;
    bool started = false;

    BenchGame() { engine::Log::AddSink(&quiet); }
    explicit BenchGame(const kestrova::AutoplayPlan* plan) : BenchGame() { Start(plan); }
    ~BenchGame() {
        session.reset();
        engine::Log::RemoveSink(&quiet);
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // The content read, the game started, and the bot given the plan when there is one.
    bool Start(const kestrova::AutoplayPlan* plan) {
        started = session->LoadContent(ContentDirectory()) && session->Start(1, preferences, services, sound);
        if (started && plan != nullptr) {
            engine::GameObject* object = engine::GameObject::Create("Autoplay");
            engine::World::Current().MarkPersistent(*object);
            bot = object->AddComponent<kestrova::Autoplay>();
            bot->Configure(session->Content(), *plan, report);
        }
        return started;
    }
    void Frame() {
        session->RunFrame(kFrameSeconds);
        sound.Advance(kFrameSeconds);
    }
    // Runs frames until `done` or `seconds` of game time; whether it came.
    template <class Done> bool RunUntil(Done done, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds / kFrameSeconds); ++frame) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }
};

} // namespace bench_support
