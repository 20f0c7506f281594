/** @file Level.cpp */
#include "level/Level.h"

#include "core/SaveText.h"

void Level::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    for (LevelPart& part : theLevelParts) {
        visit(part.TheParkingSpot, part.PlaceForPassengersToStandIn);
    }
}

Level::LevelPart* Level::GetLevelPart(int index) {
    // A negative index has to be refused before the cast, which would turn it into a huge unsigned
    // number. The level handler leans on the null result: its reset sets the part index to -5,
    // which then names no stop until a level is loaded.
    if (index < 0 || index >= static_cast<int>(theLevelParts.size())) {
        return nullptr;
    }
    return &theLevelParts[static_cast<std::size_t>(index)];
}

std::string Level::GetSaveData() const {
    return std::string(Unlocked ? "1" : "0") + "_" + (Completed ? "1" : "0") + "_" + std::to_string(Score);
}

void Level::SetData(std::string_view saveString) {
    std::vector<std::string_view> pieces = SaveText::Split(saveString, '_');
    if (pieces.size() != 3) {
        return;
    }
    Unlocked = SaveText::IntOr(pieces[0], 0) != 0;
    Completed = SaveText::IntOr(pieces[1], 0) != 0;
    Score = SaveText::IntOr(pieces[2], 0);
}
