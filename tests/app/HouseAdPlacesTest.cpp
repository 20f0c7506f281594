/** @file HouseAdPlacesTest.cpp The house-ad pieces and the store and social buttons where the screens place
 * them, against a house-ad server on 127.0.0.1: shown only with their settings and an ad, and every link a
 * server hands out opened only as a web address, as one argument of xdg-open. */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/HouseAdPlaces.h"
#include "app/StartupScene.h"
#include "app/UiKit.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/services/DesktopAddressOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "services/Datamanager.h"
#include "services/HouseAdComponent.h"
#include "services/QurekaManager.h"
#include "services/ServiceSettings.h"
#include "tests/services/OnlineFixture.h"

namespace {

using engine::GameObject;

// Builds the house-ad pieces on small screens, lets them talk to a local HTTP server, and checks
// what is shown and which addresses are opened. The fixture registers the server's answers, starts
// it and puts its own settings in use. A test sets its settings or link first, then builds the
// pieces, runs frames until the requests are done, and finds objects by name. Because names repeat
// from case to case, the loops destroy what they built before going on. The link is shared with
// the server's handlers and is guarded by a mutex.
std::string Png() {
    const unsigned char rgb[3] = {0, 200, 80};
    std::string png;
    // The encoder hands its bytes to the callback, which appends them to png through the context
    // pointer. The numbers after it are width, height and channels, and the last 3 is the length
    // of a row in bytes.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &png, 1, 1, 3, rgb, 3);
    return png;
}

// Makes text fit to stand between XML tags. Each character is looked at once, so the ampersand of
// an entity just added is not escaped again: a&b becomes a&amp;b. Quotes stay as they are, which
// is fine in element text but not in an attribute.
std::string XmlEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Joins the server and frame helpers of OnlineFixture with a canvas and settings of its own. The
// house-ad settings start unset, so a test that wants ads calls ConfigureHouseAds before it builds
// any piece.
class HouseAdPlacesTest : public OnlineFixture {
protected:
    HouseAdPlacesTest() {
        // The three banner paths share one handler, so a piece gets the same ad whichever of them
        // it asks.
        for (const char* path : {"/loadbanner.php", "/loadbannerrec.php", "/loadbannerown.php"}) {
            server.server.Get(path, [this](const httplib::Request& request, httplib::Response& response) {
                std::lock_guard lock(mutex);
                // A request with load=0 gets a full ad description. Any other value, or none, gets
                // a banner whose packed is zero, without picture or link.
                if (request.get_param_value("load") == "0") {
                    response.set_content("<banner><packed>com.tarnwick.ferry</packed><image>" +
                                             XmlEscaped(server.Url("/ad.png")) +
                                             "</image><spotid>3</spotid><adid>9</adid><link>" +
                                             XmlEscaped(link) +
                                             "</link><showtimeout>0</showtimeout></banner>",
                                         "text/xml");
                } else {
                    response.set_content("<banner><packed>zero</packed></banner>", "text/xml");
                }
            });
        }
        // The answer has three parts parted by -tw-: a status, the address to ask on a tap, and
        // the picture's address. The link itself is not in it.
        server.server.Get("/md.request.php", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content("ok-tw-" + server.Url("/give") + "?ad=1-tw-" + server.Url("/ad.png"),
                                 "text/plain");
        });
        // The link is read when this request arrives, so a tap gets the value set last, even if
        // the button was built earlier.
        server.server.Get("/give", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex);
            response.set_content(link, "text/plain");
        });
        server.server.Get("/ad.png", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(Png(), "image/png");
        });
        // An EXPECT, since the fatal ASSERT macros return from the function and cannot be used in
        // a constructor.
        EXPECT_TRUE(server.Start());
        // The tests go on changing this same object after the call, so a setting must be made
        // before the piece that reads it is built.
        ServiceSettings::Use(&settings);
        canvas = kestrova::UiKit::Canvas("Canvas");
    }
    ~HouseAdPlacesTest() override {
        // These are statics and the time scale is global, so both outlast the fixture. A leftover
        // address would make the next test look configured, and a leftover scale of 0 would keep
        // its game time still.
        HouseAdServer::houseadslink.clear();
        HouseAdServer::houseadslinkbanner.clear();
        engine::Time::SetScale(1.0f);
    }

    // The house-ad settings, as the start-up's full-screen house ad hands them to the banners.
    void ConfigureHouseAds() {
        settings.Set("houseAdsUrl", server.Url(""));
        settings.Set("houseAdsCode", "0123456789abcdef0123456789abcdef");
        settings.Set("houseAdsSecondKey", "fedcba9876543210");
        // This address is held in a static beside the settings, so setting houseAdsUrl alone does
        // not fill it.
        HouseAdServer::houseadslinkbanner = server.Url("");
    }
    // The lock is needed because the handlers read the link on the server's threads.
    void SetLink(std::string to) {
        std::lock_guard lock(mutex);
        link = std::move(to);
    }
    GameObject* Screen(const std::string& name) { return kestrova::UiKit::Fill(name, canvas); }
    // False both for an object that does not exist and for one hidden by itself or by a parent.
    // Where the difference matters, a test looks for the object itself.
    bool Shown(const char* name) const {
        const GameObject* object = engine::World::Current().Find(name);
        return object != nullptr && object->ActiveInHierarchy();
    }
    // Gives null if the object or its button is missing. The tests use the result directly, so the
    // piece must exist by then.
    engine::Button* ButtonOf(const char* name) const {
        GameObject* object = engine::World::Current().Find(name);
        return object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    }
    // The first frames let new pieces start their requests; without them the wait could find
    // nothing to wait for. The last two let the answers reach the screen. The result tells whether
    // the requests came to rest.
    bool Settle() {
        RunFrames(2);
        const bool idle = RunUntilIdle();
        RunFrames(2);
        return idle;
    }

    ServiceSettings settings;
    // Guards link, which the test writes and the handlers read.
    std::mutex mutex;
    std::string link = "https://store.example/ferry";
    GameObject* canvas = nullptr;
};

