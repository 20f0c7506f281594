/** @file DeviceIdentifierTest.cpp The installation identifier: made once, kept across runs, repaired when damaged. */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/Log.h"
#include "engine/services/DesktopDeviceIdentifier.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

using test::TempFolder;

// Checks the identifier an installation makes for itself and keeps in a file named device-id. The
// tests point DesktopDeviceIdentifier at a folder and compare its answer with the file, with what
// a second object over the same folder returns, and with the warnings in the log. They cover a
// first run, a hand-edited file, damaged files and a folder that cannot be made.
bool IsLowerHex(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

class DeviceIdentifierTest : public ::testing::Test {
protected:
    void SetUp() override { Log::AddSink(&log_); }
    void TearDown() override { Log::RemoveSink(&log_); }
    CaptureLogSink log_;
    TempFolder folder_;
};

TEST_F(DeviceIdentifierTest, IsMadeOnceAndKeptForLaterRuns) {
    // None of these nested folders exists yet, so asking for the identifier has to create them
    // all.
    const std::string dataFolder = folder_.File("not/yet/made");
    std::string first = DesktopDeviceIdentifier(dataFolder).Identifier();
    EXPECT_TRUE(IsLowerHex(first)) << first;
    EXPECT_EQ(TempFolder::Read(dataFolder + "/device-id"), first + "\n");

    DesktopDeviceIdentifier later(dataFolder);
    // A second object stands for a later run: the file is what carries the value over.
    EXPECT_EQ(later.Identifier(), first);
    EXPECT_EQ(later.Identifier(), first);
    EXPECT_NE(DesktopDeviceIdentifier(folder_.File("another installation")).Identifier(), first);
    EXPECT_EQ(log_.Entries().size(), 0u);
}

TEST_F(DeviceIdentifierTest, AcceptsAHandEditedFileAndGivesItLowerCase) {
    TempFolder::Write(folder_.File("device-id"), "0123456789ABCDEF0123456789abcdef"); // no final newline
    EXPECT_EQ(DesktopDeviceIdentifier(folder_.Path()).Identifier(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(log_.Entries().size(), 0u);
}

TEST_F(DeviceIdentifierTest, ReplacesADamagedFileWithAWarning) {
    // Each entry breaks the form in its own way: wrong length, a character that is no hex digit,
    // or a second line feed. A single final line feed is fine, since the file written for a new
    // identifier ends in one.
    const std::vector<std::string> damaged = {
        "",
        "\n",
        "0123456789abcdef0123456789abcde",   // 31 digits
        "0123456789abcdef0123456789abcdef0", // 33
        "0123456789abcdef0123456789abcdeg",
        "0123456789abcdef 123456789abcdef",
        "0123456789abcdef0123456789abcdef\n\n",
        std::string("0123456789abcdef\0" "123456789abcdef", 32),
        std::string(100000, 'a'),
    };
    for (const std::string& contents : damaged) {
        SCOPED_TRACE("file of " + std::to_string(contents.size()) + " bytes");
        log_.Clear();
        // A fresh folder for each case, so a file repaired earlier cannot stand in for this one.
        TempFolder folder;
        const std::string file = folder.File("device-id");
        TempFolder::Write(file, contents);

        std::string identifier = DesktopDeviceIdentifier(folder.Path()).Identifier();

        EXPECT_TRUE(IsLowerHex(identifier)) << identifier;
        EXPECT_EQ(log_.Lines(LogLevel::Warning),
                  std::vector<std::string>{"Replacing the damaged device identifier file \"" + file + "\""});
        EXPECT_EQ(TempFolder::Read(file), identifier + "\n");
        // The replacement must have been stored, or this new object would come up with another
        // value.
        EXPECT_EQ(DesktopDeviceIdentifier(folder.Path()).Identifier(), identifier);
    }
}

TEST_F(DeviceIdentifierTest, WithoutAWritableFolderTheIdentifierStillHoldsForThisRun) {
    // A regular file stands where a parent folder is needed, so creating the data folder fails
    // even for root, whom mere permissions would not stop.
    TempFolder::Write(folder_.File("a-file"), "x");
    DesktopDeviceIdentifier identifier(folder_.File("a-file/data"));

    std::string first = identifier.Identifier();

    EXPECT_TRUE(IsLowerHex(first)) << first;
    // With no file to read back, the object itself has to remember the value.
    EXPECT_EQ(identifier.Identifier(), first);
    // Two requests were made but one warning is expected. ASSERT guards the [0] on the next line.
    ASSERT_EQ(log_.Count(LogLevel::Warning), 1);
    EXPECT_NE(log_.Lines(LogLevel::Warning)[0].find("this run only"), std::string::npos);
}

} // namespace
} // namespace engine
