/** @file RemoteConfigurationTest.cpp The configuration request, the first-start registration and the quiz
 * link, against a configuration server on 127.0.0.1. */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "services/APIManager.h"
#include "services/Datamanager.h"
#include "services/QurekaManager.h"
#include "services/ServerDataManager.h"
#include "tests/services/OnlineFixture.h"

namespace {

// Drives the online services' components against a loopback HTTP server that counts configuration
// requests and keeps the registrations it receives. The handlers run beside the test's own thread,
// so the count is atomic and the registrations are guarded by a mutex. A test first sets
// preferences and the prepared answer, then makes the components, then runs frames. RunFor carries
// simulated time past the start-up wait, and RunUntil gives the real network time to answer.
constexpr const char* kAnswer = R"({"status": 200, "data": [{"token_no": "tok-1", "name": "Kestrova City",
    "displaynet_init": "int-9", "displaynet_rewarded": "rew-9", "videonet_appid": "app-9",
    "videonet_init": "vint-9", "videonet_reward": "vrew-9", "start_ad": true}]})";

class RemoteConfiguration : public OnlineFixture {
protected:
    RemoteConfiguration() {
        // The handler reads answer and answerStatus when a request arrives, so a test sets them
        // before making the components; no lock covers them.
        server.server.Get("/game/gamedetailsdata",
                          [this](const httplib::Request&, httplib::Response& response) {
                              ++configurationRequests;
                              response.status = answerStatus;
                              response.set_content(answer, "application/json");
                          });
        server.server.Post("/game/adddetails",
                           [this](const httplib::Request& request, httplib::Response& response) {
                               std::lock_guard lock(mutex);
                               // One line per registration, for example
                               // "Kestrova|com.tarnwick.kestrova|tok-1", so a single comparison
                               // checks all three parameters.
                               registrations.push_back(request.get_param_value("name") + "|" +
                                                       request.get_param_value("package_name") + "|" +
                                                       request.get_param_value("token_no"));
                               response.status = registrationStatus;
                           });
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failed start
        // is recorded and the body carries on.
        EXPECT_TRUE(server.Start());
        APIManager::endPointUrl = server.Url("/game");
    }
    // The address is static and outlives the fixture; left in place, it would point the next test
    // at this test's server.
    ~RemoteConfiguration() override { APIManager::endPointUrl.clear(); }

    // The start-up scene's components, as the game makes them.
    void MakeServices() {
        // No frame runs in here, so the fields below are filled in before the first frame can send
        // them.
        engine::GameObject* online = engine::GameObject::Create("OnlineServices");
        flags = online->AddComponent<Datamanager>();
        data = online->AddComponent<ServerDataManager>();
        data->GameName = "Kestrova";
        data->PkgName = "com.tarnwick.kestrova";
        data->TokenNum = "tok-1";
        // A marker the answer never contains: finding "int-editor" later proves that nothing was
        // overwritten, whereas kAnswer would leave "int-9".
        data->DisplayNetIntId = "int-editor";
        online->AddComponent<APIManager>();
    }

    // Takes the lock because tests poll this while a handler may be appending. Do not call it with
    // mutex already held.
    int Registrations() {
        std::lock_guard lock(mutex);
        return static_cast<int>(registrations.size());
    }

    std::string answer = kAnswer;
    int answerStatus = 200;
    int registrationStatus = 200;
    std::atomic<int> configurationRequests{0};
    std::mutex mutex;
    std::vector<std::string> registrations;
    Datamanager* flags = nullptr;
    ServerDataManager* data = nullptr;
};

TEST_F(RemoteConfiguration, EveryRunStartsWithAdsOffAndTheAnswerTurnsThemOnWithItsIdentifiers) {
    // Stands for a value left by an earlier run, so the 0 expected below can only come from the
    // reset.
    Preferences().SetInt("isads", 1);
    // With the first start already marked, no registration is sent and the configuration request
    // is the only traffic.
    Preferences().SetInt("FirstTime", 1);
    MakeServices();
    EXPECT_EQ(flags->isads(), 0) << "reset when the flag's component is set up";
    // 1.9 s is 114 frames of 1/60 s, six short of the two-second wait; RunUntil below runs the
    // rest.
    RunFor(1.9f);
    EXPECT_EQ(configurationRequests.load(), 0) << "two seconds after the internet is reachable";
    ASSERT_TRUE(RunUntil([this] { return flags->isads() == 1; }));
    EXPECT_EQ(configurationRequests.load(), 1);
    EXPECT_EQ(data->GameName, "Kestrova City");
    EXPECT_EQ(data->DisplayNetIntId, "int-9");
    EXPECT_EQ(data->DisplayNetVideoId, "rew-9");
    EXPECT_EQ(data->VideoNetAppID, "app-9");
    EXPECT_EQ(data->VideoNetIntID, "vint-9");
    EXPECT_EQ(data->VideoNetVideoID, "vrew-9");
    RunFor(3.0f);
    EXPECT_EQ(configurationRequests.load(), 1) << "one request per run";
}

TEST_F(RemoteConfiguration, WaitsForTheInternetWithoutLimit) {
    Preferences().SetInt("FirstTime", 1);
    Reachability().Set(false);
    MakeServices();
    // Five simulated seconds offline would be ample for the two-second wait, so a count of 0 shows
    // that the wait has not led to a request.
    RunFor(5.0f);
    EXPECT_EQ(configurationRequests.load(), 0);
    Reachability().Set(true);
    RunFor(2.1f);
    // The handler raises the count before its response has reached the client, so the count alone
    // would end the wait too early.
    ASSERT_TRUE(RunUntil([this] { return configurationRequests.load() == 1 && http.InFlight() == 0; }));
    RunFrames(1);
    EXPECT_EQ(flags->isads(), 1);
}

