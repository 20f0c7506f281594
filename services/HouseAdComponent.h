/** @file HouseAdComponent.h What the maker's four house-ad components share: fetch an ad description, skip
 * games already installed, show the ad image, report impressions, clicks and install checks, open the ad on a
 * tap. */
#pragma once

#include <memory>
#include <string>

#include "engine/media/Texture.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "services/HouseAdDescription.h"

// The house-ad server's settings, shared by the four components. tw_interstitial sets them when it is set
// up: the base addresses from the service settings, the store identifier from its own BundleId.
struct HouseAdServer {
    static std::string houseadslink;
    static std::string houseadslinkbanner;
    static std::string GBundleId;
};

class HouseAdComponent : public engine::Behaviour {
public:
    void VisitHandles(engine::HandleVisitor& visit) override;

    // The tap: the click report, then the ad's link opened (http and https only), then closing (full-screen)
    // or the ad with index 1 (banner and tile).
    void clicked();
    void OnClick();
    // Full-screen: game time back to 1, the layer hidden after 0.05 s; then the object is destroyed.
    void closenow();

    std::shared_ptr<engine::Texture> bannerimg;
    engine::Handle<engine::Image> instImage;
    // The full-screen layer, hidden until an ad is ready. For the banner and the tile, the object shown in
    // place once their first ad is ready (optional): no empty frame stands where no ad came.
    engine::Handle<engine::GameObject> instcanvas;
    std::string blink;
    std::string spotid;
    std::string adid;

protected:
    struct Variant {
        bool fullScreen = false;
        bool bannerBase = false;
        const char* path = "";
        bool adIdInReports = true;
        // Seconds before the next index when the advertised game is installed.
        float installedWait = 0.2f;
        bool writesShowTimeout = false;
    };
    explicit HouseAdComponent(Variant variant) : variant_(variant) {}

    // Full-screen components keep their object across scenes and size their layer; the layer starts hidden.
    void LayOut();
    // The banner and the tile: their place hidden until an ad is ready.
    void HideInPlace();
    engine::Routine LoadAd(int index);
    engine::Routine InstallCheckThenClose(bool parseAnswer);
    virtual const std::string& Bid() const { return HouseAdServer::GBundleId; }

    static constexpr const char* kSecondTimeKey = "twinstsecondtime";
    static constexpr const char* kShowTimeoutKey = "twinstshowtimeout";

private:
    engine::Routine Click();
    engine::Routine Close();
    const std::string& Base() const {
        return variant_.bannerBase ? HouseAdServer::houseadslinkbanner : HouseAdServer::houseadslink;
    }
    bool IsInstalled(const std::string& bundleId) const;

    Variant variant_;
    bool frozeTime_ = false;
};
