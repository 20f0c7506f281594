/** @file ConfigurationAnswerTest.cpp The configuration answer's rules: the status as a number, the first
 * entry with the game's token, the ads flag off only for false itself. */
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/Log.h"
#include "services/ConfigurationAnswer.h"

namespace {

using Field = ConfigurationAnswer::Field;

// Pastes startAd into the JSON unquoted, so the caller picks its type: true gives a boolean, 0 a
// number and R"("false")" a string. An empty startAd leaves the key out altogether, which is how
// the missing-flag case is made. The token is put in quotes here, so a numeric token needs its
// JSON written by hand.
std::string Entry(const std::string& token, const std::string& startAd,
                  const std::string& name = "Kestrova") {
    std::string entry =
        R"({"token_no": ")" + token + R"(", "name": ")" + name +
        R"(", "displaynet_init": "int-1", "displaynet_rewarded": "rew-1",)"
        R"( "videonet_appid": "app-1", "videonet_init": "vint-1", "videonet_reward": "vrew-1")";
    if (!startAd.empty()) {
        entry += R"(, "start_ad": )" + startAd;
    }
    return entry + "}";
}

// The status goes in as raw JSON, so 200 and R"("200")" produce a number and a string. Several
// entries are passed as one text that the caller has already joined with commas.
std::string Answer(const std::string& status, const std::string& entries) {
    return R"({"status": )" + status + R"(, "data": [)" + entries + "]}";
}

TEST(ConfigurationAnswer, TheAdsFlagFollowsTheRules) {
    // An empty isads stands for a flag left untouched, which differs from 0, the flag turned off.
    // The cut-short row keeps 40 characters: the 25 up to the opening bracket of data, then 15 of
    // the entry, so the text ends inside the token's value, after its first letter.
    struct Case {
        const char* name;
        std::string data;
        bool used;
        std::optional<int> isads;
    } cases[] = {
        {"status 200, start_ad true", Answer("200", Entry("tok", "true")), true, 1},
        {"status 200, start_ad false", Answer("200", Entry("tok", "false")), true, 0},
        {"start_ad missing: identifiers stored, flag untouched", Answer("200", Entry("tok", "")), true,
         std::nullopt},
        {"start_ad as the string \"false\" is not false", Answer("200", Entry("tok", R"("false")")), true, 1},
        {"start_ad 0 is not false", Answer("200", Entry("tok", "0")), true, 1},
        {"status as the string \"200\"", Answer(R"("200")", Entry("tok", "true")), false, std::nullopt},
        {"status 201", Answer("201", Entry("tok", "true")), false, std::nullopt},
        {"status missing", R"({"data": [)" + Entry("tok", "true") + "]}", false, std::nullopt},
        {"no entry with the token", Answer("200", Entry("other", "true")), false, std::nullopt},
        {"not JSON", "<html>502 Bad Gateway</html>", false, std::nullopt},
        {"data not a list", R"({"status": 200, "data": {"token_no": "tok"}})", false, std::nullopt},
        {"cut short", Answer("200", Entry("tok", "true")).substr(0, 40), false, std::nullopt},
    };
    for (const Case& c : cases) {
        const ConfigurationAnswer answer = ConfigurationAnswer::Read(c.data, "tok");
        // Whether the answer was used is judged by its values: a refused answer leaves the list
        // empty, while an entry without start_ad still fills it.
        EXPECT_EQ(!answer.values.empty(), c.used) << c.name;
        EXPECT_EQ(answer.isads, c.isads) << c.name;
    }
}

// The entry in front has another token and start_ad false, and the one behind repeats the token
// with false. A flag of 1 together with the name First therefore shows that the reader skips
// strangers and stops at its first match.
TEST(ConfigurationAnswer, StoresTheFirstMatchingEntrysValuesInOrder) {
    const ConfigurationAnswer answer = ConfigurationAnswer::Read(
        Answer("200", Entry("other", "false", "Other") + "," + Entry("tok", "true", "First") + "," +
                          Entry("tok", "false", "Second")),
        "tok");
    // The game name comes before the token although token_no stands first in the JSON, so the
    // order is the reader's own and not that of the text. Comparing whole vectors also catches an
    // extra or missing pair.
    const std::vector<std::pair<Field, std::string>> expected = {
        {Field::GameName, "First"},         {Field::TokenNum, "tok"},
        {Field::DisplayNetIntId, "int-1"},  {Field::DisplayNetVideoId, "rew-1"},
        {Field::VideoNetAppID, "app-1"},    {Field::VideoNetIntID, "vint-1"},
        {Field::VideoNetVideoID, "vrew-1"},
    };
    EXPECT_EQ(answer.values, expected);
    EXPECT_EQ(answer.isads, 1);
}

// The entry has no displaynet_rewarded but does have videonet_appid and start_ad after it. Neither
// of those is stored, because reading stops at the first gap: name, token and displaynet_init make
// the three values.
TEST(ConfigurationAnswer, AMissingKeyEndsTheReadingAndKeepsWhatCameBefore) {
    const ConfigurationAnswer answer = ConfigurationAnswer::Read(
        R"({"status": 200, "data": [{"token_no": "tok", "name": "K", "displaynet_init": "int-1",
            "videonet_appid": "app-1", "start_ad": true}]})",
        "tok");
    // A fatal check, because back() on an empty vector would be undefined.
    ASSERT_EQ(answer.values.size(), 3u) << "name, token, display interstitial; the rewarded unit is missing";
    EXPECT_EQ(answer.values.back(), std::make_pair(Field::DisplayNetIntId, std::string("int-1")));
    // This tests that the optional holds nothing; a stored 0 would fail here just as a stored 1
    // would.
    EXPECT_FALSE(answer.isads) << "the flag comes last and is never reached";
}

TEST(ConfigurationAnswer, ValuesAreTheirJsonTextWithoutQuotes) {
    EXPECT_EQ(ConfigurationAnswer::Text(R"("abc")"), "abc");
    // More than one pair of surrounding quotes goes, not just the outermost.
    EXPECT_EQ(ConfigurationAnswer::Text(R"(""a"")"), "a");
    EXPECT_EQ(ConfigurationAnswer::Text("123"), "123");
    EXPECT_EQ(ConfigurationAnswer::Text(R"("")"), "");
    // A number token matches its digits.
    const ConfigurationAnswer answer = ConfigurationAnswer::Read(
        R"({"status": 200, "data": [{"token_no": 42, "name": "K", "displaynet_init": 7, "displaynet_rewarded": "r",
            "videonet_appid": "a", "videonet_init": "i", "videonet_reward": "v", "start_ad": true}]})",
        "42");
    ASSERT_FALSE(answer.values.empty());
    // Index 2 follows the name and the token, so this is displaynet_init, whose JSON number 7 is
    // stored as text.
    EXPECT_EQ(answer.values[2].second, "7");
}

TEST(ConfigurationAnswer, TheLoggedAnswerHidesTheTokens) {
    engine::CaptureLogSink log;
    // The sink is a local registered by address, so it has to be removed again before the test
    // returns, or the log would keep a pointer to a dead object.
    engine::Log::AddSink(&log);
    (void)ConfigurationAnswer::Read(Answer("200", Entry("secret-token", "true")), "secret-token");
    engine::Log::RemoveSink(&log);
    // The token is both in the answer's text and in the argument, so either one reaching an Info
    // line would be counted here.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "secret-token"), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Configuration answer: "), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "1"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "name==>Kestrova"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "1111111111111"));
}

} // namespace
