/** @file AdMoment.cpp */
#include "services/AdMoment.h"

#include "engine/scene/World.h"
#include "services/AdsColler.h"

// Turns a pending activation into one ad request on the next frame. The flag is cleared before the
// search, so a scene without an AdsColler is searched once per activation, not on each frame.
void AdMoment::OnFrame() {
    if (!pending_) {
        return;
    }
    pending_ = false;
    AdsColler* caller = engine::World::Current().FindObjectOfType<AdsColler>();
    if (caller == nullptr) {
        return;
    }
    if (kind == Kind::Interstitial) {
        caller->INTAdsCaller();
    } else {
        caller->VDOAdsCaller();
    }
}
