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

const std::vector<std::pair<std::string, std::string>>& ContentSet::DefaultBusSounds() {
    static const std::vector<std::pair<std::string, std::string>> sounds{{"engine", "bus_engine"},
                                                                         {"horn", "bus_horn"},
                                                                         {"doorOpen", "door_open"},
                                                                         {"doorClose", "door_close"}};
    return sounds;
}

const std::vector<std::string>& ContentSet::GameClips() {
    // The audio manager's (button_click_ goes on with _2, _3, ... as far as there are), the level
    // crossing's bell, the traffic cars' horn and the cue for a light ahead turning red.
    static const std::vector<std::string> clips{"level_complete", "audience_scream", "buy",
                                                "menu_song",      "game_song",       "button_click_1",
                                                "crossing_bell",  "bus_horn",        "signal_red"};
    return clips;
}
