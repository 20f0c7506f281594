/** @file FakeDeviceIdentifier.h Test double: a fixed identifier. */
#pragma once

#include <string>

#include "engine/services/DeviceIdentifier.h"

namespace engine {

class FakeDeviceIdentifier final : public DeviceIdentifier {
public:
    explicit FakeDeviceIdentifier(std::string identifier = "0123456789abcdef0123456789abcdef")
        : identifier_(std::move(identifier)) {}
    std::string Identifier() override { return identifier_; }

private:
    std::string identifier_;
};

} // namespace engine
