/** @file replay_record.cpp Fuzzes the replay file's reader: any text, and any body sealed with its own check
 * sum so that the reader goes past the seal. What it takes, it writes back the same. */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (const std::string& text : {input, input + kestrova::ReplayRecord::EndLineFor(input)}) {
        kestrova::ReplayRecord record;
        std::string error;
        if (!record.FromText(text, error)) {
            if (error.empty()) {
                std::abort(); // a refusal always says why
            }
            continue;
        }
        kestrova::ReplayRecord again;
        const std::string written = record.ToText();
        if (!again.FromText(written, error) || again.ToText() != written) {
            std::abort(); // what was taken in must come out as it went in
        }
    }
    return 0;
}
