/** @file FakeAppInstallQuery.h Test double: the applications the test says are installed. */
#pragma once

#include <functional>
#include <set>
#include <string>

#include "engine/services/AppInstallQuery.h"

namespace engine {

class FakeAppInstallQuery final : public AppInstallQuery {
public:
    // Refuses the ids the desktop query refuses, even when set.
    bool IsInstalled(std::string_view appId) const override;
    void SetInstalled(std::string_view appId, bool installed);

private:
    std::set<std::string, std::less<>> installed_;
};

} // namespace engine
