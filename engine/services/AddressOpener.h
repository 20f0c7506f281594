/** @file AddressOpener.h Opens a web address in the player's browser (store pages, the game's site). */
#pragma once

#include <string_view>

namespace engine {

// Only http and https addresses are opened, whichever implementation: anything else (file:, javascript:,
// a custom scheme registered by another program) is refused with a warning and Open returns false.
class AddressOpener {
public:
    virtual ~AddressOpener();
    // True when the address was handed on to be opened (not that a page was shown).
    virtual bool Open(std::string_view address) = 0;

    // The rule, by parsing: a scheme of ASCII letters, digits, '+', '-', '.' starting with a letter, equal
    // to "http" or "https" ignoring case, then "//" and a non-empty host. No control characters anywhere.
    static bool IsWebAddress(std::string_view address);

protected:
    // Applies the rule and logs the refusal; implementations call it first.
    [[nodiscard]] static bool Admit(std::string_view address);
};

} // namespace engine
