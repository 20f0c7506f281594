/** @file JsonPreferencesFile.h Preferences a person may read and edit: one small JSON file, rewritten whole
 * on each change. */
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "engine/store/PreferencesStore.h"

namespace engine {

// The file is {"settings": {"<key>": <whole number or text>, ...}}. It is meant for the player's settings
// (a few dozen keys, changed now and then), not for progress: every change writes the whole file beside the
// old one, syncs it and renames it over, so a killed process leaves the old file or the new, never half.
//
// A file that is not such an object is moved aside to "<path>.corrupt-<UTC time>" and the store starts
// empty; a value of another kind (a fraction, a list) is skipped with a warning. A file that cannot be
// written keeps the values in memory for the run, with one error in the log. Safe from several threads.
class JsonPreferencesFile final : public PreferencesStore {
public:
    // The largest file read, in bytes: a settings file is a few kilobytes.
    static constexpr std::size_t kMaximumBytes = std::size_t{1} << 20;

    // Never null; reads the file when it is there. The folder is made on the first write.
    [[nodiscard]] static std::unique_ptr<JsonPreferencesFile> Open(const std::string& path);

    // Whether a file (sound or not) was there when the store was opened.
    bool Existed() const { return existed_; }
    const std::string& Path() const { return path_; }
    // Writes the file now, whatever it holds; true when it is on disk.
    bool Write();

    bool HasKey(std::string_view key) const override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    struct Token {
        explicit Token() = default;
    };
    JsonPreferencesFile(Token, std::string path) : path_(std::move(path)) {}

private:
    using Value = std::variant<int, std::string>;
    void Read();
    bool WriteLocked();

    std::string path_;
    bool existed_ = false;
    bool failureLogged_ = false;
    mutable std::mutex mutex_;
    std::map<std::string, Value, std::less<>> values_;
};

} // namespace engine
