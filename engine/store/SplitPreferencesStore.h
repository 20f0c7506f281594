/** @file SplitPreferencesStore.h One store in front of two: the player's settings in one, the rest (the
 * save) in the other, chosen by key. */
#pragma once

#include <functional>
#include <string_view>

#include "engine/store/PreferencesStore.h"

namespace engine {

// Borrows both stores; they outlive it. Keys for which `isSetting` is true are read from and written to
// `settings`, every other key to `save`. The save's health is the store's health (a settings file that
// cannot be written says so in the log, and loses no progress).
//
// DeleteAll clears the save only: starting a new game is no reason to forget the player's keys or window.
class SplitPreferencesStore final : public PreferencesStore {
public:
    SplitPreferencesStore(PreferencesStore& save, PreferencesStore& settings,
                          std::function<bool(std::string_view)> isSetting)
        : save_(save), settings_(settings), isSetting_(std::move(isSetting)) {}

    Health CurrentHealth() const override { return save_.CurrentHealth(); }
    std::uint64_t HealthVersion() const override { return save_.HealthVersion(); }
    void RetryUnstored() override { save_.RetryUnstored(); }
    bool KeepBackup(std::string& where) override { return save_.KeepBackup(where); }

    bool HasKey(std::string_view key) const override { return For(key).HasKey(key); }
    int GetInt(std::string_view key, int defaultValue = 0) const override {
        return For(key).GetInt(key, defaultValue);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override {
        return For(key).GetString(key, defaultValue);
    }
    void SetInt(std::string_view key, int value) override { For(key).SetInt(key, value); }
    void SetString(std::string_view key, std::string_view value) override { For(key).SetString(key, value); }
    void DeleteKey(std::string_view key) override { For(key).DeleteKey(key); }
    void DeleteAll() override { save_.DeleteAll(); }

private:
    PreferencesStore& For(std::string_view key) const { return isSetting_(key) ? settings_ : save_; }

    PreferencesStore& save_;
    PreferencesStore& settings_;
    std::function<bool(std::string_view)> isSetting_;
};

} // namespace engine
