/** @file SaveText.cpp */
#include "core/SaveText.h"

#include <charconv>

namespace SaveText {

// Cuts a record into views of the caller's text, which must outlive them, and reads integers from
// such pieces. ParseInt reports failure through its result, which IntOr turns into the fallback.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

bool ParseInt(std::string_view text, int& value) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars accepts no leading plus, so it is dropped here; the sign check keeps "+-5" from
    // then reading as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
            return false;
        }
    }
    if (text.empty()) {
        return false;
    }
    int parsed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed, 10);
    // from_chars stops at the first non-digit: "1.5" gives 1 with the end at the point, so it is
    // refused.
    if (error != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    value = parsed;
    return true;
}

int IntOr(std::string_view text, int fallback) {
    int value = fallback;
    return ParseInt(text, value) ? value : fallback;
}

} // namespace SaveText
