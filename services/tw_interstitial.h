/** @file tw_interstitial.h The house-ad interstitial: a full-screen ad at most once per interval the server
 * sets. */
#pragma once

#include "services/HouseAdComponent.h"

class tw_interstitial : public HouseAdComponent {
public:
    tw_interstitial() : HouseAdComponent({true, false, "/loadbanner.php", true, 0.2f, true}) {}
    // Takes the house-ad settings and shares BundleId.
    void OnSetUp() override;
    // The first run of an installation only checks installs; later runs show an ad once "twinstshowtimeout"
    // has passed.
    void OnStart() override;

    std::string BundleId;

protected:
    const std::string& Bid() const override { return BundleId; }
};
