/** @file house_ad_description.cpp Fuzzes the reader of the house-ad server's XML ad description. */
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/HouseAdDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<HouseAdDescription> ad = HouseAdDescription::Read(text, error);
    if (ad && ad->showtimeout < 0) {
        __builtin_trap();
    }
    return 0;
}
