/** @file AudioLibrary.cpp */
#include "engine/sound/AudioLibrary.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/sound/AudioDecoder.h"

namespace engine {

namespace {

// Fills a map of clips, keyed by name, from the sound files of a folder. LoadFolder takes the
// sorted list from SoundFiles, which keeps what IsSoundFile accepts, has AudioDecoder decode each
// file, and passes the results to Add. Get then looks clips up without loading anything, so a name
// is found only after it has been added.
bool IsSoundFile(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".wav" || extension == ".ogg";
}

} // namespace

std::vector<std::filesystem::path> AudioLibrary::SoundFiles(const std::string& folder,
                                                            std::error_code& error) {
    std::vector<std::filesystem::path> files;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        return files;
    }
    for (const auto& entry : entries) {
        std::error_code ignored; // an entry that cannot be looked at is no regular file
        if (entry.is_regular_file(ignored) && IsSoundFile(entry.path())) {
            files.push_back(entry.path());
        }
    }
    // Directory order is the file system's; name order makes the log and the replacements repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

int AudioLibrary::LoadFolder(const std::string& folder) {
    std::error_code error;
    const std::vector<std::filesystem::path> files = SoundFiles(folder, error);
    if (error) {
        Log::Warning("Sound folder \"" + folder + "\" could not be read (" + error.message() + ")");
        return 0;
    }
    int loaded = 0;
    // Both door.ogg and door.wav give the name "door": the .wav sorts later and replaces the .ogg,
    // yet the count goes up by 2.
    for (const auto& file : files) {
        if (std::shared_ptr<AudioClip> clip = AudioDecoder::LoadFile(file.string())) {
            Add(std::move(clip));
            ++loaded;
        }
    }
    return loaded;
}

// Null is ignored. A replaced clip lives on for as long as someone else still shares it.
void AudioLibrary::Add(std::shared_ptr<AudioClip> clip) {
    if (clip != nullptr) {
        std::string name = clip->Name();
        clips_[std::move(name)] = std::move(clip);
    }
}

std::shared_ptr<AudioClip> AudioLibrary::Get(std::string_view name) const {
    // The map's std::less<> compares a string_view directly, so no temporary string is built.
    const auto found = clips_.find(name);
    return found != clips_.end() ? found->second : nullptr;
}

} // namespace engine
