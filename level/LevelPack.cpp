/** @file LevelPack.cpp */
#include "level/LevelPack.h"

#include "core/SaveText.h"
#include "level/Level.h"

// Each record is keyed by its position in levelsOfThisPack, so reordering the list hands saved
// progress to other levels. A level's own string must hold neither '|' nor '=', because
// SetSaveData splits on both.
std::string LevelPack::GetSaveData() const {
    std::string text = Unlocked ? "1" : "0";
    for (std::size_t i = 0; i < levelsOfThisPack.size(); ++i) {
        text += "|" + std::to_string(i) + "=";
        // A level template that is gone still keeps the record's shape, as a locked level.
        const Level* level = levelsOfThisPack[i].Get();
        text += level != nullptr ? level->GetSaveData() : "0_0_0";
    }
    return text;
}

void LevelPack::SetSaveData(std::string_view saveString) {
    std::vector<std::string_view> pieces = SaveText::Split(saveString, '|');
    int unlocked = 0;
    if (SaveText::ParseInt(pieces[0], unlocked)) {
        Unlocked = unlocked != 0;
    }
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        std::vector<std::string_view> entry = SaveText::Split(pieces[i], '=');
        int index = -1;
        // The range test comes before the cast and the lookup. With two levels, "2=1_1_2350" is
        // passed over and the entries after it are still read.
        if (entry.size() != 2 || !SaveText::ParseInt(entry[0], index) || index < 0 || index >= LevelCount()) {
            continue;
        }
        if (Level* level = levelsOfThisPack[static_cast<std::size_t>(index)].Get()) {
            level->SetData(entry[1]);
        }
    }
}
