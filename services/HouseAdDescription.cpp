/** @file HouseAdDescription.cpp */
#include "services/HouseAdDescription.h"

#include <charconv>

#include "engine/net/HttpClient.h"
#include "engine/net/XmlReader.h"

// Turns the house-ad server's XML answer into plain strings plus one number, and builds the query
// addresses sent back to that server. Reading stops at the first problem: XmlReader fills the
// error for text it refuses, and the root check fills it for a wrong or missing root. Values are
// copied out because the parsed document dies with the call. The three address builders keep no
// state and append their parameters in a fixed order.
std::optional<HouseAdDescription> HouseAdDescription::Read(std::string_view text, std::string& error) {
    pugi::xml_document document;
    if (!engine::XmlReader::Read(text, document, error)) {
        return std::nullopt;
    }
    const pugi::xml_node banner = document.document_element();
    if (std::string_view(banner.name()) != "banner") {
        error = "the root element is not <banner>";
        return std::nullopt;
    }
    HouseAdDescription ad;
    ad.packed = banner.child("packed").text().get();
    ad.image = banner.child("image").text().get();
    ad.spotid = banner.child("spotid").text().get();
    ad.adid = banner.child("adid").text().get();
    ad.link = banner.child("link").text().get();
    const std::string_view minutes = banner.child("showtimeout").text().get();
    long long value = 0;
    // from_chars skips no spaces and stops at the first non-digit, so the whole text must be
    // consumed: "30" gives 30, while "30x", "-5", an empty text and a number too large for long
    // long all end as 0.
    const auto [end, problem] = std::from_chars(minutes.data(), minutes.data() + minutes.size(), value);
    // A negative or unreadable interval would let every start show an ad; it counts as none.
    ad.showtimeout =
        problem == std::errc() && end == minutes.data() + minutes.size() && value > 0 ? value : 0;
    return ad;
}

std::string HouseAdRequests::LoadAd(std::string_view base, std::string_view path, int index,
                                    std::string_view bid, std::string_view deviceId) {
    std::string address(base);
    // The "?" is added here, so the path must not carry a query of its own; index 2 gives
    // "?load=2&bid=...".
    address.append(path).append("?load=").append(std::to_string(index));
    address.append("&bid=").append(engine::HttpClient::Escape(bid));
    address.append("&deviceid=").append(engine::HttpClient::Escape(deviceId));
    return address;
}

std::string HouseAdRequests::SendReport(std::string_view base, std::string_view path, Report report,
                                        std::string_view spotid, std::string_view adid, bool withAdId,
                                        std::string_view bid, std::string_view deviceId) {
    std::string address(base);
    address.append(path).append("?");
    switch (report) {
    case Report::Impression:
        address.append("impressieok=1");
        break;
    case Report::Click:
        address.append("clicked=1");
        break;
    case Report::InstallCheck:
        address.append("installcheck=1");
        break;
    }
    address.append("&spotid=").append(engine::HttpClient::Escape(spotid));
    // The whole parameter is left out, rather than sent with an empty value.
    if (withAdId) {
        address.append("&adid=").append(engine::HttpClient::Escape(adid));
    }
    address.append("&bid=").append(engine::HttpClient::Escape(bid));
    address.append("&deviceid=").append(engine::HttpClient::Escape(deviceId));
    return address;
}

std::string HouseAdRequests::BannerRequest(std::string_view houseAdsUrl, std::string_view siteKey,
                                           std::string_view secondKey) {
    std::string address(houseAdsUrl);
    // Only the two keys are escaped; the tail below is already in query form and is appended as it
    // stands.
    address.append("/md.request.php?s=").append(engine::HttpClient::Escape(siteKey));
    address.append("&o=").append(engine::HttpClient::Escape(secondKey));
    address.append("&rt=android_app&u=Mozilla&o2=null&t=0&connection_type=null&listads=&c.mraid=1&sdk=banner"
                   "&u_wv=MozillaAndroid");
    return address;
}
