/** @file ContentSet.cpp Look-ups by id over the loaded content. */
#include "app/ContentSet.h"

const ContentSet::DifficultyData* ContentSet::FindDifficulty(const std::string& id) const {
    for (const DifficultyData& difficulty : difficulties) {
        if (difficulty.id == id) {
            return &difficulty;
        }
    }
    return nullptr;
}

const ContentSet::FigureData* ContentSet::FindFigure(const std::string& id) const {
    for (const FigureData& figure : figures) {
        if (figure.id == id) {
            return &figure;
        }
    }
    return nullptr;
}
