/** @file XmlReader.h Reads XML text from outside the game (ad descriptions) into a document. */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace engine {

class XmlReader {
public:
    static constexpr std::size_t kDefaultMaxBytes = 64u * 1024u;

    // Parses `text` into `document`; false, with `error` saying why, for text over `maxBytes` (refused before
    // it is parsed) text that is not well-formed XML or holds no element. pugixml expands no external
    // entities.
    [[nodiscard]] static bool Read(std::string_view text, pugi::xml_document& document, std::string& error,
                                   std::size_t maxBytes = kDefaultMaxBytes);
};

} // namespace engine
