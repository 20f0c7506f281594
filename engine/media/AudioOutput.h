/** @file AudioOutput.h Where sound sources send their commands: the null output now, a mixer later. */
#pragma once

#include "engine/media/AudioCommand.h"

namespace engine {

// The seam between the game's sound sources and a device. Sources keep their own clock (IsPlaying, the
// playback time) and tell the output what changed; the output makes it audible. A desktop mixer
// implements Submit by queueing the command for its audio thread and mixing the clip's samples with
// volume, pitch, loop and mute applied; it never calls back into the game. Submit is called on the game
// thread, from inside the source's own calls and frame hook.
//
// A source's clip ending by itself sends no command: the output plays the clip to its end on its own.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Submit(const AudioCommand& command) = 0;

    // The installed output, or the null output that drops everything.
    static AudioOutput& Current();
    // Borrowed: the caller keeps it alive while it is installed, which includes the engine's shutdown (its
    // sources stop then) unless it is taken out first. Null puts the null output back. Installed while an
    // engine runs, it is taken out again when that engine shuts down, so an output of one test never hears
    // the next.
    static void Install(AudioOutput* output);
};

} // namespace engine
