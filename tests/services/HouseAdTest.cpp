/** @file HouseAdTest.cpp The house-ad components against a house-ad server on 127.0.0.1: the first-run rule,
 * installed games skipped, the ad shown with the game standing still, reports, taps and closing. */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "services/HouseAdComponent.h"
#include "services/ServiceSettings.h"
#include "services/tw_banner.h"
#include "services/tw_interstitial.h"
#include "tests/services/OnlineFixture.h"

namespace {

// Two rows of two pixels, red above blue, with a stride of 2 * 3 = 6 bytes. The width of 2 is what
// a test later looks for to know that this picture was loaded.
std::string Png() {
    const unsigned char rgb[2 * 2 * 3] = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255};
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &png, 2, 2, 3, rgb, 6);
    return png;
}

// The adid is a 4 followed by the last letter of packed, so com.ferry gets 4y and reports can be
// matched to their ad. packed must not be empty: size() - 1 would wrap around and substr would
// throw.
std::string Ad(const std::string& packed, const std::string& image) {
    return "<banner><packed>" + packed + "</packed><image>" + image + "</image><spotid>7</spotid><adid>4" +
           packed.substr(packed.size() - 1) + "</adid><link>https://store.example/" + packed +
           "</link><showtimeout>30</showtimeout></banner>";
}

// Plays the house-ad server for both the interstitial and the banner. A test fills ads before
// running frames; a request with load=N is answered with ads[N], and the queries list records what
// was sent in order of arrival. Preferences and the fixed clock then decide which path the
// component takes.
class HouseAds : public OnlineFixture {
protected:
    HouseAds() {
        for (const char* path : {"/loadbanner.php", "/loadbannerrec.php", "/loadbannerown.php"}) {
            server.server.Get(path, [this](const httplib::Request& request, httplib::Response& response) {
                // The handler writes queries while the test may be reading it, so both sides take
                // this mutex.
                std::lock_guard lock(mutex);
                queries.push_back(request.path + "?" + Query(request));
                if (request.has_param("load")) {
                    const int index = std::stoi(request.get_param_value("load"));
                    // Past the end of the list the reply is the "zero" description, the server's
                    // way of saying it has no ad. With two ads, load=2 gets it.
                    response.set_content(index < static_cast<int>(ads.size())
                                             ? ads[index]
                                             : "<banner><packed>zero</packed></banner>",
                                         "text/xml");
                } else {
                    response.set_content("<banner><packed>zero</packed></banner>", "text/xml");
                }
            });
        }
        server.server.Get("/ad.png", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(Png(), "image/png");
        });
        EXPECT_TRUE(server.Start());
        // A fixed time makes the stored show timeout predictable: 30 minutes from here is
        // 1'001'800.
        Clock().SetUnixSeconds(1'000'000);
        ServiceSettings::Use(&settings);
        settings.Set("houseAdsInterstitialUrl", server.Url(""));
        settings.Set("houseAdsBannerUrl", server.Url(""));
    }
    // The time scale is static and outlives the test. If a test fails while an ad is up, the scale
    // would stay at 0 for the tests that follow.
    ~HouseAds() override { engine::Time::SetScale(1.0f); }

    // Works on the raw target because the parsed parameters would lose the order and the escapes
    // that the tests compare. A target without a question mark gives an empty query.
    static std::string Query(const httplib::Request& request) {
        // The query as sent, in order.
        const std::string& target = request.target;
        const std::size_t mark = target.find('?');
        return mark == std::string::npos ? std::string() : target.substr(mark + 1);
    }

    // The fields are filled in after AddComponent but before a frame runs, so the component must
    // not need them earlier. The layer is a child object, which lets the ad hide its picture while
    // its own object stays active.
    tw_interstitial* MakeInterstitial() {
        engine::GameObject* object = engine::GameObject::Create("tw_interstitial");
        auto* ad = object->AddComponent<tw_interstitial>();
        ad->BundleId = "com.tarnwick.kestrova";
        engine::GameObject* layer = engine::GameObject::Create("layer", &object->GetTransform());
        ad->instcanvas = layer;
        ad->instImage =
            engine::GameObject::Create("image", &layer->GetTransform())->AddComponent<engine::Image>();
        // The ad destroys its own object when it closes. The handle then yields null, where a
        // plain pointer would dangle.
        handle = object;
        return ad;
    }

    // Returns a copy made under the lock, so the tests can inspect it while the server goes on
    // recording.
    std::vector<std::string> Queries() {
        std::lock_guard lock(mutex);
        return queries;
    }

    ServiceSettings settings;
    std::mutex mutex;
    std::vector<std::string> ads;
    std::vector<std::string> queries;
    engine::Handle<engine::GameObject> handle;
};

// With no twinstsecondtime stored, the component sets it to 1, sends the install check with empty
// spotid and adid, and closes. The exact list of queries proves that no load request went out.
TEST_F(HouseAds, TheFirstRunOnlyChecksInstallsAndCloses) {
    MakeInterstitial();
    ASSERT_TRUE(RunUntil([this] { return handle.Get() == nullptr; }));
    EXPECT_EQ(Preferences().GetInt("twinstsecondtime"), 1);
    EXPECT_EQ(Queries(),
              (std::vector<std::string>{"/loadbanner.php?installcheck=1&spotid=&adid=&bid=com.tarnwick."
                                        "kestrova&deviceid=0123456789abcdef0123456789abcdef"}));
}

