/** @file SaveText.h Splitting and number reading for the game's delimited save records. */
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace SaveText {

// Every piece between separators, empty ones included ("a##b" gives "a", "", "b"; "" gives one empty piece).
std::vector<std::string_view> Split(std::string_view text, char separator);

// A decimal integer: optional surrounding spaces, an optional sign, digits, within 32 bits. Anything else
// (empty, letters, "1.5", overflow) does not parse and leaves `value` alone.
bool ParseInt(std::string_view text, int& value);

// ParseInt, or `fallback` when the text does not parse.
int IntOr(std::string_view text, int fallback);

} // namespace SaveText
