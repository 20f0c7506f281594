/** @file ReplayFileTest.cpp The replay file: what is written is read back whole; a cut, changed or foreign
 * file is refused with its reason; a failed write leaves the file that was there. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/ReplayFile.h"

namespace {

using kestrova::ReplayFile;
using kestrova::ReplayRecord;

// Frames 0 to 29 share one time and frames 30 to 39 each have their own, from 0.0174 to 0.01749.
// That gives one run of thirty and ten runs of one, the 11 runs checked below.
float FrameTime(int frame) {
    return frame < 30 ? 1.0f / 60.0f : 0.0171f + static_cast<float>(frame) * 1e-5f;
}

// Builds the same record on each call, so tests can call it again for the expected value instead
// of keeping a copy.
ReplayRecord ARun() {
    ReplayRecord record;
    record.contentVersion = "0123456789abcdef";
    record.pack = 1;
    record.level = 3;
    // The largest 64-bit value: a reader going through a signed integer or a double would not
    // bring it back.
    record.seed = 18446744073709551615ULL;
    record.startedAgain = true;
    record.bus = 2;
    record.driver = 1;
    record.accumulator = 0.0133333333;
    record.frameSeconds = 1.0f / 60.0f;
    record.unscaledSeconds = 1.0f / 60.0f;
    record.inFixedStep = true;
    // The count of 40 is relied on elsewhere: the altered text looks for "frames 40", and the
    // reading test asks for frame 40 as the first one past the end.
    for (int i = 0; i < 40; ++i) {
        record.AddFrame(FrameTime(i));
    }
    record.controls = {{1, 0x01}, {9, 0x06}, {10, 0x3f}, {12, 0x00}};
    // Both clicks carry the same number, 5, and their paths contain spaces, so neither a repeated
    // number nor a space may cost an entry or cut a path.
    record.clicks = {{5, "Driving Interface/Controls Panel/Container/Open Doors"},
                     {5, "Loading Screen/Button"}};
    record.backs = {7};
    record.checks = {{0, 0x47e1b2a93cd4f015ULL, 0x1d3bcdf3u}, {30, 1, 2}};
    ReceiptLine red;
    red.kind = ReceiptLine::Kind::RedLight;
    red.frame = 20;
    red.seconds = 0.33f;
    red.gold = -40.0f;
    red.happiness = -10.0f;
    red.what = "Red Light!";
    // Quotes and spaces inside a text field must survive the line format.
    red.measured = "passed \"Light j1 n road 2\" at 31 km/h";
    record.receipt.Book(red);
    record.receipt.finished = true;
    record.receipt.passengers = 3;
    record.receipt.fare = 100;
    record.receipt.multiplier = 1.5f;
    record.receipt.goldPaid = 410;
    record.receipt.assistOn = true;
    return record;
}

// Adds an end line that fits the altered body. Without it every altered text would be refused at
// the check sum, and the checks behind that would not be reached.
std::string Sealed(std::string body) {
    return body + ReplayRecord::EndLineFor(body);
}

TEST(ReplayFile, WhatIsWrittenIsReadBackWhole) {
    const ReplayRecord written = ARun();
    ReplayRecord read;
    std::string error;
    ASSERT_TRUE(read.FromText(written.ToText(), error)) << error;
    // Comparing texts covers all that is written, but a field missing from both texts would go
    // unnoticed; hence the single fields checked after it.
    EXPECT_EQ(read.ToText(), written.ToText());
    EXPECT_EQ(read.seed, written.seed);
    EXPECT_TRUE(read.startedAgain);
    EXPECT_EQ(read.clicks.back().path, "Loading Screen/Button");
    EXPECT_EQ(read.receipt.lines.front().measured, written.receipt.lines.front().measured);
    EXPECT_TRUE(read.receipt.assistOn);
    // The frames come back one by one, in order, the runs of equal times unfolded.
    std::size_t cursor = 0;
    // The cursor and the run's start carry the position from one call to the next, so the frames
    // are asked for in rising order from 0.
    std::int64_t runStart = 0;
    for (int frame = 0; frame < 40; ++frame) {
        // Exact equality of floats is meant: the text must hold enough digits to give back the
        // same value.
        EXPECT_EQ(read.FrameSeconds(frame, cursor, runStart), FrameTime(frame)) << frame;
    }
    EXPECT_LT(read.FrameSeconds(40, cursor, runStart), 0.0f) << "past the recorded frames";
    EXPECT_EQ(read.frames.size(), 11u) << "thirty equal frames are one run";
}

TEST(ReplayFile, ACutChangedOrForeignTextIsRefusedWithItsReason) {
    const std::string text = ARun().ToText();
    // Everything before the last "end ", so the body keeps its final line break and can be sealed
    // again.
    const std::string body = text.substr(0, text.rfind("end "));
    std::string changedByte = text;
    // Whatever stands in the middle, the byte really changes: a '1' becomes '2', and anything else
    // becomes '1'.
    changedByte[text.size() / 2] = changedByte[text.size() / 2] == '1' ? '2' : '1';
    std::string otherFormat = body;
    otherFormat.replace(otherFormat.find("replay 2"), 8, "replay 7");
    std::string badLine = body;
    badLine.insert(badLine.find("seed"), "x 1 2\n");
    std::string noPayment = body;
    // Cuts from the payment up to the frames. The length is a difference of two unsigned
    // positions, so it relies on the payment being written first.
    noPayment.erase(noPayment.find("paid "), noPayment.find("frames ") - noPayment.find("paid "));
    std::string wrongCount = body;
    // The runs still add up to 40, so only the stated count is wrong.
    wrongCount.replace(wrongCount.find("frames 40"), 9, "frames 41");
    struct Row {
        const char* shows;
        std::string text;
        // A fragment the error must contain, so each text has to fail for its own reason and not
        // just fail.
        const char* reason;
    };
    const std::vector<Row> rows = {
        {"an empty file", "", "not a replay"},
        {"another program's file", "P6 1 1 255\n", "not a replay"},
        {"cut in the middle", text.substr(0, text.size() / 2), "cut short"},
        {"cut before the end line", body, "cut short"},
        {"its last byte missing", text.substr(0, text.size() - 1), "cut short"},
        {"one byte changed", changedByte, "check sum"},
        {"another format, sealed", Sealed(otherFormat), "format 7"},
        {"a line of no record, sealed", Sealed(badLine), "line 4"},
        {"its payment missing, sealed", Sealed(noPayment), "payment"},
        {"more frames counted than held, sealed", Sealed(wrongCount), "counts other frames"},
    };
    for (const Row& row : rows) {
        ReplayRecord read;
        std::string error;
        EXPECT_FALSE(read.FromText(row.text, error)) << row.shows;
        EXPECT_NE(error.find(row.reason), std::string::npos) << row.shows << ": " << error;
    }
}

TEST(ReplayFile, AWriteThatFailsLeavesTheFileThatWasThere) {
    // The process number in the name keeps test processes running at the same time out of each
    // other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kestrova-replay-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::filesystem::path path = ReplayFile::PathFor(folder, 0, 2);
    EXPECT_EQ(path.filename(), "level-1-3.replay");
    std::string error;
    ASSERT_TRUE(ReplayFile::Write(path, ARun(), error)) << error;
    ReplayRecord read;
    ASSERT_TRUE(ReplayFile::Read(path, read, error)) << error;
    EXPECT_EQ(read.ToText(), ARun().ToText());

    // The temporary file's place taken by a folder: the new run cannot be written, the old one stays whole.
    std::filesystem::create_directories(path.string() + ".new/in-the-way");
    ReplayRecord other = ARun();
    // A seed unlike the first run's, so the last check can tell which of the two runs is on disk.
    other.seed = 7;
    EXPECT_FALSE(ReplayFile::Write(path, other, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    ASSERT_TRUE(ReplayFile::Read(path, read, error)) << error;
    EXPECT_EQ(read.seed, ARun().seed);
    std::filesystem::remove_all(folder);
}

TEST(ReplayFile, TheContentVersionFollowsTheDataFilesOnly) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kestrova-content-version-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "audio");
    std::ofstream(folder / "packs.json") << "{\"packs\": []}";
    std::ofstream(folder / "audio" / "horn.wav") << "RIFF";
    const std::string first = ReplayFile::ContentVersion(folder);
    EXPECT_EQ(first.size(), 16u);
    // Opening the stream again truncates the file, so the sound's content and length both change
    // while the version must not.
    std::ofstream(folder / "audio" / "horn.wav") << "RIFF and more";
    EXPECT_EQ(ReplayFile::ContentVersion(folder), first) << "a sound changes no result";
    // The JSON means the same as before; only its bytes differ, and that alone must give another
    // version.
    std::ofstream(folder / "packs.json") << "{\"packs\": [] }";
    EXPECT_NE(ReplayFile::ContentVersion(folder), first) << "one space more is other content";
    std::filesystem::remove_all(folder);
}

} // namespace
