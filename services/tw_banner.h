/** @file tw_banner.h A house-ad image banner shown in place. */
#pragma once

#include "services/HouseAdComponent.h"

class tw_banner : public HouseAdComponent {
public:
    tw_banner() : HouseAdComponent({false, true, "/loadbannerrec.php", true, 1.0f, false}) {}
    void OnStart() override;
};
