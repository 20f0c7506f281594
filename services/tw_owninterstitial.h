/** @file tw_owninterstitial.h The maker's own full-screen house ad, on every start. */
#pragma once

#include "services/HouseAdComponent.h"

class tw_owninterstitial : public HouseAdComponent {
public:
    tw_owninterstitial() : HouseAdComponent({true, false, "/loadbannerown.php", false, 0.2f, false}) {}
    void OnStart() override;
};
