/** @file NullAudioOutput.h The audio output of headless runs: every command is dropped. */
#pragma once

#include "engine/media/AudioOutput.h"

namespace engine {

class NullAudioOutput final : public AudioOutput {
public:
    void Submit(const AudioCommand& /*command*/) override {}
};

} // namespace engine