TEST_F(HouseAdPlacesTest, TheHouseAdPiecesShowOnlyOnceTheirServerSentAnAd) {
    // The round without settings must come first, as nothing in the loop takes them away again.
    for (const bool configured : {false, true}) {
        SCOPED_TRACE(configured ? "with the house-ad settings" : "without them");
        if (configured) {
            ConfigureHouseAds();
        }
        GameObject* menu = Screen("Main Menu");
        GameObject* pause = Screen("Pause");
        GameObject* win = Screen("Win");
        kestrova::HouseAdPlaces::AddToMainMenu(menu);
        kestrova::HouseAdPlaces::AddToPausePanel(canvas, pause);
        kestrova::HouseAdPlaces::AddToWinPanel(canvas, win);
        ASSERT_TRUE(Settle());

        GameObject* houseAd = engine::World::Current().Find("House Ad");
        ASSERT_NE(houseAd, nullptr);
        // This button's object exists in both rounds. Without settings it has no picture and
        // cannot be clicked, whereas the banner and the tile are not shown at all.
        EXPECT_EQ(houseAd->GetComponent<engine::RawImage>() != nullptr, configured);
        EXPECT_EQ(houseAd->GetComponent<engine::Button>()->IsClickable(), configured);
        engine::Transform* mark = houseAd->GetTransform().Find("Ad Mark");
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->GetGameObject().ActiveSelf(), configured) << "marked as an ad only with one";
        for (const char* piece : {"House Ad Banner", "House Ad Tile"}) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(Shown(piece), configured);
            if (configured) {
                const engine::Image* picture =
                    engine::World::Current().Find(piece)->GetComponent<engine::Image>();
                ASSERT_NE(picture->GetSprite(), nullptr);
                EXPECT_EQ(picture->GetColor(), engine::Color::White) << "the ad's own colours, untinted";
            }
        }
        for (GameObject* screen : {menu, pause, win}) {
            engine::DestroyImmediate(screen);
        }
        // The loaders are objects apart from the screens and are not destroyed with them, so they
        // are removed by name before the next round.
        for (const char* loader : {"House Ad Banner Loader", "House Ad Tile Loader"}) {
            engine::DestroyImmediate(engine::World::Current().Find(loader));
        }
    }
}

