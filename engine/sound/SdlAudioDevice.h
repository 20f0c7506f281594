/** @file SdlAudioDevice.h The desktop audio device: SDL's audio thread pulls the mixer's samples. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/media/AudioOutput.h"
#include "engine/sound/Mixer.h"

namespace engine {

struct SdlAudioSettings {
    int sampleRate = 48000;
    int channels = 2;
    // Frames per block the device asks for; smaller means less delay, larger fewer wake-ups.
    int bufferFrames = 512;
};

// Opens the system's default output through SDL (the driver SDL picks, or the one SDL_AUDIODRIVER names).
// SDL converts our float stereo to whatever the hardware takes, so the mixer always sees the settings asked
// for. The device plays from the moment it opens until it is destroyed; the game thread only submits.
class SdlAudioDevice final : public AudioOutput {
public:
    // Null, with a warning that says why, when SDL has no working audio driver or device: sound is optional,
    // and the caller goes on with the headless device.
    [[nodiscard]] static std::unique_ptr<SdlAudioDevice> Open(const SdlAudioSettings& settings = {});
    // Stops SDL's thread before the mixer goes; takes itself out when it is the installed output.
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    void Submit(const AudioCommand& command) override;

    Mixer& GetMixer() { return *mixer_; }
    int SampleRate() const { return mixer_->SampleRate(); }
    int Channels() const { return mixer_->Channels(); }
    int BufferFrames() const { return bufferFrames_; }
    // The SDL driver in use ("pulseaudio", "alsa", "dummy", ...).
    const std::string& DriverName() const { return driver_; }

private:
    // Only Open makes one.
    struct Key {
        explicit Key() = default;
    };

public:
    explicit SdlAudioDevice(Key /*key*/) {}

private:
    static void Fill(void* self, std::uint8_t* stream, int bytes);

    std::unique_ptr<Mixer> mixer_;
    std::uint32_t device_ = 0;
    int bufferFrames_ = 0;
    std::string driver_;
};

} // namespace engine
