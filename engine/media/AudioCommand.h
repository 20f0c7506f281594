/** @file AudioCommand.h What a sound source tells the audio output, one command per change. */
#pragma once

#include <cstdint>
#include <memory>

#include "engine/media/AudioClip.h"

namespace engine {

// Every command carries the source's whole present state, so an output may look only at what it needs and
// never has to ask the source back (a mixer runs on its own thread and must not touch components).
struct AudioCommand {
    enum class Kind {
        Play, // the source's clip from `position` seconds; replaces what the source's clip voice played
        PlayOneShot, // `clip` once over whatever plays, at `volumeScale`; one-shots never loop
        Stop,        // every voice of the source, one-shots included
        Pause,       // every voice holds where it is
        UnPause,
        Volume,
        Pitch,
        Loop,
        Mute,
    };

    Kind kind = Kind::Play;
    // Unique to one source for the whole run, even after it is destroyed (the object slot and generation).
    std::uint64_t source = 0;
    // Play: the source's clip. PlayOneShot: the one-shot's clip. Null otherwise. Shared, so the samples stay
    // alive while the output plays them.
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    float volumeScale = 1.0f;
    float position = 0.0f;
};

} // namespace engine
