/** @file ShippedContent.h Where the tests of the game find the content the game ships. */
#pragma once

#include <filesystem>

namespace app_testing {

inline std::filesystem::path ContentDirectory() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content";
}

} // namespace app_testing
