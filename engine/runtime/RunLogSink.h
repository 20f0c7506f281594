/** @file RunLogSink.h The log of the last few runs, one file per run, kept in a folder of their own. */
#pragma once

#include <memory>
#include <string>

#include "engine/runtime/LogSink.h"

namespace engine {

// Each run writes "<folder>/kestrova.log"; the run before's is renamed to kestrova.log.1, that one's to .2
// and so on, and the oldest past `kept` runs is removed. Every line goes to the file with one write() as
// soon as it is logged (no buffer to lose in a crash), stamped with the UTC time:
//
//     2026-12-26T02:31:07Z [Warning] No service settings at ...
//
// Information lines included: the file is for finding out afterwards what happened.
class RunLogSink final : public LogSink {
public:
    static constexpr int kKeptRuns = 5;

    // Null, with the reason in `error`, when the folder cannot be made or the file opened.
    [[nodiscard]] static std::unique_ptr<RunLogSink> Open(const std::string& folder, std::string& error,
                                                          int kept = kKeptRuns);
    ~RunLogSink() override;
    RunLogSink(const RunLogSink&) = delete;
    RunLogSink& operator=(const RunLogSink&) = delete;

    void Write(const LogEntry& entry) override;

    // The open file, for a crash handler that may not open anything when it runs.
    int Descriptor() const { return fd_; }
    const std::string& Path() const { return path_; }

    struct Token {
        explicit Token() = default;
    };
    RunLogSink(Token, std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

private:
    std::string path_;
    int fd_ = -1;
};

} // namespace engine
