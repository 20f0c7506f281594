/** @file HouseAdButtonTest.cpp The house-ad banner button against a server on 127.0.0.1, and the more-games,
 * rate and social-page buttons. */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "flow/SaveScore.h"
#include "services/HouseAd.h"
#include "services/ServiceSettings.h"
#include "services/StoreButtons.h"
#include "tests/services/OnlineFixture.h"

namespace {

// Encodes one green pixel in memory. The encoder hands its output to the callback, which appends
// to the string passed as context, so output in several pieces still adds up. The last argument is
// the row stride: 1 pixel of 3 bytes.
std::string Png() {
    const unsigned char rgb[3] = {0, 255, 0};
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &png, 1, 1, 3, rgb, 3);
    return png;
}

// Serves the three steps of a house ad: the ad request returns whatever answer holds, the banner
// is a small PNG, and the link replies with the final address. A test sets answer before StartAds
// and reads requestTarget once the requests have finished.
class HouseAdButton : public OnlineFixture {
protected:
    HouseAdButton() {
        // The handler captures this and reads answer when a request comes in, so a test can still
        // set it after the constructor has started the server.
        server.server.Get("/md.request.php",
                          [this](const httplib::Request& request, httplib::Response& response) {
                              requestTarget = request.target;
                              response.set_content(answer, "text/plain");
                          });
        server.server.Get("/banner.png", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(Png(), "image/png");
        });
        // Sends the decoded "to" parameter back as the body. The address that gets opened thus
        // comes out of a response and differs from the link in the answer, which lets a test tell
        // the two apart.
        server.server.Get("/link", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_param_value("to"), "text/plain");
        });
        // The routes are registered before the start. EXPECT is used because the fatal ASSERT
        // macros return from the function and cannot be used in a constructor.
        EXPECT_TRUE(server.Start());
        settings.Set("houseAdsUrl", server.Url(""));
        settings.Set("houseAdsCode", "0123456789abcdef0123456789abcdef");
        settings.Set("houseAdsSecondKey", "fedcba9876543210");
        ServiceSettings::Use(&settings);
    }

    // The Button is put on the same object ahead of HouseAd, and the tests tap the ad through that
    // Button.
    HouseAd* MakeButton() {
        engine::GameObject* object = engine::GameObject::Create("HouseAd");
        object->AddComponent<engine::Button>();
        return object->AddComponent<HouseAd>();
    }

    ServiceSettings settings;
    std::string answer;
    std::string requestTarget;
};

TEST_F(HouseAdButton, ShowsTheBannerAndOpensTheLinkTheServerGivesOnATap) {
    // Three parts joined by "-tw-": a leading word, the link to ask on a tap, and the banner's
    // address.
    answer =
        "ok-tw-" + server.Url("/link?to=https://store.example/ferry") + "-tw-" + server.Url("/banner.png");
    HouseAd* ad = MakeButton();
    ad->StartAds();
    ad->StartAds();
    ASSERT_TRUE(RunUntilIdle());
    RunFrames(1);
    EXPECT_EQ(server.Requests(), 2) << "one ad request, one image; a second StartAds does nothing";
    // The whole target is compared, so the order of the keys counts as well as their values. The s
    // and o values are the houseAdsCode and houseAdsSecondKey settings from the fixture.
    EXPECT_EQ(requestTarget,
              "/md.request.php?s=0123456789abcdef0123456789abcdef&o=fedcba9876543210&rt=android_app"
              "&u=Mozilla&o2=null&t=0&connection_type=null&listads=&c.mraid=1&sdk=banner"
              "&u_wv=MozillaAndroid");
    auto* picture = ad->GetGameObject().GetComponent<engine::RawImage>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetTexture()->Width(), 1);
    ASSERT_TRUE(ad->GetGameObject().GetComponent<engine::Button>()->Click());
    // The tap sends a request to the link first, and the address to open is known only from its
    // reply, so the test waits for the network a second time.
    ASSERT_TRUE(RunUntilIdle());
    RunFrames(1);
    EXPECT_EQ(AddressOpener().Opened(), std::vector<std::string>{"https://store.example/ferry"});
}

TEST_F(HouseAdButton, AnAnswerWithoutItsPartsIsLoggedAndShowsNothing) {
    answer = "no ads today\nsorry";
    HouseAd* ad = MakeButton();
    ad->StartAds();
    ASSERT_TRUE(RunUntilIdle());
    RunFrames(1);
    // The answer's line break appears as a space in the message, which keeps the logged answer on
    // one line.
    EXPECT_EQ(
        log.Count(engine::LogLevel::Error, "The house-ad banner answer is not one: \"no ads today sorry\""),
        1);
    // The RawImage is absent until there is a picture: the same lookup finds one in the test with
    // a good answer.
    EXPECT_EQ(ad->GetGameObject().GetComponent<engine::RawImage>(), nullptr);
    // Nothing to see, nothing to tap.
    EXPECT_FALSE(ad->GetGameObject().GetComponent<engine::Button>()->Click());
    RunFrames(2);
    // Requested also lists addresses that were tried but not taken, so an empty list is a stronger
    // check than an empty Opened.
    EXPECT_TRUE(AddressOpener().Requested().empty());
}

class StoreButtonsTest : public testing_support::EngineTest {
protected:
    StoreButtonsTest() {
        settings.Set("facebookPageUrl", "https://social.example/tarnwick");
        ServiceSettings::Use(&settings);
    }
    // Puts the button component beside an engine Button on a new object, so a click on that Button
    // runs the component's action. It needs no server, as these buttons only hand addresses to the
    // opener.
    template <class T> T* Make(const char* name) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->AddComponent<engine::Button>();
        return object->AddComponent<T>();
    }
    ServiceSettings settings;
};

TEST_F(StoreButtonsTest, MoreGamesFallsBackToTheStoresWebPageWhereNoStoreAppTakesTheSearch) {
    ASSERT_TRUE(Make<MoreGamesButton>("more")->GetGameObject().GetComponent<engine::Button>()->Click());
    // Both attempts are recorded in order: the market search is tried first, and the web page
    // follows because nothing took the search.
    EXPECT_EQ(
        AddressOpener().Requested(),
        (std::vector<std::string>{"market://search?q=pub:Tarnwick",
                                  "https://play.google.com/store/apps/details?id=com.tarnwick.kestrova"}));
}

TEST_F(StoreButtonsTest, RateStopsAskingAndOpensTheStorePage) {
    // Turned on first, so that the false after the click can only come from the button.
    SaveScore::Instance().SetAskForRating(true);
    ASSERT_TRUE(Make<RateGameButton>("rate")->GetGameObject().GetComponent<engine::Button>()->Click());
    EXPECT_FALSE(SaveScore::Instance().AskForRating());
    EXPECT_EQ(
        AddressOpener().Opened(),
        std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.tarnwick.kestrova"});
}

TEST_F(StoreButtonsTest, TheSocialPageButtonNeverComesBackOnceUsed) {
    auto* like = Make<FacebookButton>("like");
    ASSERT_TRUE(like->GetGameObject().GetComponent<engine::Button>()->Click());
    EXPECT_FALSE(like->GetGameObject().ActiveSelf());
    EXPECT_TRUE(SaveScore::Instance().LikedOnFaceBook());
    EXPECT_EQ(AddressOpener().Opened(), std::vector<std::string>{"https://social.example/tarnwick"});
    // No click and no frame happens between making this second button and the check, so it hides
    // itself while being set up, on the strength of the like saved by the first.
    auto* again = Make<FacebookButton>("like again");
    EXPECT_FALSE(again->GetGameObject().ActiveSelf());
}

} // namespace
