/** @file AddressOpener.cpp */
#include "engine/services/AddressOpener.h"

#include <string>

#include "engine/runtime/Log.h"

namespace engine {

namespace {

// ASCII only on purpose: <cctype> follows the locale.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only text is folded, so lower must already be in lower case: "HTTP" matches "http", but nothing
// matches "Http".
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (AsciiLower(text[i]) != lower[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

AddressOpener::~AddressOpener() = default;

bool AddressOpener::IsWebAddress(std::string_view address) {
    for (char c : address) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there
        // and be refused as a control character.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return false;
        }
    }
    const std::size_t colon = address.find(':');
    // Refusing a colon at index 0 also keeps scheme non-empty, which scheme.front() below relies
    // on.
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    const std::string_view scheme = address.substr(0, colon);
    if (!IsAsciiLetter(scheme.front())) {
        return false;
    }
    for (char c : scheme) {
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    if (!EqualsIgnoringCase(scheme, "http") && !EqualsIgnoringCase(scheme, "https")) {
        return false;
    }
    std::string_view rest = address.substr(colon + 1);
    if (rest.substr(0, 2) != "//") {
        return false;
    }
    std::string_view authority = rest.substr(2);
    // The cut comes before the '@' search, so an '@' in the path or query is not taken for user
    // information. Without a delimiter, npos keeps the whole rest.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // The last '@' counts: "a@b@host:80" leaves "host:80", while "user@:80" leaves ":80" and is
    // refused for lack of a host.
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        authority = authority.substr(at + 1); // user information is not the host
    }
    // What is left is host[:port]; the host must be there (an IPv6 host starts with '[').
    return !authority.empty() && authority.front() != ':';
}

bool AddressOpener::Admit(std::string_view address) {
    if (IsWebAddress(address)) {
        return true;
    }
    Log::Warning("Refused to open address with unsupported scheme: " + std::string(address));
    return false;
}

} // namespace engine
