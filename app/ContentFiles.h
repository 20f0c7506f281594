/** @file ContentFiles.h Reading the content folder's files as outside input: bounded, regular files only. */
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/ContentError.h"

// A content folder is whatever its author (or a mod, or a bad copy) put there: a FIFO would block a plain
// read forever, a device or a huge file would fill memory. Each is a problem of its file, with a message.
class ContentFiles {
public:
    // The largest content text read, in bytes: the shipped files are a few kilobytes each.
    static constexpr std::uintmax_t kMaximumTextBytes = std::uintmax_t{16} << 20;

    ContentFiles() = delete;

    // Reads the whole of `path` into `text`. On failure, the reason in words (not a regular file, too big,
    // cannot be read) and `text` is left empty.
    [[nodiscard]] static std::optional<std::string>
    ReadText(const std::filesystem::path& path, std::string& text, std::uintmax_t limit = kMaximumTextBytes);

    // Decodes every clip the game loads from `audioFolder` (AudioLibrary::SoundFiles), as the game will, and
    // gives one problem per clip that does not decode, named "audio/<file>", with the decoder's reason.
    static std::vector<ContentError> CheckClips(const std::filesystem::path& audioFolder);
};
