/** @file ScopedEnv.h Sets (or unsets) an environment variable for one scope and puts the old value back. */
#pragma once

#include <optional>
#include <string>

namespace engine::test {

class ScopedEnv {
public:
    // A null `value` unsets the variable.
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

} // namespace engine::test
