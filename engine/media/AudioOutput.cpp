/** @file AudioOutput.cpp */
#include "engine/media/AudioOutput.h"

#include "engine/media/NullAudioOutput.h"
#include "engine/runtime/Engine.h"

namespace engine {

namespace {

// Keeps one process-wide output pointer for every source to submit through, with the null output
// standing in while none is installed.
NullAudioOutput nullOutput;
AudioOutput* installed = nullptr;

} // namespace

AudioOutput& AudioOutput::Current() {
    return installed != nullptr ? *installed : nullOutput;
}

void AudioOutput::Install(AudioOutput* output) {
    installed = output;
    if (output != nullptr && Engine::HasCurrent()) {
        Engine::Current().AtShutdown([output] {
            // A later Install may have replaced this output, and the newer one must stay.
            if (installed == output) {
                installed = nullptr;
            }
        });
    }
}

} // namespace engine
