/** @file HouseAdDescription.h The house-ad server's description of one ad (an XML document whose root is
 * <banner>), and the addresses of the house-ad requests. */
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct HouseAdDescription {
    // Store identifier of the advertised game, or "zero" when there is no ad.
    std::string packed;
    std::string image;
    std::string spotid;
    std::string adid;
    std::string link;
    // Minutes until the next full-screen ad; 0 when absent or not a whole number.
    long long showtimeout = 0;

    bool IsNoAd() const { return packed == "zero"; }

    // Nothing, with `error` saying why, for text over the size limit, text that is not XML, or a root
    // element other than <banner>. Elements other than the six are ignored; a missing one reads as empty.
    static std::optional<HouseAdDescription> Read(std::string_view text, std::string& error);
};

// The query texts of the house-ad requests, each value percent-encoded; `base` and `path` as the settings
// and the component give them.
struct HouseAdRequests {
    static std::string LoadAd(std::string_view base, std::string_view path, int index, std::string_view bid,
                              std::string_view deviceId);
    enum class Report { Impression, Click, InstallCheck };
    // `withAdId` is false for the component whose reports leave the ad identifier out.
    static std::string SendReport(std::string_view base, std::string_view path, Report report,
                                  std::string_view spotid, std::string_view adid, bool withAdId,
                                  std::string_view bid, std::string_view deviceId);
    // The banner button's ad-request address: HOUSE_ADS_URL + "/md.request.php" and its query in order.
    static std::string BannerRequest(std::string_view houseAdsUrl, std::string_view siteKey,
                                     std::string_view secondKey);
};
