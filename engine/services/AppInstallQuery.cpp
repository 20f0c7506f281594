/** @file AppInstallQuery.cpp */
#include "engine/services/AppInstallQuery.h"

namespace engine {

// Screens application ids by plain substring searches, so ".." is refused even inside a name like
// "a..b".
AppInstallQuery::~AppInstallQuery() = default;

bool AppInstallQuery::IsValidAppId(std::string_view appId) {
    return !appId.empty() && appId.find('/') == std::string_view::npos &&
           appId.find("..") == std::string_view::npos && appId.find('\0') == std::string_view::npos;
}

} // namespace engine
