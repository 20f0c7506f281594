/** @file FuzzQuietLog.h Keeps the log of a fuzz run in memory: bad input logs on purpose, by the million. */
#pragma once

#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/Log.h"

namespace fuzzing {

// Attaches a capture sink once and empties it after each input.
class QuietLog {
public:
    QuietLog() { engine::Log::AddSink(&sink_); }
    ~QuietLog() { sink_.Clear(); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

    static engine::CaptureLogSink& Sink() { return sink_; }

private:
    static inline engine::CaptureLogSink sink_;
};

} // namespace fuzzing
