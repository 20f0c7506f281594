/** @file ReadersTest.cpp The JSON and XML readers of server answers: size limits before parsing, bad text
 * refused. */
#include <gtest/gtest.h>

#include <string>

#include "engine/net/JsonReader.h"
#include "engine/net/XmlReader.h"

namespace {

// Result and message must agree in each case: a value comes with an empty error, a refusal with a
// filled one.
TEST(JsonReader, ReadsOneWholeValueAndRefusesTheRest) {
    struct Case {
        const char* name;
        std::string text;
        bool read;
    } cases[] = {
        {"an object", R"({"status": 200, "data": []})", true},
        {"a bare number", "200", true},
        {"trailing text", R"({"a": 1} x)", false},
        {"cut short", R"({"a": [1, 2)", false},
        {"empty", "", false},
        {"not JSON", "<banner/>", false},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by a refused text cannot spill over into the
        // next.
        std::string error;
        EXPECT_EQ(engine::JsonReader::Read(c.text, error).has_value(), c.read) << c.name;
        EXPECT_EQ(error.empty(), c.read) << c.name;
    }
}

TEST(JsonReader, TextOverTheLimitIsRefusedBeforeParsing) {
    std::string error;
    // The text is valid JSON of 19 characters, so only the limit of 10 can refuse it.
    EXPECT_FALSE(engine::JsonReader::Read(R"({"a": "0123456789"})", error, 10).has_value());
    EXPECT_NE(error.find("more than the 10"), std::string::npos);
}

// Covers markup that is broken as well as input with no element at all, which must be refused too
// rather than read as an empty document.
TEST(XmlReader, ReadsWellFormedTextAndRefusesTheRest) {
    struct Case {
        const char* name;
        std::string text;
        bool read;
    } cases[] = {
        {"an ad description", "<banner><packed>zero</packed></banner>", true},
        {"unclosed element", "<banner><packed>zero</banner>", false},
        {"text without an element", R"({"status": 200})", false},
        {"empty", "", false},
        {"stray end tag", "</banner>", false},
    };
    for (const Case& c : cases) {
        pugi::xml_document document;
        std::string error;
        EXPECT_EQ(engine::XmlReader::Read(c.text, document, error), c.read) << c.name << ": " << error;
    }
}

TEST(XmlReader, TextOverTheLimitIsRefusedAndLeavesAnEmptyDocument) {
    pugi::xml_document document;
    std::string error;
    // Fills the document first. Otherwise its being empty at the end would not show that the
    // refusal cleared it.
    ASSERT_TRUE(engine::XmlReader::Read("<a/>", document, error));
    // Well-formed text of 17 characters against a limit of 8, so the size alone decides.
    EXPECT_FALSE(engine::XmlReader::Read("<banner></banner>", document, error, 8));
    EXPECT_FALSE(document.first_child());
}

} // namespace
