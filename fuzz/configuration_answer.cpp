/** @file configuration_answer.cpp Fuzzes the configuration server's answer: the JSON reader and the rules
 * that pick this game's entry and the ads flag. */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzQuietLog.h"
#include "services/ConfigurationAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzing::QuietLog log;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ConfigurationAnswer answer = ConfigurationAnswer::Read(text, "tok-1");
    // The flag is only ever read after every identifier was.
    if (answer.isads && answer.values.size() != 7) {
        __builtin_trap();
    }
    fuzzing::QuietLog::Sink().Clear();
    return 0;
}
