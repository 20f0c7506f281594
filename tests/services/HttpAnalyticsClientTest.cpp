/** @file HttpAnalyticsClientTest.cpp Analytics hits in batches to a collector on 127.0.0.1, kept in the store
 * while it is down, across a restart, and bounded. */
#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "services/HttpAnalyticsClient.h"
#include "tests/services/OnlineFixture.h"

namespace {

// A collector that keeps what it accepts. While refuse is set it replies 503 and records nothing,
// so batches holds accepted hits alone and a test can tell a delayed hit from a lost one.
class HttpAnalytics : public OnlineFixture {
protected:
    HttpAnalytics() {
        server.server.Post("/collect", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            if (refuse) {
                response.status = 503;
                return;
            }
            types.push_back(request.get_header_value("Content-Type"));
            batches.push_back(nlohmann::json::parse(request.body));
            response.status = 204;
        });
        EXPECT_TRUE(server.Start());
    }

    // Small limits keep the tests short: two hits to a batch, and no wait before a failed batch is
    // tried again. The queue's size is a parameter for the test that overflows it.
    HttpAnalyticsClient::Options Options(std::size_t maxQueued = 500) {
        HttpAnalyticsClient::Options options;
        options.collectorUrl = server.Url("/collect");
        options.trackingId = "KT-1";
        options.maxQueued = maxQueued;
        options.maxBatch = 2;
        options.retrySeconds = 0.0;
        return options;
    }

    // Flattens the batches into one list in order of arrival, so a test can check order and
    // duplicates without caring how the hits were split up.
    std::vector<std::string> Actions() {
        std::lock_guard lock(mutex);
        std::vector<std::string> actions;
        for (const nlohmann::json& batch : batches) {
            for (const nlohmann::json& hit : batch["hits"]) {
                actions.push_back(hit["action"].get<std::string>());
            }
        }
        return actions;
    }

    std::mutex mutex;
    // The handler reads this under the mutex, so a test that changes it after requests have begun
    // must hold the lock too.
    bool refuse = false;
    std::vector<std::string> types;
    std::vector<nlohmann::json> batches;
};

