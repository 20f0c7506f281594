/** @file PreferencesStore.h Small typed settings that outlive the process: volumes, controls, last route. */
#pragma once

#include <string>
#include <string_view>

namespace engine {

// A key holds either an integer or a text. Reading it as the other kind gives the default, so a setting
// whose kind changed between releases falls back to its default instead of being misread.
// Setters return nothing: a failed write is logged as an error, and the value read back afterwards is the
// one that is really stored.
class PreferencesStore {
public:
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
