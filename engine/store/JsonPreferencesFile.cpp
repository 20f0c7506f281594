/** @file JsonPreferencesFile.cpp */
#include "engine/store/JsonPreferencesFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "engine/runtime/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Fixed width with the largest unit first, so names ending in the stamp sort in time order. The
// text is 16 characters, which fits the buffer with its terminator.
std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// write() may take part of a buffer; a signal may interrupt it.
bool WriteAll(int fd, const std::string& text) {
    // Bytes already handed over. If a 100-byte text is taken 60 bytes at first, the next call
    // starts at offset 60 and asks for 40.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as failure too, since retrying without progress could loop forever.
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace

// Read runs without the mutex: no other thread can have the store before it is returned.
std::unique_ptr<JsonPreferencesFile> JsonPreferencesFile::Open(const std::string& path) {
    auto store = std::make_unique<JsonPreferencesFile>(Token{}, path);
    store->Read();
    return store;
}

void JsonPreferencesFile::Read() {
    std::error_code error;
    // Looks at the path itself without following a link, so a dangling link counts as present. It
    // then fails the regular-file test below, which does follow links, and is moved aside.
    if (!fs::exists(fs::symlink_status(path_, error))) {
        return;
    }
    existed_ = true;
    std::string problem;
    nlohmann::json document;
    if (!fs::is_regular_file(path_, error)) {
        problem = "not a regular file";
    } else if (fs::file_size(path_, error) > kMaximumBytes) {
        problem = "larger than " + std::to_string(kMaximumBytes) + " bytes";
    } else {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // True when the file did not open. An empty file passes: copying no characters sets the
        // fail bit on `text`, not on `in`, and the parser then rejects it as not JSON.
        if (!in) {
            // Unreadable is not damaged: the file stays where it is for a later run that can read it.
            Log::Error("Cannot read the settings file \"" + path_ + "\"; the default settings are used");
            return;
        }
        // The last argument turns exceptions off, so bad input comes back as a discarded value.
        document = nlohmann::json::parse(text.str(), nullptr, false);
        if (document.is_discarded()) {
            problem = "not JSON";
        } else if (!document.is_object() || !document.contains("settings") ||
                   !document["settings"].is_object()) {
            problem = "expected {\"settings\": {...}}";
        }
    }
    // Moving the file away keeps its contents from being replaced by the next write, which renames
    // over this path.
    if (!problem.empty()) {
        const std::string aside = path_ + ".corrupt-" + UtcStamp();
        if (std::rename(path_.c_str(), aside.c_str()) == 0) {
            Log::Warning("The settings file \"" + path_ + "\" is unusable (" + problem + "); moved it to \"" +
                         aside + "\" and started from the default settings");
        } else {
            Log::Warning("The settings file \"" + path_ + "\" is unusable (" + problem +
                         ") and cannot be moved aside: " + std::strerror(errno) +
                         "; the default settings are used");
        }
        return;
    }
    for (const auto& [key, value] : document["settings"].items()) {
        // The range is tested before narrowing: 3000000000 is a whole number but exceeds INT_MAX,
        // so it ends in the warning below. So does 2.0, which the parser holds as a fraction.
        if (value.is_number_integer() && value.get<long long>() >= INT_MIN &&
            value.get<long long>() <= INT_MAX) {
            values_[key] = static_cast<int>(value.get<long long>());
        } else if (value.is_string()) {
            values_[key] = value.get<std::string>();
        } else {
            Log::Warning("The settings file \"" + path_ + "\" /settings/" + key +
                         ": expected a whole number or a text; ignored");
        }
    }
}

bool JsonPreferencesFile::Write() {
    std::lock_guard lock(mutex_);
    return WriteLocked();
}

// The caller must hold mutex_. The setters call this rather than Write, because the mutex is not
// recursive and locking it twice would deadlock.
bool JsonPreferencesFile::WriteLocked() {
    // Made an object explicitly so that an empty store writes {}; a null here would be rejected by
    // Read.
    nlohmann::json settings = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const int* number = std::get_if<int>(&value)) {
            settings[key] = *number;
        } else {
            settings[key] = std::get<std::string>(value);
        }
    }
    // Text that is not UTF-8 is written with replacement characters rather than refused.
    const std::string text =
        nlohmann::json{{"settings", settings}}.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) +
        "\n";
    // A folder that cannot be made shows up as a failed open below, so the error is not examined
    // here.
    std::error_code ignored;
    const fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ignored);
    }
    // In the same folder as the target, so the rename stays within one file system. O_TRUNC clears
    // what an interrupted run may have left.
    const std::string written = path_ + ".new";
    int fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Synced before the rename, so the final name never refers to data that has not been flushed.
    bool stored = fd >= 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    const int failure = errno;
    if (fd >= 0) {
        // close comes first in the expression so that the descriptor is released even when an
        // earlier step failed.
        stored = ::close(fd) == 0 && stored;
    }
    // Reached only with a complete file; after any earlier failure the old one is left untouched.
    stored = stored && std::rename(written.c_str(), path_.c_str()) == 0;
    if (!stored) {
        ::unlink(written.c_str());
        // One error per run of failures; the next success clears the flag and logs the recovery.
        if (!failureLogged_) {
            failureLogged_ = true;
            Log::Error("Cannot write the settings file \"" + path_ + "\": " + std::strerror(failure) +
                       "; changed settings last for this run only");
        }
        return false;
    }
    if (failureLogged_) {
        failureLogged_ = false;
        Log::Info("The settings file \"" + path_ + "\" is written again");
    }
    return true;
}

bool JsonPreferencesFile::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

// No conversion between kinds: a key holding the text "5" yields the default here, though HasKey
// reports it.
int JsonPreferencesFile::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    const int* value = found != values_.end() ? std::get_if<int>(&found->second) : nullptr;
    return value != nullptr ? *value : defaultValue;
}

// Returns a copy, so the result stays valid once the lock is released and the entry changes.
std::string JsonPreferencesFile::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    const std::string* value = found != values_.end() ? std::get_if<std::string>(&found->second) : nullptr;
    return value != nullptr ? *value : std::string(defaultValue);
}

void JsonPreferencesFile::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    // An equal value costs no disk write. The comparison includes the kind, so the number 5
    // replaces the text "5".
    if (found != values_.end() && found->second == Value(value)) {
        return;
    }
    values_.insert_or_assign(std::string(key), value);
    (void)WriteLocked();
}

void JsonPreferencesFile::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    if (found != values_.end() && found->second == Value(std::string(value))) {
        return;
    }
    values_.insert_or_assign(std::string(key), std::string(value));
    (void)WriteLocked();
}

void JsonPreferencesFile::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    // Deleting an absent key leaves the file alone.
    if (found == values_.end()) {
        return;
    }
    values_.erase(found);
    (void)WriteLocked();
}

// Writes even when the store is already empty, leaving a file with an empty settings object rather
// than removing it.
void JsonPreferencesFile::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    (void)WriteLocked();
}

} // namespace engine
