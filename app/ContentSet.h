/** @file ContentSet.h Everything read from content/: the game's assets and what their templates are made
 * from. */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/CityNetwork.h"
#include "customization/CarCustomization.h"
#include "customization/DriverCustomization.h"
#include "engine/math/Color.h"
#include "engine/physics/CarTuning.h"
#include "engine/scene/Handle.h"
#include "level/Difficulty.h"
#include "level/LevelPack.h"
#include "level/Passenger.h"
#include "missions/Mission.h"

// References between files are kept as the ids the files use until the validator has resolved them; the
// templates are made only from content that passed it.
class ContentSet {
public:
    struct TrafficBand {
        int count = 0;
        float interval = 5.0f; // seconds between timed spawns
        int minDistance = 20;  // metres from the bus
        int maxDistance = 100;
    };
    struct LevelStop {
        std::string stop; // a stop of the city
        int passengers = 0;
        float seconds = 0.0f;
    };
    struct LevelData {
        std::string name;
        std::string difficulty;
        bool unlocked = false;
        bool tutorial = false;
        std::vector<LevelStop> stops;
        TrafficBand cars;
        TrafficBand pedestrians;
    };
    struct PackData {
        std::string name;
        engine::Color color;
        bool unlocked = false;
        std::vector<LevelData> levels;
    };
    struct DifficultyData {
        std::string id;
        std::shared_ptr<Difficulty> asset;
    };
    // How a bus looks, apart from its paint; only the look, never the driving (the collider stays a
    // twelve-metre box).
    struct BusShape {
        float length = 12.0f; // metres, bumper to bumper
        float height = 3.05f; // metres, ground to roof
        int windows = 6;      // side windows along each side
        int doors = 2;        // on the kerb side, the first where passengers board
        bool articulated = false;
        bool roofPod = false; // batteries or air conditioning on the roof
    };
    struct BusData {
        std::string id;
        int seats = 0;
        BusShape shape;
        engine::CarTuning tuning;
        // Clip names of content/audio, by what they are for: "engine", "horn", "doorOpen", "doorClose".
        std::vector<std::pair<std::string, std::string>> sounds;
        std::shared_ptr<CarCustomization> asset; // its template is set by the build
    };
    struct FigureData {
        std::string id;
        bool passenger = true; // else only a driver may use it
        float idleSeconds = 2.0f;
        float walkSeconds = 1.0f;
        float sitDownSeconds = 0.5f;
        float sitSeconds = 1.0f;
    };
    struct DriverData {
        std::string id;
        std::string figure;
        std::shared_ptr<DriverCustomization> asset;
    };

    // The bus's sounds by use, with the clips a bus without `sounds` gets.
    static const std::vector<std::pair<std::string, std::string>>& DefaultBusSounds();
    // The clips of content/audio the game looks up by name, besides those the buses name.
    static const std::vector<std::string>& GameClips();

    const DifficultyData* FindDifficulty(const std::string& id) const;
    const FigureData* FindFigure(const std::string& id) const;

    std::vector<DifficultyData> difficulties;
    std::vector<BusData> buses;
    std::vector<FigureData> figures;
    std::vector<DriverData> drivers;
    std::vector<std::shared_ptr<Mission>> missions;
    struct TutorialPage {
        std::string title;
        std::string text;
    };

    std::vector<PackData> packs;
    // The pages the tutorial pop-up pages through; the level opens the docking page (index 3) by itself.
    std::vector<TutorialPage> tutorialPages;
    CityNetwork city;
    // The clips content/audio holds, by name without ".wav".
    std::vector<std::string> audioClips;

    // Made by ContentLoader::Build.
    std::vector<std::shared_ptr<LevelPack>> levelPacks;
    std::vector<engine::Handle<Traffic::Passenger>> passengerTemplates;
};
