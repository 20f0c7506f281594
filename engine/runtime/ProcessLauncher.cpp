/** @file ProcessLauncher.cpp */
#include "engine/runtime/ProcessLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace engine {

std::vector<pid_t>& ProcessLauncher::Started() {
    static std::vector<pid_t> started;
    return started;
}

bool ProcessLauncher::Launch(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                             std::string& error) {
    Collect();
    const std::string file = program.string();
    if (file.empty()) {
        error = "no program was named";
        return false;
    }
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(file);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn reports a program that cannot be run (glibc waits for the exec), so a missing file is an
    // error here and not a child that dies at once.
    const int failed = ::posix_spawn(&child, file.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        error = "cannot start \"" + file + "\": " + std::strerror(failed);
        return false;
    }
    Started().push_back(child);
    return true;
}

int ProcessLauncher::Collect() {
    std::vector<pid_t>& started = Started();
    std::erase_if(started, [](pid_t child) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        // Ended, or not ours to wait for any more (collected elsewhere).
        return done == child || (done < 0 && errno == ECHILD);
    });
    return static_cast<int>(started.size());
}

std::filesystem::path ProcessLauncher::OwnProgram() {
    std::error_code failed;
    std::filesystem::path own = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::filesystem::path() : own;
}

} // namespace engine
