/** @file MemoryPreferencesStore.cpp */
#include "engine/store/MemoryPreferencesStore.h"

namespace engine {

// Keeps all values in one map from key to an int or a text; setters replace whatever a key held,
// and nothing here locks, so threads sharing a store must take turns.
bool MemoryPreferencesStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int MemoryPreferencesStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    // get_if gives null for the other kind instead of throwing: after SetString("volume", "7"),
    // GetInt("volume", 5) returns 5, as text is never parsed.
    const int* value = std::get_if<int>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

std::string MemoryPreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return std::string(defaultValue);
    }
    const std::string* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string(defaultValue);
}

void MemoryPreferencesStore::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Assigning also switches the kind, so a key that held text now reads as an integer.
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
}

void MemoryPreferencesStore::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = std::string(value);
    } else {
        values_.emplace(std::string(key), std::string(value));
    }
}

void MemoryPreferencesStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Erasing end() is undefined, so an absent key must be skipped.
    if (it != values_.end()) {
        values_.erase(it);
    }
}

void MemoryPreferencesStore::DeleteAll() { values_.clear(); }

} // namespace engine
