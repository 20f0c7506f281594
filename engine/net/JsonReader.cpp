/** @file JsonReader.cpp */
#include "engine/net/JsonReader.h"

#include <algorithm>

namespace engine {

namespace {

// The deepest nesting of brackets outside strings; a quick scan that needs no valid JSON.
int NestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    // Brackets inside strings do not count: {"a": "[["} gives 1, while [[1], {}] gives 2.
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string and expose the brackets after it.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket at depth 0 is ignored; a negative depth would make later
            // openings look shallower than they are.
            --depth;
        }
    }
    return deepest;
}

} // namespace

std::optional<nlohmann::json> JsonReader::Read(std::string_view text, std::string& error,
                                               std::size_t maxBytes) {
    if (text.size() > maxBytes) {
        error = "the text is " + std::to_string(text.size()) + " bytes, more than the " +
                std::to_string(maxBytes) + " allowed";
        return std::nullopt;
    }
    // Exactly 64 levels pass and 65 are refused.
    if (NestingDepth(text) > kMaxDepth) {
        error = "the text is nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return std::nullopt;
    }
    nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a failed parse comes back as a discarded value, which must not reach
    // the caller as a document.
    if (document.is_discarded()) {
        error = "the text is not valid JSON";
        return std::nullopt;
    }
    return document;
}

} // namespace engine
