/** @file XmlReader.cpp */
#include "engine/net/XmlReader.h"

namespace engine {

// Parses XML with pugixml, refusing the text in turn for its size, its syntax or a missing root
// element.
bool XmlReader::Read(std::string_view text, pugi::xml_document& document, std::string& error,
                     std::size_t maxBytes) {
    // Cleared before the size check, so a refused text cannot leave the previous call's content
    // behind.
    document.reset();
    if (text.size() > maxBytes) {
        error = "the text is " + std::to_string(text.size()) + " bytes, more than the " +
                std::to_string(maxBytes) + " allowed";
        return false;
    }
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        // pugixml keeps what it parsed before an error; this drops the partial tree.
        document.reset();
        error = std::string("the text is not valid XML: ") + result.description() + " at byte " +
                std::to_string(result.offset);
        return false;
    }
    if (!document.document_element()) {
        error = "the text holds no XML element";
        return false;
    }
    return true;
}

} // namespace engine
