/** @file DeviceIdentifier.h A stable, anonymous identifier of this installation, e.g. for crash reports. */
#pragma once

#include <string>

namespace engine {

class DeviceIdentifier {
public:
    virtual ~DeviceIdentifier();
    // The same text on every call and, where the implementation can store it, on every run.
    virtual std::string Identifier() = 0;
};

} // namespace engine
