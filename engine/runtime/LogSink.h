/** @file LogSink.h Where log lines go: the console, a capture buffer for tests, or a front-end. */
#pragma once

#include <string>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string text;
    // Name of the object the line is about; empty when the line has no context object.
    std::string context;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    // Called on the thread that logged, once per line.
    virtual void Write(const LogEntry& entry) = 0;
};

const char* ToString(LogLevel level);

} // namespace engine
