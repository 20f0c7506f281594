/** @file CityNetwork.cpp Look-ups and route finding over the city's roads. */
#include "app/CityNetwork.h"

#include <cstddef>
#include <deque>

// Turns the ids and indices of the loaded city into one another, and searches its roads for a way
// between two stops. The look-ups are linear scans that give the first match, or -1 when nothing
// matches. Stops and roads refer to each other by index into the public vectors, so reordering a
// vector breaks the indices kept elsewhere. The route search reads those indices directly and
// changes nothing.
int CityNetwork::StopIndex(const std::string& id) const {
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (stops[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CityNetwork::JunctionIndex(const std::string& id) const {
    for (std::size_t i = 0; i < junctions.size(); ++i) {
        if (junctions[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CityNetwork::RoadIndex(const std::string& id) const {
    // An empty id never matches, since it marks a road without one; stopping at the shorter list
    // keeps the result a valid index into `roads`.
    for (std::size_t i = 0; i < roadIds.size() && i < roads.size() && !id.empty(); ++i) {
        if (roadIds[i] == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::string& CityNetwork::RoadId(int road) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return road >= 0 && static_cast<std::size_t>(road) < roadIds.size() ? roadIds[static_cast<std::size_t>(road)]
                                                                      : none;
}

std::string CityNetwork::RoadName(int road) const {
    const std::string& id = RoadId(road);
    if (!id.empty()) {
        return "road `" + id + "`";
    }
    return "road " + std::to_string(road);
}

bool CityNetwork::CanDrive(int from, int to) const {
    const auto valid = [this](int stop) {
        return stop >= 0 && static_cast<std::size_t>(stop) < stops.size() &&
               stops[static_cast<std::size_t>(stop)].road >= 0 &&
               static_cast<std::size_t>(stops[static_cast<std::size_t>(stop)].road) < roads.size();
    };
    if (!valid(from) || !valid(to)) {
        return false;
    }
    const Road& start = roads[static_cast<std::size_t>(stops[static_cast<std::size_t>(from)].road)];
    const Road& goal = roads[static_cast<std::size_t>(stops[static_cast<std::size_t>(to)].road)];
    if (&start == &goal) {
        return true;
    }
    // Breadth-first over junctions from where the first road leads to where the second one can be entered.
    std::vector<bool> seen(junctions.size(), false);
    std::deque<int> open;
    // Marking a junction as it is queued lets it in at most once, so the search ends even on
    // circular roads; an index of -1 is dropped here.
    const auto push = [&](int junction) {
        if (junction >= 0 && static_cast<std::size_t>(junction) < junctions.size() &&
            !seen[static_cast<std::size_t>(junction)]) {
            seen[static_cast<std::size_t>(junction)] = true;
            open.push_back(junction);
        }
    };
    push(start.to);
    if (!start.oneWay) {
        push(start.from);
    }
    while (!open.empty()) {
        const int at = open.front();
        open.pop_front();
        // With one-way roads 0→1 and 1→2, going from the first to the second queues junction 1,
        // which is `goal.from`: true. The other way round queues only 2, from where no road leads
        // on: false.
        if (at == goal.from || (!goal.oneWay && at == goal.to)) {
            return true;
        }
        for (const Road& road : roads) {
            if (road.from == at) {
                push(road.to);
            } else if (road.to == at && !road.oneWay) {
                push(road.from);
            }
        }
    }
    return false;
}
