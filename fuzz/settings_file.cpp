/** @file settings_file.cpp Fuzzes the reader of the settings file, which a person may edit by hand. */
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/store/JsonPreferencesFile.h"
#include "fuzz/FuzzQuietLog.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("kestrova-fuzz-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    std::filesystem::create_directories(Folder(), ignored);
    const std::string path = (Folder() / "settings.json").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto read = engine::JsonPreferencesFile::Open(path);
    // What was kept is written in the file's own form and reads back the same, whatever the text was.
    if (!read->Write()) {
        __builtin_trap();
    }
    std::string first;
    {
        std::ifstream in(path, std::ios::binary);
        first.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    auto again = engine::JsonPreferencesFile::Open(path);
    if (!again->Write()) {
        __builtin_trap();
    }
    std::string second;
    {
        std::ifstream in(path, std::ios::binary);
        second.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (first != second) {
        __builtin_trap();
    }
    return 0;
}
