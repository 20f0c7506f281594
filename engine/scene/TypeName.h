/** @file TypeName.h The full and short names of a C++ type, as written in the source. */
#pragma once

#include <string>
#include <string_view>

namespace engine {

namespace detail {
std::string ParseTypeName(std::string_view prettyFunction);
}

// "Bus_UI::SwitchPanelScript" for the class Bus_UI::SwitchPanelScript; no "class " or "struct " prefix.
template <class T>
const std::string& FullTypeName() {
    static const std::string name = detail::ParseTypeName(__PRETTY_FUNCTION__);
    return name;
}

// The name without its namespaces (template arguments kept): "SwitchPanelScript".
std::string ShortTypeName(std::string_view fullName);

template <class T>
const std::string& ShortTypeName() {
    static const std::string name = ShortTypeName(FullTypeName<T>());
    return name;
}

} // namespace engine
