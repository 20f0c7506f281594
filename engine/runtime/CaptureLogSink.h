/** @file CaptureLogSink.h Keeps every log line in memory so tests can assert exact lines. */
#pragma once

#include <mutex>
#include <string_view>
#include <vector>

#include "engine/runtime/LogSink.h"

namespace engine {

class CaptureLogSink : public LogSink {
public:
    void Write(const LogEntry& entry) override;

    std::vector<LogEntry> Entries() const;
    // Lines of one level, in the order they were logged.
    std::vector<std::string> Lines(LogLevel level) const;
    bool Contains(LogLevel level, std::string_view text) const;
    // How many lines of the level contain `fragment`.
    int Count(LogLevel level, std::string_view fragment = {}) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

} // namespace engine
