/** @file NoFillAdNetwork.h The desktop's ad network: there are no ads to give, so every load reports "no
 * fill" through the same callbacks a real network's kit makes. */
#pragma once

#include "services/AdNetwork.h"

class NoFillAdNetwork final : public AdNetwork {
public:
    static constexpr const char* kNoFill = "No fill";

    void Initialize(const std::string& /*appId*/, bool /*testMode*/) override {}
    void Load(AdFormat format, const std::string& unit, AdListener* listener) override;
    bool IsLoaded(AdFormat /*format*/, const std::string& /*unit*/) const override { return false; }
    void Show(AdFormat format, const std::string& unit, AdListener* listener) override;
    void Forget(AdListener* /*listener*/) override {}
};
