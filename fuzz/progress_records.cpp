/** @file progress_records.cpp Fuzzes the readers of the level-progress record and its pack and level strings.
 */
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "flow/GameManager.h"
#include "fuzz/FuzzQuietLog.h"
#include "level/Level.h"
#include "level/LevelPack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        engine::Engine engine;
        GameManager& manager = GameManager::Instance();
        // Packs as the content validator lets them into the game: every pack open, its first level too.
        for (int p = 0; p < 2; ++p) {
            auto pack = std::make_shared<LevelPack>();
            pack->Unlocked = true;
            for (int l = 0; l < 3; ++l) {
                Level* level = engine.GetWorld().CreateTemplate("Level")->AddComponent<Level>();
                level->Unlocked = l == 0;
                pack->levelsOfThisPack.emplace_back(level);
            }
            manager.allLevelPacks.push_back(pack);
        }
        manager.SetLevelPackSaveData(text);
        manager.Initialize();
        // Whatever was read is written in the canonical form, which reads back to the same record.
        std::string written = manager.GetLevelPackSaveData();
        manager.SetLevelPackSaveData(written);
        manager.Initialize();
        if (manager.GetLevelPackSaveData() != written) {
            __builtin_trap();
        }
        manager.AllLevelPacks()[0]->SetSaveData(text);
        manager.AllLevelPacks()[0]->LevelsOfThisPack()[0]->SetData(text);
    }
    return 0;
}
