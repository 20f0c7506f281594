/** @file SdlAudioDevice.cpp */
#include "engine/sound/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>

#include "engine/runtime/Log.h"

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(const SdlAudioSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No sound: SDL audio could not start (") + SDL_GetError() + ")");
        return nullptr;
    }
    auto device = std::make_unique<SdlAudioDevice>(Key{});
    const char* driver = SDL_GetCurrentAudioDriver();
    device->driver_ = driver != nullptr ? driver : "";

    SDL_AudioSpec wanted{};
    wanted.freq = std::max(settings.sampleRate, 8000);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(std::clamp(settings.channels, 1, 8));
    // SDL wants a power of two here.
    Uint16 frames = 64;
    while (frames < settings.bufferFrames && frames < 8192) {
        frames = static_cast<Uint16>(frames * 2);
    }
    wanted.samples = frames;
    wanted.callback = &SdlAudioDevice::Fill;
    wanted.userdata = device.get();
    // The mixer must exist before SDL's thread can call into it, and with the rate that will be played.
    device->mixer_ = std::make_unique<Mixer>(wanted.freq, wanted.channels);
    device->bufferFrames_ = wanted.samples;

    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts our format to the hardware's, so the mixer's rate is the real one.
    device->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device->device_ == 0) {
        Log::Warning(std::string("No sound: the audio device could not open (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->bufferFrames_ = obtained.samples;
    SDL_PauseAudioDevice(device->device_, 0);
    Log::Info("Sound through SDL's \"" + device->driver_ + "\" driver at " + std::to_string(obtained.freq) +
              " Hz, " + std::to_string(obtained.channels) + " channels, blocks of " +
              std::to_string(obtained.samples) + " frames");
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (&AudioOutput::Current() == this) {
        AudioOutput::Install(nullptr);
    }
    if (device_ != 0) {
        // Returns once SDL's thread has left the callback for good.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::Submit(const AudioCommand& command) {
    mixer_->Submit(command);
}

// SDL's audio thread. The block is ours to fill whole; the mixer writes floats in the format asked for.
void SdlAudioDevice::Fill(void* self, std::uint8_t* stream, int bytes) {
    Mixer& mixer = *static_cast<SdlAudioDevice*>(self)->mixer_;
    const int frames = bytes / static_cast<int>(sizeof(float)) / mixer.Channels();
    mixer.Render(reinterpret_cast<float*>(stream), frames);
}

} // namespace engine
