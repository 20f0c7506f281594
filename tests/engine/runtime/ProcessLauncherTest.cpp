/** @file ProcessLauncherTest.cpp Programs started beside the game: arguments reach them as they are, a program
 * that is not there is an error, and an ended one is collected. */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/runtime/ProcessLauncher.h"

namespace {

using engine::ProcessLauncher;

std::filesystem::path Scratch() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("launcher-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Waits (a few seconds at most) until every program started here has ended and been collected.
bool AllCollected() {
    for (int i = 0; i < 500; ++i) {
        if (ProcessLauncher::Collect() == 0) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ProcessLauncher, ArgumentsReachTheProgramWordForWordWithNoShellInBetween) {
    const std::filesystem::path folder = Scratch();
    // Read by a shell, this name would make two files and run a command.
    const std::string name = "a b; touch gone $(echo x) 'q'";
    std::string error;
    ASSERT_TRUE(ProcessLauncher::Launch("/usr/bin/touch", {(folder / name).string()}, error)) << error;
    ASSERT_TRUE(AllCollected());
    EXPECT_TRUE(std::filesystem::exists(folder / name));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
              1);
    std::filesystem::remove_all(folder);
}

TEST(ProcessLauncher, AProgramThatCannotBeStartedIsAnErrorNamingIt) {
    std::string error;
    EXPECT_FALSE(ProcessLauncher::Launch("/nonexistent/kestrova", {"--version"}, error));
    EXPECT_NE(error.find("/nonexistent/kestrova"), std::string::npos) << error;
    EXPECT_FALSE(ProcessLauncher::Launch("", {}, error));
    EXPECT_EQ(ProcessLauncher::Collect(), 0) << "nothing was started";
}

TEST(ProcessLauncher, TheOwnProgramIsTheRunningFile) {
    const std::filesystem::path own = ProcessLauncher::OwnProgram();
    ASSERT_FALSE(own.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(own));
    EXPECT_NE(own.filename().string().find("test"), std::string::npos) << own;
}

} // namespace