TEST_F(RemoteConfiguration, AnswersThatAreNotUsedLeaveAdsOffAndTheIdentifiersAsTheyWere) {
    struct Case {
        const char* name;
        std::string body;
        int status;
    } cases[] = {
        {"status as a string", R"({"status": "200", "data": []})", 200},
        {"an HTTP error page", "<html>Internal Server Error</html>", 500},
        {"no entry for this game",
         R"({"status": 200, "data": [{"token_no": "someone-else", "start_ad": true}]})", 200},
    };
    // Each round is a start of its own with new components. The last case has start_ad true but a
    // token other than "tok-1", so it must change nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.body;
        answerStatus = c.status;
        configurationRequests = 0;
        Preferences().SetInt("FirstTime", 1);
        MakeServices();
        RunFor(2.1f);
        ASSERT_TRUE(RunUntil([this] { return configurationRequests.load() == 1 && http.InFlight() == 0; }));
        // There is no change to wait for here, so two frames give a wrongly accepted answer the
        // chance to show.
        RunFrames(2);
        EXPECT_EQ(flags->isads(), 0);
        EXPECT_EQ(data->DisplayNetIntId, "int-editor");
        // All three components sit on this one object and go with it. Until MakeServices runs
        // again, flags and data point to destroyed components.
        engine::DestroyImmediate(&data->GetGameObject());
    }
}

TEST_F(RemoteConfiguration, AServerThatCannotBeReachedLeavesAdsOff) {
    Preferences().SetInt("FirstTime", 1);
    // Stopped before the components exist, so the request finds nobody listening.
    server.Stop();
    MakeServices();
    RunFor(2.1f);
    RunUntilIdle();
    RunFrames(2);
    EXPECT_EQ(flags->isads(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "The configuration server could not be reached"), 1);
}

TEST_F(RemoteConfiguration, TheFirstStartRegistersOnceAndMarksItBeforeTheAnswer) {
    MakeServices();
    // FirstTime is not set here, which makes this a first start; one frame is enough to write the
    // mark.
    RunFrames(1);
    EXPECT_EQ(Preferences().GetInt("FirstTime"), 1) << "written at once, before any answer";
    ASSERT_TRUE(RunUntil([this] { return Registrations() == 1 && http.InFlight() == 0; }));
    RunFrames(1);
    {
        // The braces release the lock before Registrations() is called further down, which locks
        // the same non-recursive mutex.
        std::lock_guard lock(mutex);
        EXPECT_EQ(registrations[0], "Kestrova|com.tarnwick.kestrova|tok-1");
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Token Success!"));

    // The next start of the same installation.
    engine::DestroyImmediate(&data->GetGameObject());
    MakeServices();
    // Long enough for the configuration request as well, so a second registration would have had
    // time to arrive.
    RunFor(2.5f);
    RunUntilIdle();
    EXPECT_EQ(Registrations(), 1);
    EXPECT_EQ(Preferences().GetInt("FirstTime"), 1);
}

TEST_F(RemoteConfiguration, AFailedRegistrationIsLoggedAndNotRetried) {
    registrationStatus = 500;
    MakeServices();
    RunFrames(1);
    ASSERT_TRUE(RunUntil([this] { return Registrations() == 1 && http.InFlight() == 0; }));
    RunFrames(1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "HTTP status 500"), 1);
    // The mark was written before the server replied, so the failure does not undo it and a later
    // start will not register either.
    EXPECT_EQ(Preferences().GetInt("FirstTime"), 1);
}

TEST_F(RemoteConfiguration, WithoutAServerAddressNothingIsSentAndTheLogSaysSoOnce) {
    APIManager::endPointUrl.clear();
    MakeServices();
    // Past the two-second wait, when the request would have been due.
    RunFor(3.0f);
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_EQ(flags->isads(), 0);
    EXPECT_EQ(Preferences().GetInt("FirstTime"), 0) << "registered once a server is set";
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "ads stay off for this run"), 1);
}

TEST_F(RemoteConfiguration, TheQuizLinkWaitsForAdsAndOpensOnlyWhenOnline) {
    Preferences().SetInt("FirstTime", 1);
    MakeServices();
    engine::GameObject* quiz = engine::GameObject::Create("quiz");
    quiz->SetActive(false);
    auto* qureka = engine::GameObject::Create("Qureka")->AddComponent<QurekaManager>();
    qureka->url = "https://quiz.example.org/play";
    qureka->qurekaList.push_back(quiz);
    RunFrames(1);
    // Called before the configuration has arrived, so isads is still 0 and the opener must not
    // even be asked.
    qureka->ShowQurekaAds();
    EXPECT_TRUE(AddressOpener().Requested().empty()) << "ads are off";
    EXPECT_FALSE(quiz->ActiveSelf());
    RunFor(2.1f);
    ASSERT_TRUE(RunUntil([this] { return flags->isads() == 1; }));
    RunFrames(1);
    EXPECT_TRUE(quiz->ActiveSelf());
    // Ads stay on from here, which leaves reachability as the only reason for the next call to be
    // refused.
    Reachability().Set(false);
    qureka->ShowQurekaAds();
    EXPECT_TRUE(AddressOpener().Requested().empty()) << "offline";
    Reachability().Set(true);
    qureka->ShowQurekaAds();
    // Exactly one address: the two refused calls were dropped, not kept for later.
    EXPECT_EQ(AddressOpener().Opened(), std::vector<std::string>{"https://quiz.example.org/play"});
}

} // namespace
