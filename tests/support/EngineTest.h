/** @file EngineTest.h The fixture every test builds on: a fresh engine per test with fixed time and a seed. */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/Engine.h"

namespace testing_support {

// Each test gets its own engine (no object, manager or listener of one test reaches the next), a fixed frame
// time, a fixed seed and a captured log.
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

    engine::CaptureLogSink log;

private:
    std::unique_ptr<engine::Engine> engine_;
};

} // namespace testing_support
