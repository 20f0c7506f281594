/** @file JsonReader.cpp */
#include "engine/net/JsonReader.h"

namespace engine {

std::optional<nlohmann::json> JsonReader::Read(std::string_view text, std::string& error,
                                               std::size_t maxBytes) {
    if (text.size() > maxBytes) {
        error = "the text is " + std::to_string(text.size()) + " bytes, more than the " +
                std::to_string(maxBytes) + " allowed";
        return std::nullopt;
    }
    nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        error = "the text is not valid JSON";
        return std::nullopt;
    }
    return document;
}

} // namespace engine
