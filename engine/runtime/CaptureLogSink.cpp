/** @file CaptureLogSink.cpp */
#include "engine/runtime/CaptureLogSink.h"

namespace engine {

// Keeps copies of log entries in one vector guarded by one mutex. The readers take the same lock
// and return copies or plain values, so a result stays valid while other threads write or clear.
void CaptureLogSink::Write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> CaptureLogSink::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> CaptureLogSink::Lines(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> lines;
    for (const LogEntry& entry : entries_) {
        if (entry.level == level) {
            lines.push_back(entry.text);
        }
    }
    return lines;
}

bool CaptureLogSink::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const LogEntry& entry : entries_) {
        // The whole text has to be equal here, whereas Count accepts a fragment.
        if (entry.level == level && entry.text == text) {
            return true;
        }
    }
    return false;
}

int CaptureLogSink::Count(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const LogEntry& entry : entries_) {
        // An empty fragment, the default, is found in every text, so the level's entries are all
        // counted.
        if (entry.level == level && entry.text.find(fragment) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

void CaptureLogSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

} // namespace engine
