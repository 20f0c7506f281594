/** @file EngineTest.h The fixture every test builds on: a fresh engine per test with fixed time and a seed. */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/Engine.h"
#include "engine/services/FakeAddressOpener.h"
#include "engine/services/FakeAppInstallQuery.h"
#include "engine/services/FakeClock.h"
#include "engine/services/FakeReachability.h"
#include "engine/services/PlatformServices.h"
#include "engine/store/MemoryPreferencesStore.h"

namespace testing_support {

// Each test gets its own engine (no object, manager or listener of one test reaches the next), a fixed frame
// time, a fixed seed, a captured log, an in-memory preferences store and doubles of the platform services.
class EngineTest : public ::testing::Test {
protected:
    static constexpr float kFrameTime = 1.0f / 60.0f;
    static constexpr std::uint64_t kSeed = 20261223;

    EngineTest();
    ~EngineTest() override;

    engine::Engine& GetEngine() { return *engine_; }
    engine::World& GetWorld() { return engine_->GetWorld(); }
    engine::SceneManager& Scenes() { return engine_->Scenes(); }
    engine::InputState& Input() { return engine_->GetInput(); }

    void RunFrames(int count, float frameTime = kFrameTime);
    // Runs whole frames of `frameTime` until at least `seconds` of real time have passed.
    void RunFor(float seconds, float frameTime = kFrameTime);

    engine::MemoryPreferencesStore& Preferences() { return preferences_; }
    engine::FakeClock& Clock() { return static_cast<engine::FakeClock&>(*services_.clock); }
    engine::FakeAddressOpener& AddressOpener() {
        return static_cast<engine::FakeAddressOpener&>(*services_.addressOpener);
    }
    engine::FakeReachability& Reachability() { return static_cast<engine::FakeReachability&>(*services_.reachability); }
    engine::FakeAppInstallQuery& AppInstallQuery() {
        return static_cast<engine::FakeAppInstallQuery&>(*services_.appInstallQuery);
    }

    engine::CaptureLogSink log;

private:
    engine::MemoryPreferencesStore preferences_;
    engine::PlatformServices services_ = engine::PlatformServices::Fakes();
    std::unique_ptr<engine::Engine> engine_;
};

} // namespace testing_support
