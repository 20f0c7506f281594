/** @file content_files.cpp Fuzzes the content files' readers, the validator and the templates made from them.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "app/ContentLoader.h"
#include "app/ContentValidator.h"
#include "engine/runtime/Engine.h"
#include "fuzz/FuzzQuietLog.h"

// The input is the content files in ContentLoader::FileNames() order, separated by NUL bytes; files past the
// last piece are absent. The seeds are the shipped files joined that way.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> files;
    std::size_t start = 0;
    for (const std::string& name : ContentLoader::FileNames()) {
        if (start > input.size()) {
            break;
        }
        const std::size_t end = std::min(input.find('\0', start), input.size());
        files[name] = std::string(input.substr(start, end - start));
        start = end + 1;
    }
    engine::Engine engine;
    ContentLoader loader;
    const bool read = loader.LoadTexts(files, {"bus_engine", "bus_horn", "door_open", "door_close"});
    // A refusal must always say where: a file, and a place that is empty or a JSON pointer.
    for (const ContentError& problem : loader.Problems()) {
        if (problem.file.empty() || problem.what.empty() ||
            (!problem.place.empty() && problem.place[0] != '/')) {
            __builtin_trap();
        }
    }
    if (read && loader.Build() != ContentValidator::Validate(loader.Content()).empty()) {
        __builtin_trap();
    }
    return 0;
}
