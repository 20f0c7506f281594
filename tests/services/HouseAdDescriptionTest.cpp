/** @file HouseAdDescriptionTest.cpp The house-ad description's reader and the request addresses, exactly as
 * the house-ad server expects them. */
#include <gtest/gtest.h>

#include <string>

#include "services/HouseAdDescription.h"

namespace {

// Five of the elements stay text, even the numeric-looking spotid and adid; showtimeout alone is
// turned into a number. The unknown extra element does not make the answer fail.
TEST(HouseAdDescription, ReadsTheSixElementsAndIgnoresTheRest) {
    std::string error;
    const auto ad = HouseAdDescription::Read(
        "<?xml version=\"1.0\"?><banner><packed>com.tarnwick.ferry</packed><image>https://ads.example/a.png"
        "</image><spotid>7</spotid><adid>42</adid><link>https://store.example/ferry</link>"
        "<showtimeout>30</showtimeout><extra>x</extra></banner>",
        error);
    // Stops the test with the reader's own error text, since the lines below dereference the
    // optional.
    ASSERT_TRUE(ad) << error;
    EXPECT_EQ(ad->packed, "com.tarnwick.ferry");
    EXPECT_EQ(ad->image, "https://ads.example/a.png");
    EXPECT_EQ(ad->spotid, "7");
    EXPECT_EQ(ad->adid, "42");
    EXPECT_EQ(ad->link, "https://store.example/ferry");
    EXPECT_EQ(ad->showtimeout, 30);
    EXPECT_FALSE(ad->IsNoAd());
}

TEST(HouseAdDescription, MalformedOrForeignAnswersAreRefusedAndOddIntervalsCountAsNone) {
    // The read column says whether a description comes back at all. An interval that is negative
    // or carries text, such as -5 or "5 minutes", becomes 0 without the answer being refused, and
    // so does a missing one. The oversized row holds a link of 70 * 1024 = 71680 characters.
    struct Case {
        const char* name;
        std::string text;
        bool read;
        long long showtimeout;
    } cases[] = {
        {"no ad", "<banner><packed>zero</packed></banner>", true, 0},
        {"negative interval", "<banner><packed>a</packed><showtimeout>-5</showtimeout></banner>", true, 0},
        {"interval with text", "<banner><showtimeout>5 minutes</showtimeout></banner>", true, 0},
        {"another root", "<html><body>502</body></html>", false, 0},
        {"not closed", "<banner><packed>a</packed>", false, 0},
        {"JSON", R"({"packed": "zero"})", false, 0},
        {"over the size limit", "<banner><link>" + std::string(70 * 1024, 'x') + "</link></banner>", false,
         0},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto ad = HouseAdDescription::Read(c.text, error);
        EXPECT_EQ(ad.has_value(), c.read) << c.name;
        // A refused answer has no interval to compare, so the 0 in those rows is a filler.
        if (ad) {
            EXPECT_EQ(ad->showtimeout, c.showtimeout) << c.name;
        }
    }
}

// The report kind picks the leading key: impressieok, clicked or installcheck. The boolean decides
// whether adid is part of the query at all, and is separate from its value being empty. Values are
// percent-encoded, so a spotid of "7&adid=evil" arrives as 7%26adid%3Devil and remains one value.
TEST(HouseAdRequests, AddressesCarryTheirQueryInTheServersOrder) {
    using Report = HouseAdRequests::Report;
    EXPECT_EQ(
        HouseAdRequests::LoadAd("https://ads.example", "/loadbanner.php", 0, "com.tarnwick.kestrova", "d-1"),
        "https://ads.example/loadbanner.php?load=0&bid=com.tarnwick.kestrova&deviceid=d-1");
    EXPECT_EQ(HouseAdRequests::SendReport("https://ads.example", "/loadbanner.php", Report::Impression, "7",
                                          "42", true, "b", "d"),
              "https://ads.example/loadbanner.php?impressieok=1&spotid=7&adid=42&bid=b&deviceid=d");
    // With the boolean false the adid key is gone, although 42 is passed in.
    EXPECT_EQ(HouseAdRequests::SendReport("https://ads.example", "/loadbannerown.php", Report::Click, "7",
                                          "42", false, "b", "d"),
              "https://ads.example/loadbannerown.php?clicked=1&spotid=7&bid=b&deviceid=d");
    // With the boolean true the keys stay in place even when their values are empty, giving
    // "spotid=&adid=".
    EXPECT_EQ(HouseAdRequests::SendReport("https://ads.example", "/loadbanner.php", Report::InstallCheck, "",
                                          "", true, "b", "d"),
              "https://ads.example/loadbanner.php?installcheck=1&spotid=&adid=&bid=b&deviceid=d");
    EXPECT_EQ(HouseAdRequests::BannerRequest("https://h.example", "0123456789abcdef0123456789abcdef",
                                             "0123456789abcdef"),
              "https://h.example/md.request.php?s=0123456789abcdef0123456789abcdef&o=0123456789abcdef"
              "&rt=android_app&u=Mozilla&o2=null&t=0&connection_type=null&listads=&c.mraid=1&sdk=banner"
              "&u_wv=MozillaAndroid");
    // Values from a server cannot add query keys of their own.
    EXPECT_EQ(HouseAdRequests::SendReport("https://a.example", "/p", Report::Click, "7&adid=evil", "1", true,
                                          "b", "d"),
              "https://a.example/p?clicked=1&spotid=7%26adid%3Devil&adid=1&bid=b&deviceid=d");
}

} // namespace
