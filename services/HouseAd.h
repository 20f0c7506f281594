/** @file HouseAd.h A button that fetches one banner from the house-ad request address and opens the
 * advertised game when tapped. */
#pragma once

#include <memory>
#include <string>

#include "engine/media/Texture.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "ui/OverrideButton.h"

class HouseAd : public Bus_UI::OverrideButton {
public:
    // Loads once, the first time it is called, when the button's object is active.
    void StartAds();
    // With startWhenShown, the first time the button shows is the first StartAds.
    void OnActivated() override;
    // The click sound; then, with a banner shown, asks for the ad's link and opens it (http and https only).
    void ButtonClick() override;

    int banner_width = 300;
    int banner_height = 250;
    std::shared_ptr<engine::Texture> bannerimg;
    std::string bannerurl;
    bool shownAd = false;
    // The ad spot loads by itself when it first shows (a panel opening), rather than waiting to be told.
    bool startWhenShown = false;
    // Shown with the banner, hidden until it came (optional): the spot's "Ad" mark, say.
    engine::Handle<engine::GameObject> shownWithBanner;

    void VisitHandles(engine::HandleVisitor& visit) override;

private:
    engine::Routine Fetch();
    bool ready_ = false;
    engine::Routine OpenLink();
};
