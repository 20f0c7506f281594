/** @file MemoryPreferencesStore.h Preferences kept in memory only: for tests, and as the disk store's cache. */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

#include "engine/store/PreferencesStore.h"

namespace engine {

class MemoryPreferencesStore final : public PreferencesStore {
public:
    bool HasKey(std::string_view key) const override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;

    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    std::size_t Size() const { return values_.size(); }

private:
    using Value = std::variant<int, std::string>;
    // Ordered, with std::less<> so lookups by string_view make no temporary string.
    std::map<std::string, Value, std::less<>> values_;
};

} // namespace engine
