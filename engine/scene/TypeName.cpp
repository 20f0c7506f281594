/** @file TypeName.cpp */
#include "engine/scene/TypeName.h"

namespace engine {

namespace detail {

// g++ and clang both write "... [with T = Name; ...]" or "... [T = Name]" into __PRETTY_FUNCTION__.
std::string ParseTypeName(std::string_view prettyFunction) {
    std::size_t start = prettyFunction.find("T = ");
    // Without the marker the whole text serves as the name, so the result is not empty.
    if (start == std::string_view::npos) {
        return std::string(prettyFunction);
    }
    start += 4;
    std::size_t end = start;
    // Brackets inside the name raise the depth: in "[with T = Box<int[4]>; ...]" the inner ']'
    // only lowers it from 2 to 1, and the name ends at the ';' met at depth 0.
    int depth = 0;
    for (; end < prettyFunction.size(); ++end) {
        char c = prettyFunction[end];
        if (c == '<' || c == '(' || c == '[') {
            ++depth;
        } else if (c == '>' || c == ')') {
            --depth;
        } else if ((c == ']' || c == ';') && depth == 0) {
            break;
        } else if (c == ']') {
            --depth;
        }
    }
    std::string_view name = prettyFunction.substr(start, end - start);
    for (std::string_view prefix : {"class ", "struct "}) {
        if (name.substr(0, prefix.size()) == prefix) {
            name.remove_prefix(prefix.size());
        }
    }
    return std::string(name);
}

} // namespace detail

std::string ShortTypeName(std::string_view fullName) {
    int depth = 0;
    std::size_t lastSeparator = std::string_view::npos;
    // Written as i + 1 because size() - 1 would wrap around for an empty name.
    for (std::size_t i = 0; i + 1 < fullName.size(); ++i) {
        char c = fullName[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            --depth;
        } else if (depth == 0 && c == ':' && fullName[i + 1] == ':') {
            // Marks the second colon. Separators inside template arguments are passed over, so
            // "a::Box<b::Item>" gives "Box<b::Item>".
            lastSeparator = i + 1;
        }
    }
    return std::string(lastSeparator == std::string_view::npos ? fullName : fullName.substr(lastSeparator + 1));
}

} // namespace engine
