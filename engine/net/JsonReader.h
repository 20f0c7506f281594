/** @file JsonReader.h Reads JSON text from outside the game (server answers) without exceptions. */
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class JsonReader {
public:
    // Answers the game reads are a few kilobytes; anything much longer is not one of them.
    static constexpr std::size_t kDefaultMaxBytes = 256u * 1024u;
    // Arrays and objects within each other; deeper text is refused, so that whatever walks a document
    // (writing it out is recursive) stays within the stack.
    static constexpr int kMaxDepth = 64;

    // The parsed document, or nothing (with `error` saying why) for text over `maxBytes` or nested deeper
    // than kMaxDepth (both refused before it is parsed) or text that is not one whole JSON value.
    static std::optional<nlohmann::json> Read(std::string_view text, std::string& error,
                                              std::size_t maxBytes = kDefaultMaxBytes);
};

} // namespace engine