TEST_F(HouseAdPlacesTest, TheStoreAndSocialButtonsShowOnlyWithTheirLinks) {
    struct Case {
        const char* what;
        const char* storeSearch;
        const char* storePage;
        const char* socialPage;
        bool moreGames;
        bool followUs;
    };
    // More Games needs a store search or a store page: the third row has just the page and still
    // shows it, the last has neither. Follow Us depends on the social page alone.
    const Case cases[] = {
        {"as shipped", "market://search?q=pub:Tarnwick", "https://play.google.com/store/apps/details?id=", "",
         true, false},
        {"a social page", "market://search?q=pub:Tarnwick",
         "https://play.google.com/store/apps/details?id=", "https://social.example/tarnwick", true, true},
        {"only the store page", "", "https://store.example/app?id=", "", true, false},
        {"no links", "", "", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three are set in each round, even to an empty string, so that no link from the row
        // before remains.
        settings.Set("storeSearchUrl", c.storeSearch);
        settings.Set("storeAppPageUrl", c.storePage);
        settings.Set("facebookPageUrl", c.socialPage);
        GameObject* menu = Screen("Main Menu");
        GameObject* pause = Screen("Pause");
        kestrova::HouseAdPlaces::AddToMainMenu(menu);
        kestrova::HouseAdPlaces::AddToPausePanel(canvas, pause);
        // One frame is enough, because settings and not a server's answer decide about these
        // buttons.
        RunFrames(1);
        EXPECT_EQ(Shown("More Games"), c.moreGames);
        EXPECT_EQ(Shown("Pause More Games"), c.moreGames);
        EXPECT_EQ(Shown("Follow Us"), c.followUs);
        engine::DestroyImmediate(menu);
        engine::DestroyImmediate(pause);
        engine::DestroyImmediate(engine::World::Current().Find("House Ad Banner Loader"));
    }
}

TEST_F(HouseAdPlacesTest, TheMakersOwnFullScreenAdComesAtEveryStartAndClosesWithItsButton) {
    for (const bool configured : {false, true}) {
        SCOPED_TRACE(configured ? "with the house-ad server" : "without it");
        // An empty address stands for a start without the server, so the first round expects no ad
        // layer and a running clock.
        settings.Set("houseAdsInterstitialUrl", configured ? server.Url("") : "");
        kestrova::BuildOnlineServices(settings);
        ASSERT_TRUE(Settle());
        // A first run: the interval-bound one only checks installs and goes.
        EXPECT_EQ(engine::World::Current().Find("tw_interstitial"), nullptr);
        EXPECT_EQ(Shown("OwnHouseAdLayer"), configured);
        EXPECT_EQ(engine::Time::Scale(), configured ? 0.0f : 1.0f) << "the game stands still under the ad";
        if (configured) {
            ButtonOf("OwnHouseAdClose")->Click();
            // Gives the closing a short time to finish before the checks that the ad is gone and
            // time runs again.
            RunFor(0.2f);
        }
        EXPECT_EQ(engine::World::Current().Find("tw_owninterstitial"), nullptr);
        EXPECT_EQ(engine::Time::Scale(), 1.0f);
        // Building the services creates these objects. They are removed so that the second round
        // does not find those of the first.
        for (const char* left : {"OnlineServices", "DisplayNetManagerInt", "VideoNetIntAds",
                                 "VideoNetVideoAds", "DisplayNetVideoReward"}) {
            engine::DestroyImmediate(engine::World::Current().Find(left));
        }
    }
}

TEST_F(HouseAdPlacesTest, TheQuizButtonShowsOnlyWithItsAddressAndOnceAdsAreOn) {
    GameObject* online = GameObject::Create("Online");
    auto* flags = online->AddComponent<Datamanager>();
    auto* quiz = online->AddComponent<QurekaManager>();
    // Tells built from shown: a button can be on the menu but hidden until ads are on.
    struct Case {
        const char* url;
        bool adsOn;
        bool built;
        bool shown;
    };
    // Without an address no button is built, even with ads on. With an address and ads off it is
    // built but hidden, and with both it is shown.
    const Case cases[] = {{"", true, false, false},
                          {"https://quiz.example.org/play", false, true, false},
                          {"https://quiz.example.org/play", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + (c.adsOn ? ", ads on" : ", ads off"));
        quiz->url = c.url;
        flags->SetIsads(c.adsOn ? 1 : 0);
        GameObject* menu = Screen("Main Menu");
        kestrova::HouseAdPlaces::AddToMainMenu(menu);
        RunFrames(2);
        // Searches under this menu, so a button that is built but hidden is found as well.
        EXPECT_EQ(menu->GetTransform().Find("Play Quiz") != nullptr, c.built);
        EXPECT_EQ(Shown("Play Quiz"), c.shown);
        if (c.shown) {
            ButtonOf("Play Quiz")->Click();
            // The opener keeps a list of the addresses it was given, and the last one belongs to
            // the click just made.
            EXPECT_EQ(AddressOpener().Opened().back(), c.url);
        }
        engine::DestroyImmediate(menu);
    }
    // A menu built again after ads came on shows its button at once; the old screen's piece left the list.
    flags->SetIsads(0);
    GameObject* menu = Screen("Main Menu");
    kestrova::HouseAdPlaces::AddToMainMenu(menu);
    EXPECT_FALSE(Shown("Play Quiz"));
    // Two buttons were built in the loop and one here. Had the destroyed ones stayed in the list,
    // it would hold three.
    EXPECT_EQ(quiz->qurekaList.size(), 1u);
}

TEST_F(HouseAdPlacesTest, LinksFromTheServerOpenOnlyAsWebAddressesAsOneArgumentWithoutAShell) {
    std::vector<std::vector<std::string>> spawned;
    // Puts the real desktop opener in the fixture's place, but with a function that records the
    // command's arguments instead of starting a process. Returning true reports a successful
    // start.
    GetEngine().Services().addressOpener =
        std::make_unique<engine::DesktopAddressOpener>([&spawned](const std::vector<std::string>& argv) {
            spawned.push_back(argv);
            return true;
        });
    ConfigureHouseAds();
    struct Case {
        const char* link;
        bool opened;
    };
    // The http and https links pass and the other schemes do not, market included, although the
    // store search setting uses it.
    const Case cases[] = {
        {"http://games.example/ferry", true},
        {"https://games.example/ferry?from=kestrova&spot=3", true},
        // Characters a shell would act on stay text: xdg-open gets them as they are, in one argument.
        {"https://games.example/$(touch /tmp/kestrova-owned);`id`|cat&", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(document.cookie)", false},
        {"; xdg-open file:///etc/passwd #", false},
        {"market://details?id=com.tarnwick.ferry", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // Set before the banner is built, because the banner receives its link with the ad
        // description when it loads.
        SetLink(c.link);
        // The banner in place, whose ad description carries the link...
        GameObject* pause = Screen("Pause");
        kestrova::HouseAdPlaces::AddToPausePanel(canvas, pause);
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(Shown("House Ad Banner"));
        // Cleared just before the tap, so that the record holds what this tap opened and nothing
        // earlier.
        spawned.clear();
        // The click itself must succeed for refused links too; otherwise an empty record could
        // come from a button that did not react.
        ASSERT_TRUE(ButtonOf("House Ad Banner")->Click());
        ASSERT_TRUE(Settle());
        // An opened link gives exactly one command of two arguments, the program and the unchanged
        // link. A refused one gives no command at all.
        const std::vector<std::vector<std::string>> expected =
            c.opened ? std::vector<std::vector<std::string>>{{"xdg-open", c.link}}
                     : std::vector<std::vector<std::string>>{};
        EXPECT_EQ(spawned, expected) << "the banner in place";

        // ... and the banner button, whose server answers its tap with the link as text.
        GameObject* menu = Screen("Main Menu");
        kestrova::HouseAdPlaces::AddToMainMenu(menu);
        ASSERT_TRUE(Settle());
        spawned.clear();
        ASSERT_TRUE(ButtonOf("House Ad")->Click());
        // This tap first asks the server for its link, so the answer must have arrived before the
        // record is compared.
        ASSERT_TRUE(Settle());
        EXPECT_EQ(spawned, expected) << "the banner button";

        engine::DestroyImmediate(pause);
        engine::DestroyImmediate(menu);
        engine::DestroyImmediate(engine::World::Current().Find("House Ad Banner Loader"));
    }
}

} // namespace
