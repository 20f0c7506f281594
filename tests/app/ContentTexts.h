/** @file ContentTexts.h The shipped content as texts by file name, and edits to them, for tests that break
 * or extend one thing at a time. */
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ContentLoader.h"
#include "tests/app/ShippedContent.h"

namespace app_testing {

using Texts = std::map<std::string, std::string>;
using Edit = std::function<void(Texts&)>;

inline Texts ShippedTexts() {
    Texts files;
    for (const std::string& name : ContentLoader::FileNames()) {
        std::ifstream in(ContentDirectory() / name);
        std::ostringstream text;
        text << in.rdbuf();
        files[name] = text.str();
    }
    return files;
}

inline std::vector<std::string> ShippedClips() {
    std::vector<std::string> clips;
    for (const auto& entry : std::filesystem::directory_iterator(ContentDirectory() / "audio")) {
        clips.push_back(entry.path().stem().string());
    }
    return clips;
}

// Sets the value at `pointer` of the file; a null value removes it.
inline Edit Set(const char* file, const char* pointer, nlohmann::json value) {
    return [=](Texts& files) {
        nlohmann::json root = nlohmann::json::parse(files[file]);
        const nlohmann::json::json_pointer at(pointer);
        if (value.is_null()) {
            root[at.parent_pointer()].erase(at.back());
        } else {
            root[at] = value;
        }
        files[file] = root.dump();
    };
}

inline Edit Both(Edit a, Edit b) {
    return [=](Texts& files) {
        a(files);
        b(files);
    };
}

} // namespace app_testing
