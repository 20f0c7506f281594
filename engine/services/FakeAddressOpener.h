/** @file FakeAddressOpener.h Test double: remembers addresses instead of opening them, with the same scheme rule. */
#pragma once

#include <string>
#include <vector>

#include "engine/services/AddressOpener.h"

namespace engine {

class FakeAddressOpener final : public AddressOpener {
public:
    // Refuses (and logs) exactly what the desktop opener refuses.
    bool Open(std::string_view address) override;

    // Every address asked for, admitted or not, in order.
    const std::vector<std::string>& Requested() const { return requested_; }
    // The admitted ones, that a browser would have been given.
    const std::vector<std::string>& Opened() const { return opened_; }

private:
    std::vector<std::string> requested_;
    std::vector<std::string> opened_;
};

} // namespace engine
