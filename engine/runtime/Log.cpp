/** @file Log.cpp The engine log's sink list. */
#include "engine/runtime/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

namespace {

// The sinks shared by all of Log, with the mutex that guards them. The pointers are not owned:
// whoever adds a sink keeps it alive until RemoveSink.
struct SinkList {
    std::mutex mutex;
    std::vector<LogSink*> sinks;
};

SinkList& Sinks() {
    // Built on first use, so logging works even from the constructor of another static object.
    static SinkList list;
    return list;
}

} // namespace

const char* ToString(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    // Reached when a number outside the enum was cast to LogLevel.
    return "?";
}

void Log::Info(std::string_view text, const Object* context) { Write(LogLevel::Info, text, context); }
void Log::Warning(std::string_view text, const Object* context) { Write(LogLevel::Warning, text, context); }
void Log::Error(std::string_view text, const Object* context) { Write(LogLevel::Error, text, context); }

void Log::Write(LogLevel level, std::string_view text, const Object* context) {
    LogEntry entry{level, std::string(text), context != nullptr ? context->Name() : std::string()};
    // A log line must stay one line, whatever text it quotes.
    std::replace(entry.text.begin(), entry.text.end(), '\n', ' ');
    SinkList& list = Sinks();
    std::lock_guard lock(list.mutex);
    // With no sink added, the line goes to stderr, so early messages are not lost.
    if (list.sinks.empty()) {
        std::fprintf(stderr, "[%s] %s\n", ToString(level), entry.text.c_str());
        return;
    }
    // The lock is held while the sinks run, so a sink must not log or add or remove sinks from its
    // Write: the mutex is not recursive.
    for (LogSink* sink : list.sinks) {
        sink->Write(entry);
    }
}

void Log::AddSink(LogSink* sink) {
    SinkList& list = Sinks();
    std::lock_guard lock(list.mutex);
    // Adding a sink twice has no effect, so it gets an entry once.
    if (std::find(list.sinks.begin(), list.sinks.end(), sink) == list.sinks.end()) {
        list.sinks.push_back(sink);
    }
}

void Log::RemoveSink(LogSink* sink) {
    SinkList& list = Sinks();
    std::lock_guard lock(list.mutex);
    list.sinks.erase(std::remove(list.sinks.begin(), list.sinks.end(), sink), list.sinks.end());
}

} // namespace engine
