/** @file AudioLibrary.h The sound clips of one content folder, decoded once and found by name. */
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/media/AudioClip.h"

namespace engine {

// Names are file names without the extension ("door_open" for door_open.ogg). Clips are shared: every
// source that plays one plays the same samples.
class AudioLibrary {
public:
    // Every .wav and .ogg file directly in `folder` (the extension in any case), in name order; a file that
    // does not decode is logged by the decoder and left out, a missing folder is logged. Returns how many
    // clips came in. A name loaded again replaces the earlier clip.
    int LoadFolder(const std::string& folder);
    // The files LoadFolder decodes: regular .wav and .ogg files (the extension in any case), in name order.
    // Empty, with `error` set, when the folder cannot be read.
    static std::vector<std::filesystem::path> SoundFiles(const std::string& folder, std::error_code& error);
    void Add(std::shared_ptr<AudioClip> clip);

    // Null when there is no clip of that name.
    std::shared_ptr<AudioClip> Get(std::string_view name) const;
    const std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Clips() const { return clips_; }

private:
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
};

} // namespace engine
