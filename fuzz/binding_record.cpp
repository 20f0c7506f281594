/** @file binding_record.cpp Fuzzes the reader of a control binding's stored record. */
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/runtime/InputBindings.h"
#include "engine/store/MemoryPreferencesStore.h"
#include "fuzz/FuzzQuietLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto sources = engine::InputBindings::Parse(text)) {
        // What was read is written in the canonical form, which reads back to the same record.
        const std::string written = engine::InputBindings::Format(*sources);
        const auto again = engine::InputBindings::Parse(written);
        if (!again || engine::InputBindings::Format(*again) != written) {
            __builtin_trap();
        }
        for (const engine::InputSource& source : *sources) {
            (void)engine::InputBindings::Describe(source);
        }
    }
    // Through the store, as a start of the game reads it: a damaged record leaves the default.
    engine::MemoryPreferencesStore store;
    store.SetString(engine::InputBindings::PreferenceKey("Gas"), text);
    engine::InputBindings bindings;
    bindings.SetDefault("Gas", {engine::InputSource::Of(engine::Key::W)});
    bindings.Load(store);
    if (bindings.Find("Gas") == nullptr) {
        __builtin_trap();
    }
    return 0;
}
