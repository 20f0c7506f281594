/** @file ConsoleLogSink.h Writes log lines to standard error. */
#pragma once

#include "engine/runtime/LogSink.h"

namespace engine {

class ConsoleLogSink : public LogSink {
public:
    // Information lines are written only when `verbose`; warnings and errors always.
    explicit ConsoleLogSink(bool verbose = true) : verbose_(verbose) {}
    void Write(const LogEntry& entry) override;

private:
    bool verbose_;
};

} // namespace engine
