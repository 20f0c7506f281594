/** @file LevelPack.h An ordered list of levels with a name, a colour, a picture and an unlock flag. */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Handle.h"

class Level;
namespace engine {
class Texture;
}

// A data asset that lives for the whole run; its levels are level templates.
class LevelPack {
public:
    const std::string& NameOfPack() const { return nameOfPack; }
    const engine::Color& ColorOfPack() const { return colorOfPack; }
    const std::shared_ptr<const engine::Texture>& PictureOfPack() const { return pictureOfPack; }
    const std::vector<engine::Handle<Level>>& LevelsOfThisPack() const { return levelsOfThisPack; }
    int LevelCount() const { return static_cast<int>(levelsOfThisPack.size()); }

    // "<Unlocked 1/0>" then "|<index>=<level save string>" per level, e.g. "1|0=1_1_2350|1=1_0_0".
    std::string GetSaveData() const;
    // Reads what it can and leaves the rest unchanged; entries for levels the pack lacks are skipped.
    void SetSaveData(std::string_view saveString);

    std::string nameOfPack;
    engine::Color colorOfPack{1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<const engine::Texture> pictureOfPack;
    std::vector<engine::Handle<Level>> levelsOfThisPack;
    bool Unlocked = true;
};
