/** @file FakeAddressOpener.cpp */
#include "engine/services/FakeAddressOpener.h"

namespace engine {

// Records the address before Admit judges it, so refused ones still show up in Requested().
bool FakeAddressOpener::Open(std::string_view address) {
    requested_.emplace_back(address);
    if (!Admit(address)) {
        return false;
    }
    opened_.emplace_back(address);
    return true;
}

} // namespace engine
