/** @file CityNetwork.h The city as read from city.json: junctions, roads, pavements, the railway and the
 * stops. */
#pragma once

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

// Plain data; the driving scene turns it into waypoints, lights and stops. Positions are metres on the
// ground plane (y up), as the file gives them.
class CityNetwork {
public:
    struct LightGroup {
        std::string id;                   // unique within its junction
        std::vector<std::string> cancels; // groups of the same junction that are red while this one is green
    };
    struct Junction {
        std::string id;
        engine::Vector3 position;
        std::vector<LightGroup> lightGroups; // none: a junction without lights
    };
    struct Road {
        int from = -1; // junction indices
        int to = -1;
        bool oneWay = false;               // driven only from `from` to `to`
        std::vector<engine::Vector3> bend; // bezier control points between the two junctions
    };
    struct Box {
        engine::Vector3 center; // in the stop's own space
        engine::Vector3 size;
    };
    struct Stop {
        std::string id;
        int road = -1;
        engine::Vector3 position;
        float heading = 0.0f; // degrees about y; 0 faces +z
        bool mustFace = false;
        Box front; // the two zones the bus must touch at once to dock
        Box rear;
        Box standing; // where the waiting passengers stand
        // The kind of building the stop is known by ("station", "school"...); empty for the default its id
        // suggests.
        std::string landmark = {};
    };
    struct Railway {
        std::vector<engine::Vector3> points;
        int crossingRoad = -1; // the road the level crossing sits on
        engine::Vector3 crossing;
        // The dispatcher's figures: trains at once, seconds between them, and carts a train draws.
        int maxTrains = 1;
        float secondsBetweenTrains = 30.0f;
        int minCarts = 0;
        int maxCarts = 5;
    };

    // A building or a prop, drawn as one simple mesh with a collider of its size.
    struct Block {
        enum class Shape { Box, Cylinder };
        Shape shape = Shape::Box;
        engine::Vector3 position; // the middle of its footprint, on the ground
        engine::Vector3 size;
        float heading = 0.0f;
        engine::Color color{0.8f, 0.8f, 0.8f, 1.0f};
    };

    // Index of the stop or junction with this id, or -1.
    int StopIndex(const std::string& id) const;
    int JunctionIndex(const std::string& id) const;
    int RoadIndex(const std::string& id) const;
    // How an author's message names a road: "road `quay_west`", or "road 4" for one without an id.
    std::string RoadName(int road) const;
    // The road's id; empty for none.
    const std::string& RoadId(int road) const;
    // Whether a bus leaving the stop `from` can drive to the stop `to` along the roads, their direction
    // heeded.
    bool CanDrive(int from, int to) const;

    std::vector<Junction> junctions;
    std::vector<Road> roads;
    // By road: the id stops and the crossing name it by; empty (or shorter than roads) for roads of files
    // that refer to them by their place in the list.
    std::vector<std::string> roadIds;
    std::vector<std::vector<engine::Vector3>> pavements; // pedestrians' lines
    Railway railway;
    std::vector<Stop> stops;
    std::vector<Block> blocks;
};
