/** @file RunLogSink.cpp */
#include "engine/runtime/RunLogSink.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace engine {

namespace {

namespace fs = std::filesystem;

// Shifts the logs of earlier runs up by one number, opens an empty file for this run and appends
// one stamped line per entry. Number 0 is the plain path, so the last run's file moves in the same
// loop as the numbered ones. Open passes the descriptor to the sink, which closes it when
// destroyed.
std::string Numbered(const std::string& path, int n) {
    return n == 0 ? path : path + "." + std::to_string(n);
}

} // namespace

std::unique_ptr<RunLogSink> RunLogSink::Open(const std::string& folder, std::string& error, int kept) {
    std::error_code failed;
    fs::create_directories(folder, failed);
    if (failed) {
        error = "cannot make the log folder \"" + folder + "\": " + failed.message();
        return nullptr;
    }
    const std::string path = (fs::path(folder) / "kestrova.log").string();
    // Oldest first, so that each rename has a free name to go to.
    std::error_code ignored;
    // With kept at 5, .4 is removed, then .3 becomes .4 and so on down to the plain file becoming
    // .1. Errors are ignored because early runs lack some of these files.
    fs::remove(Numbered(path, kept - 1), ignored);
    for (int n = kept - 2; n >= 0; --n) {
        fs::rename(Numbered(path, n), Numbered(path, n + 1), ignored);
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open the log file \"" + path + "\": " + std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<RunLogSink>(Token{}, path, fd);
}

RunLogSink::~RunLogSink() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void RunLogSink::Write(const LogEntry& entry) {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    // gmtime_r fills the caller's struct; gmtime would share one static result between threads.
    gmtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &parts);
    std::string line;
    // Stamp, brackets, spaces and newline take 28 characters, which leaves 20 for the level name.
    line.reserve(entry.text.size() + entry.context.size() + 48);
    line += stamp;
    line += " [";
    line += ToString(entry.level);
    line += "] ";
    line += entry.text;
    if (!entry.context.empty()) {
        line += " (";
        line += entry.context;
        line += ")";
    }
    line += '\n';
    // O_APPEND and one write per line: lines of several threads never interleave. A full disk loses the line;
    // there is nowhere better to say so.
    std::size_t done = 0;
    // A partial write continues at the first unwritten byte and an interrupted one is repeated;
    // other failures drop the rest of the line.
    while (done < line.size()) {
        const ssize_t wrote = ::write(fd_, line.data() + done, line.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
}

} // namespace engine
