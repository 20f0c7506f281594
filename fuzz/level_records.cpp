/** @file level_records.cpp Fuzzes the readers of level and level-pack save strings. */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/CaptureLogSink.h"
#include "engine/scene/GameObject.h"
#include "level/Level.h"
#include "level/LevelPack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::CaptureLogSink quiet;
    static bool once = [] {
        engine::Log::AddSink(&quiet);
        return true;
    }();
    (void)once;
    engine::Engine engine;
    LevelPack pack;
    for (int i = 0; i < 3; ++i) {
        pack.levelsOfThisPack.emplace_back(engine.GetWorld().CreateTemplate("Level")->AddComponent<Level>());
    }
    std::string_view text(reinterpret_cast<const char*>(data), size);
    pack.SetSaveData(text);
    // What was read must be written back in the canonical form, and read again to the same state.
    std::string written = pack.GetSaveData();
    pack.SetSaveData(written);
    if (pack.GetSaveData() != written) {
        __builtin_trap();
    }
    pack.levelsOfThisPack[0]->SetData(text);
    quiet.Clear();
    return 0;
}