// Trace: load=0 gives com.a, which is installed; load=1 gives com.b, installed too; load=2 is past
// the end and gives "zero". The install check then goes out and the object closes, which makes
// four requests.
TEST_F(HouseAds, InstalledGamesAreSkippedUntilTheServerHasNoMore) {
    Preferences().SetInt("twinstsecondtime", 1);
    ads = {Ad("com.a", server.Url("/ad.png")), Ad("com.b", server.Url("/ad.png"))};
    AppInstallQuery().SetInstalled("com.a", true);
    AppInstallQuery().SetInstalled("com.b", true);
    MakeInterstitial();
    ASSERT_TRUE(RunUntil([this] { return handle.Get() == nullptr; }));
    const std::vector<std::string> sent = Queries();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].substr(0, 30), "/loadbanner.php?load=0&bid=com");
    EXPECT_EQ(sent[1].substr(0, 22), "/loadbanner.php?load=1");
    EXPECT_EQ(sent[2].substr(0, 22), "/loadbanner.php?load=2");
    EXPECT_EQ(sent[3].substr(0, 30), "/loadbanner.php?installcheck=1");
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
}

TEST_F(HouseAds, AShownAdStandsTheGameStillUntilTappedAndOpensItsLink) {
    Preferences().SetInt("twinstsecondtime", 1);
    ads = {Ad("com.ferry", server.Url("/ad.png"))};
    tw_interstitial* ad = MakeInterstitial();
    RunFrames(1);
    EXPECT_FALSE(ad->instcanvas->ActiveSelf()) << "hidden until the ad is ready";
    ASSERT_TRUE(RunUntil([&] { return ad->instcanvas->ActiveSelf(); }));
    EXPECT_EQ(engine::Time::Scale(), 0.0f);
    EXPECT_EQ(ad->bannerimg->Width(), 2);
    ASSERT_NE(ad->instImage->GetSprite(), nullptr);
    // The description's showtimeout counts minutes, and the preference stores the moment in Unix
    // seconds: 1'000'000 + 30 * 60 = 1'001'800.
    EXPECT_EQ(Preferences().GetInt("twinstshowtimeout"), 1'000'000 + 30 * 60);
    // The impression report is sent once the ad is up; without waiting for it, back() could still
    // be the load request.
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Queries().back(),
              "/loadbanner.php?impressieok=1&spotid=7&adid=4y&bid=com.tarnwick.kestrova&deviceid="
              "0123456789abcdef0123456789abcdef");
    ad->clicked();
    // Closing and restoring the time scale belong together: the tap must bring the scale back to
    // 1, or the game would stay frozen.
    ASSERT_TRUE(RunUntil([this] { return handle.Get() == nullptr; }));
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
    EXPECT_EQ(AddressOpener().Opened(), std::vector<std::string>{"https://store.example/com.ferry"});
    EXPECT_EQ(Queries().back().substr(0, 32), "/loadbanner.php?clicked=1&spotid");
}

TEST_F(HouseAds, BeforeTheShowTimeoutOnlyTheInstallCheckGoes) {
    Preferences().SetInt("twinstsecondtime", 1);
    // This is 100 seconds after the fixture's clock, so the pause still holds. An ad is on offer,
    // which shows that the timeout and not an empty server prevents the load.
    Preferences().SetInt("twinstshowtimeout", 1'000'100);
    ads = {Ad("com.ferry", server.Url("/ad.png"))};
    MakeInterstitial();
    ASSERT_TRUE(RunUntil([this] { return handle.Get() == nullptr; }));
    EXPECT_EQ(Queries().size(), 1u);
    EXPECT_EQ(Queries()[0].substr(0, 30), "/loadbanner.php?installcheck=1");
}

TEST_F(HouseAds, AMalformedAnswerShowsNothingAndLeavesTimeRunning) {
    Preferences().SetInt("twinstsecondtime", 1);
    ads = {"<html>oops</html>"};
    tw_interstitial* ad = MakeInterstitial();
    // The first frames let the component send its request, the wait lets the answer arrive, and
    // the last frames let it be handled. Checking sooner could pass before the bad answer was even
    // read.
    RunFrames(2);
    ASSERT_TRUE(RunUntilIdle());
    RunFrames(2);
    EXPECT_FALSE(ad->instcanvas->ActiveSelf());
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
}

TEST_F(HouseAds, TheBannerSendsTheSharedStoreIdentifierAndLoadsTheNextAdAfterATap) {
    // These are static members shared by every user of HouseAdServer, so they are set here rather
    // than on the component. The empty identifier shows up as "bid=" in the query.
    HouseAdServer::GBundleId.clear();
    HouseAdServer::houseadslinkbanner = server.Url("");
    ads = {Ad("com.ferry", server.Url("/ad.png")), Ad("com.tram", server.Url("/ad.png"))};
    engine::GameObject* object = engine::GameObject::Create("banner");
    auto* banner = object->AddComponent<tw_banner>();
    banner->instImage = object->AddComponent<engine::Image>();
    RunFrames(1);
    // Waits for the link and also for an idle network, so that no request for the first ad is
    // still running when the tap comes.
    ASSERT_TRUE(
        RunUntil([&] { return banner->blink == "https://store.example/com.ferry" && http.InFlight() == 0; }));
    EXPECT_EQ(Queries()[0], "/loadbannerrec.php?load=0&bid=&deviceid=0123456789abcdef0123456789abcdef");
    banner->OnClick();
    // The tap opens the ferry link and moves on to ads[1], so blink changes to the tram while
    // Opened still holds the ferry alone.
    ASSERT_TRUE(RunUntil([&] { return banner->blink == "https://store.example/com.tram"; }));
    EXPECT_EQ(AddressOpener().Opened(), std::vector<std::string>{"https://store.example/com.ferry"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "click"));
}

} // namespace