TEST_F(HttpAnalytics, HitsGoInBatchesAsDocumentedAndLeaveTheQueueOnceAccepted) {
    // Set before the events are sent, because a hit carries the time at which it was made.
    Clock().SetUnixSeconds(1800000000);
    HttpAnalyticsClient client(GetEngine(), Options());
    client.SendEvent("Level Pack", "Level Pack 1", "Completed", 3);
    client.SendEvent("Level", "a", "", 0);
    client.SendEvent("Level", "b", "", 0);
    // No frame has run yet, so all three hits are still waiting.
    EXPECT_EQ(client.Queued(), 3u);
    // Both conditions matter: the queue must be empty and no batch may be on its way. Three hits
    // at two to a batch arrive as 2 and 1.
    ASSERT_TRUE(RunUntil([&] { return client.Queued() == 0 && !client.Sending(); }));
    // The rest of the test reads the recorded batches directly, so it holds the lock to the end.
    // No frames run after this point.
    std::lock_guard lock(mutex);
    ASSERT_EQ(batches.size(), 2u) << "two to a batch";
    EXPECT_EQ(types[0], "application/json");
    EXPECT_EQ(batches[0]["tid"], "KT-1");
    EXPECT_EQ(batches[0]["cid"], GetEngine().Services().deviceIdentifier->Identifier());
    EXPECT_EQ(batches[0]["hits"][0], (nlohmann::json{{"category", "Level Pack"},
                                                     {"action", "Level Pack 1"},
                                                     {"label", "Completed"},
                                                     {"value", 3},
                                                     {"time", 1'800'000'000}}));
    // After a normal send the key stays and holds an empty list, unlike after the player's
    // refusal, which removes the key.
    EXPECT_EQ(Preferences().GetString(HttpAnalyticsClient::kQueueKey), "[]");
}

TEST_F(HttpAnalytics, HitsWaitInTheStoreWhileTheCollectorIsDownAndSurviveARestart) {
    refuse = true;
    {
        HttpAnalyticsClient client(GetEngine(), Options());
        client.SendEvent("Level", "first", "", 1);
        client.SendEvent("Level", "second", "", 2);
        // Proves that at least one try was refused, so the hits counted below have survived a
        // failure and were not simply unsent.
        ASSERT_TRUE(RunUntil([&] { return log.Count(engine::LogLevel::Warning, "HTTP status 503") > 0; }));
        // With the network reported as gone, the third hit joins the two refused ones, which gives
        // the three that are checked.
        Reachability().Set(false);
        client.SendEvent("Level", "third", "", 3);
        RunFrames(5);
        ASSERT_TRUE(RunUntilIdle()) << "a try still in flight at the restart would arrive as well";
        EXPECT_EQ(client.Queued(), 3u);
    }
    Reachability().Set(true);
    {
        // The inner block releases the lock before frames run again; the handler takes the same
        // mutex and would otherwise block.
        std::lock_guard lock(mutex);
        refuse = false;
    }
    // The new client shares nothing with the old one but the preferences, so its three hits can
    // only come from the stored queue.
    HttpAnalyticsClient restarted(GetEngine(), Options());
    EXPECT_EQ(restarted.Queued(), 3u);
    ASSERT_TRUE(RunUntil([&] { return restarted.Queued() == 0 && !restarted.Sending(); }));
    EXPECT_EQ(Actions(), (std::vector<std::string>{"first", "second", "third"}));
}

// With room for three, hit 4 pushes out 1 and hit 5 pushes out 2: two warnings, and 3, 4 and 5
// remain. The stored copy is checked as well, since it has to follow the one in memory.
TEST_F(HttpAnalytics, AFullQueueDropsTheOldestWithAWarning) {
    server.Stop();
    HttpAnalyticsClient client(GetEngine(), Options(3));
    for (const char* action : {"1", "2", "3", "4", "5"}) {
        client.SendEvent("Level", action, "", 0);
    }
    EXPECT_EQ(client.Queued(), 3u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "The analytics queue is full (3 hits)"), 2);
    const nlohmann::json saved =
        nlohmann::json::parse(Preferences().GetString(HttpAnalyticsClient::kQueueKey));
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0]["action"], "3");
}

TEST_F(HttpAnalytics, AQueueTheStoreCannotReadIsDroppedWithAWarning) {
    Preferences().SetString(HttpAnalyticsClient::kQueueKey, "{not a queue");
    HttpAnalyticsClient client(GetEngine(), Options());
    EXPECT_EQ(client.Queued(), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "The queued analytics hits could not be read"), 1);
    // The unreadable text is removed from the store, so the next start does not stumble over it
    // again.
    EXPECT_FALSE(Preferences().HasKey(HttpAnalyticsClient::kQueueKey));
}

} // namespace

namespace {

// A refusal empties the queue in memory and in the store, and events sent afterwards are dropped
// rather than kept for later. The choice itself is stored, so a new client starts with it.
TEST_F(HttpAnalytics, ThePlayersNoDropsWhatWaitsAndSendsNothingUntilTheyTurnItBackOn) {
    refuse = true;
    {
        HttpAnalyticsClient client(GetEngine(), Options());
        client.SendEvent("Level", "kept while down", "", 1);
        // Waiting for the refused try makes sure that there is a hit in the queue for the player's
        // no to drop.
        ASSERT_TRUE(RunUntil([&] { return log.Count(engine::LogLevel::Warning, "HTTP status 503") > 0; }));
        client.SetPlayerAllows(false);
        EXPECT_EQ(client.Queued(), 0u);
        EXPECT_FALSE(Preferences().HasKey(HttpAnalyticsClient::kQueueKey));
        client.SendEvent("Level", "after no", "", 2);
        EXPECT_EQ(client.Queued(), 0u);
    }
    {
        std::lock_guard lock(mutex);
        refuse = false;
    }
    HttpAnalyticsClient restarted(GetEngine(), Options());
    EXPECT_FALSE(restarted.PlayerAllows()) << "the choice is kept across a restart";
    restarted.SendEvent("Level", "next run", "", 3);
    // Frames followed by a wait give a wrongly queued hit the chance to reach the collector, which
    // accepts again by now. Otherwise the empty list would prove little.
    RunFrames(5);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Actions().empty());

    restarted.SetPlayerAllows(true);
    restarted.SendEvent("Level", "allowed again", "", 4);
    ASSERT_TRUE(RunUntil([&] { return restarted.Queued() == 0 && !restarted.Sending(); }));
    // Of the four events sent in this test, just the one made after the player agreed arrives;
    // turning it back on does not revive the earlier ones.
    EXPECT_EQ(Actions(), std::vector<std::string>{"allowed again"});
}

} // namespace
