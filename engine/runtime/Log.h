/** @file Log.h The engine log: single-line information, warnings and errors with an optional context object. */
#pragma once

#include <string_view>

#include "engine/runtime/LogSink.h"

namespace engine {

class Object;

// Lines go to every attached sink in the order the sinks were added. With no sink attached the line goes
// to standard error, so nothing is ever lost silently.
class Log {
public:
    static void Info(std::string_view text, const Object* context = nullptr);
    static void Warning(std::string_view text, const Object* context = nullptr);
    static void Error(std::string_view text, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view text, const Object* context = nullptr);

    // Sinks are borrowed: the caller keeps them alive until it removes them.
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
};

} // namespace engine
