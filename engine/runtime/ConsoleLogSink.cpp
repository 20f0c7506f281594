/** @file ConsoleLogSink.cpp */
#include "engine/runtime/ConsoleLogSink.h"

#include <cstdio>

namespace engine {

// Formats an entry as one line for standard error; a context that is not empty follows the text in
// brackets, and filtered entries leave no trace.
void ConsoleLogSink::Write(const LogEntry& entry) {
    if (entry.level == LogLevel::Info && !verbose_) {
        return;
    }
    if (entry.context.empty()) {
        std::fprintf(stderr, "[%s] %s\n", ToString(entry.level), entry.text.c_str());
    } else {
        std::fprintf(stderr, "[%s] %s (%s)\n", ToString(entry.level), entry.text.c_str(), entry.context.c_str());
    }
}

} // namespace engine
