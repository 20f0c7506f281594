/** @file EngineTest.cpp */
#include "tests/support/EngineTest.h"

#include <cmath>

#include "engine/runtime/Log.h"

namespace testing_support {

// Brings up an engine on in-memory doubles and steps it by frames; the log sink goes in before the
// engine and comes out after it.
EngineTest::EngineTest() {
    engine::Log::AddSink(&log);
    engine::EngineSettings settings;
    settings.seed = kSeed;
    engine_ = std::make_unique<engine::Engine>(settings);
    engine_->SetPreferences(&preferences_);
    engine_->SetServices(&services_);
}

EngineTest::~EngineTest() {
    engine_.reset();
    engine::Log::RemoveSink(&log);
}

void EngineTest::RunFrames(int count, float frameTime) {
    for (int i = 0; i < count; ++i) {
        engine_->RunFrame(frameTime);
    }
}

void EngineTest::RunFor(float seconds, float frameTime) {
    // The small subtraction absorbs rounding: 1.9 s stays at 114 frames, and 0.02 s still rounds
    // up to 2.
    auto frames = static_cast<int>(std::ceil(seconds / frameTime - 1e-4f));
    RunFrames(frames, frameTime);
}

} // namespace testing_support
