/** @file GameVersion.cpp */
#include "app/GameVersion.h"

#include <algorithm>

#include "app/ContentFiles.h"
#include "core/Constants.h"
#include "engine/net/JsonReader.h"

namespace kestrova {

namespace {

// Puts together the line that names the game and its content, reading version.json anew on each
// call. A failure on the way to the content's version ends in "unknown", so callers have no error
// to handle.
constexpr std::size_t kLongestVersion = 40;

// Bytes from 0x80 up fail whether char is signed (negative) or not, so accented letters are
// refused too.
bool Printable(const std::string& text) {
    return !text.empty() && text.size() <= kLongestVersion &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

} // namespace

std::string GameVersion::ContentVersion(const std::filesystem::path& contentFolder) {
    std::string text;
    if (ContentFiles::ReadText(contentFolder / "version.json", text, 4096)) {
        return "unknown";
    }
    std::string error;
    const std::optional<nlohmann::json> document = engine::JsonReader::Read(text, error);
    // The order matters: a lookup on a const document is only defined for an object that has the
    // key.
    if (!document || !document->is_object() || !document->contains("version") ||
        !(*document)["version"].is_string()) {
        return "unknown";
    }
    std::string version = (*document)["version"].get<std::string>();
    return Printable(version) ? version : "unknown";
}

std::string GameVersion::Line(const std::filesystem::path& contentFolder) {
    return std::string(Constants::APP_NAME) + " " + std::string(Constants::APP_VERSION) + " (content " +
           ContentVersion(contentFolder) + ")";
}

} // namespace kestrova
