/** @file PreferencesStore.h Small typed settings that outlive the process: volumes, controls, last route. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A key holds either an integer or a text. Reading it as the other kind gives the default, so a setting
// whose kind changed between releases falls back to its default instead of being misread.
// Setters return nothing: a failed write is logged as an error once, the value is kept in memory (reads
// give it) and stored when the store can write again; Health() says whether everything set is stored.
class PreferencesStore {
public:
    struct Health {
        // Every value set is in lasting storage, and new ones will be.
        bool saving = true;
        // Why not, in plain words for the player ("the disk is full"); empty when all is stored.
        std::string reason;
        // Values set (or deleted) that are not yet in lasting storage.
        std::size_t unstored = 0;
    };
    virtual Health CurrentHealth() const { return {}; }
    // Changes whenever CurrentHealth() does, so a per-frame reader can skip the copy.
    virtual std::uint64_t HealthVersion() const { return 0; }
    // Tries again to store what could not be stored; cheap when nothing waits or it tried a moment ago.
    virtual void RetryUnstored() {}
    // Keeps a copy of everything stored, before the caller deletes keys it cannot get back. True when the
    // copy was made (its place in `where`), or when there is nothing to keep; a store in memory keeps none.
    virtual bool KeepBackup(std::string& where) {
        where.clear();
        return true;
    }

    virtual ~PreferencesStore();

    virtual bool HasKey(std::string_view key) const = 0;
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;

    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
};

} // namespace engine
