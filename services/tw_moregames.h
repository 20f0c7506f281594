/** @file tw_moregames.h A house-ad image tile of the more-games area. */
#pragma once

#include "services/HouseAdComponent.h"

class tw_moregames : public HouseAdComponent {
public:
    tw_moregames() : HouseAdComponent({false, true, "/loadbanner.php", true, 1.0f, true}) {}
    void OnStart() override;
};
