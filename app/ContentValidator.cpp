/** @file ContentValidator.cpp Cross-file checks of the loaded content, each problem at its file and place. */
#include "app/ContentValidator.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>

#include "app/GeometryChecks.h"
#include "app/art/LandmarkArt.h"

namespace {

// Builds the places that problems point at, one list position at a time. Positions count from
// zero, so the third stop is At("/stops", 2), which gives "/stops/2", and nested calls go deeper,
// as in "/junctions/2/lights/0".
std::string At(const std::string& place, std::size_t index) {
    return place + "/" + std::to_string(index);
}

// Writes a number the short way for a message: %g drops trailing zeros, so 0.5 reads "0.5" where
// std::to_string would give "0.500000". It keeps six significant digits, and 32 characters hold
// the longest text that makes.
std::string Amount(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Works on any indexed list: idOf picks the id out of an item. The lambdas passed in name a const
// std::string& return type, since a plain lambda would return a copy of the id.
template <class Items, class IdOf>
void CheckUnique(std::vector<ContentError>& problems, const char* file, const std::string& place,
                 const Items& items, IdOf idOf) {
    std::set<std::string> seen;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& id = idOf(items[i]);
        // insert reports false when the id is already in the set. The first holder is left alone
        // and each later one is reported at its own place: with ids a, b, a, a the problems stand
        // at 2 and 3.
        if (!seen.insert(id).second) {
            problems.push_back({file, At(place, i) + "/id", "\"" + id + "\" is used twice"});
        }
    }
}

void CheckDifficulties(const ContentSet& content, std::vector<ContentError>& problems) {
    if (content.difficulties.empty()) {
        problems.push_back({"difficulties.json", "/difficulties", "has no difficulty"});
    }
    CheckUnique(problems, "difficulties.json", "/difficulties", content.difficulties,
                [](const ContentSet::DifficultyData& d) -> const std::string& { return d.id; });
    for (std::size_t i = 0; i < content.difficulties.size(); ++i) {
        // The band list is read through the asset pointer with no null check, so a difficulty must
        // arrive here with its asset set.
        const auto& bands = content.difficulties[i].asset->happinessLevels;
        const std::string place = At("/difficulties", i) + "/bands";
        if (bands.empty()) {
            // A missing band is reported at the list itself, as there is no entry to point at. The
            // loop below starts at 1, so it does nothing for an empty list or a single band.
            problems.push_back({"difficulties.json", place, "has no band"});
        }
        // The level handler takes the first band whose border the happiness reaches.
        for (std::size_t b = 1; b < bands.size(); ++b) {
            // Equal borders are a problem too, because the second of two equal bands could never
            // be the first one reached. Borders 80, 50, 50 give one problem, at band 2. Each band
            // is compared only with the one before it, which is enough to prove the whole list
            // descends.
            if (!(bands[b].happinessBorder < bands[b - 1].happinessBorder)) {
                problems.push_back({"difficulties.json", At(place, b) + "/border",
                                    "bands must go from the highest border down: " +
                                        std::to_string(bands[b].happinessBorder) + " follows " +
                                        std::to_string(bands[b - 1].happinessBorder)});
            }
        }
    }
}

// Looks at the road network by itself, without packs or levels. Ends and names that did not
// resolve are skipped where comparing them would mean nothing.
void CheckCity(const CityNetwork& city, std::vector<ContentError>& problems) {
    CheckUnique(problems, "city.json", "/junctions", city.junctions,
                [](const CityNetwork::Junction& j) -> const std::string& { return j.id; });
    for (std::size_t r = 0; r < city.roadIds.size(); ++r) {
        for (std::size_t o = 0; o < r; ++o) {
            // Road ids lie in a list of their own and may be left empty, so CheckUnique would not
            // do: it would report the second empty id as a repeat.
            if (!city.roadIds[r].empty() && city.roadIds[r] == city.roadIds[o]) {
                problems.push_back(
                    {"city.json", At("/roads", r) + "/id", "\"" + city.roadIds[r] + "\" is used twice"});
                // One earlier match is enough. Without the break, the third road of the same id
                // would be reported twice, once for each road before it.
                break;
            }
        }
    }
    CheckUnique(problems, "city.json", "/stops", city.stops,
                [](const CityNetwork::Stop& s) -> const std::string& { return s.id; });
    for (std::size_t s = 0; s < city.stops.size(); ++s) {
        const std::string& kind = city.stops[s].landmark;
        // An empty kind passes, so a stop need not have a landmark. A kind that is not known is
        // reported with the full list of kinds, so the author of the content can pick one from the
        // message.
        if (!kind.empty() && !kestrova::art::LandmarkArt::IsKind(kind)) {
            std::string kinds;
            for (const std::string& known : kestrova::art::LandmarkArt::Kinds()) {
                kinds += (kinds.empty() ? "" : ", ") + known;
            }
            problems.push_back({"city.json", At("/stops", s) + "/landmark",
                                "no landmark kind \"" + kind + "\"; the kinds are " + kinds});
        }
    }
    for (std::size_t j = 0; j < city.junctions.size(); ++j) {
        const auto& groups = city.junctions[j].lightGroups;
        // Looks only among the groups of this junction, so a group cannot cancel one at another
        // junction. It returns the first group of that id, or the end when there is none.
        const auto find = [&groups](const std::string& id) {
            return std::find_if(groups.begin(), groups.end(),
                                [&id](const CityNetwork::LightGroup& g) { return g.id == id; });
        };
        for (std::size_t g = 0; g < groups.size(); ++g) {
            for (std::size_t c = 0; c < groups[g].cancels.size(); ++c) {
                const std::string& other = groups[g].cancels[c];
                // Leads to the single entry in the list: the second cancel of the first group at
                // junction 2 is "/junctions/2/lights/0/cancels/1".
                const std::string place = At(At(At("/junctions", j) + "/lights", g) + "/cancels", c);
                auto found = find(other);
                if (found == groups.end()) {
                    problems.push_back(
                        {"city.json", place, "no light group \"" + other + "\" at this junction"});
                } else if (std::find(found->cancels.begin(), found->cancels.end(), groups[g].id) ==
                           found->cancels.end()) {
                    // One-sided, both could turn green together.
                    problems.push_back(
                        {"city.json", place,
                         "\"" + other + "\" does not cancel \"" + groups[g].id + "\" in turn"});
                }
            }
        }
    }
    for (std::size_t r = 0; r < city.roads.size(); ++r) {
        // A negative index marks an end that points at no junction. Without the first test, a road
        // with both ends at -1 would be reported as a loop.
        if (city.roads[r].from >= 0 && city.roads[r].from == city.roads[r].to) {
            problems.push_back({"city.json", At("/roads", r), "starts and ends at the same junction"});
        }
    }
}

// Called once for the cars and once for the pedestrians of a level; place tells the two apart in
// the report.
void CheckBand(const ContentSet::TrafficBand& band, const std::string& place,
               std::vector<ContentError>& problems) {
    // A count of 0 passes, so a level may ask for no traffic of a kind. Its distances are checked
    // all the same.
    if (band.count < 0) {
        problems.push_back({"packs.json", place + "/count", "must not be negative"});
    }
    // The two distances are judged as a pair and reported at the band, since either may be the
    // wrong one. Equal values fail as well: 30 and 30 leave no room to spawn in, while 0 and 30
    // pass.
    if (band.minDistance < 0 || band.minDistance >= band.maxDistance) {
        problems.push_back({"packs.json", place,
                            "spawn band out of order: minDistance " + std::to_string(band.minDistance) +
                                " must be at least 0 and below maxDistance " +
                                std::to_string(band.maxDistance)});
    }
}

// Checks the packs against the rest of the content: difficulties, stops, roads and bus seats. The
// facts shared by all levels are worked out first, then each pack and each of its levels is taken
// in turn.
void CheckPacks(const ContentSet& content, std::vector<ContentError>& problems) {
    if (content.packs.empty()) {
        problems.push_back({"packs.json", "/packs", "has no pack"});
    }
    // -1 means that no bus has been seen yet. It stays so when there are no buses, which turns off
    // the seat check below; CheckPeople reports the empty list.
    int fewestSeats = -1;
    std::string smallestBus;
    for (const ContentSet::BusData& bus : content.buses) {
        // The smallest bus sets the limit, so a level's passengers must fit whichever bus is
        // driven. On a tie the first bus in the list is the one named.
        if (fewestSeats < 0 || bus.seats < fewestSeats) {
            fewestSeats = bus.seats;
            smallestBus = bus.id;
        }
    }
    // The level handler opens the docking page, the fourth, at the tutorial's first stop.
    if (content.tutorialPages.size() < 4) {
        problems.push_back(
            {"packs.json", "/tutorialPages", "needs four pages at least, the fourth on docking"});
    }
    const CityNetwork& city = content.city;
    for (std::size_t p = 0; p < content.packs.size(); ++p) {
        const ContentSet::PackData& pack = content.packs[p];
        const std::string packAt = At("/packs", p);
        if (pack.levels.empty()) {
            problems.push_back({"packs.json", packAt + "/levels", "has no level"});
            // The checks below call front() on the levels, which is undefined for an empty list,
            // so a pack without levels ends here with this one problem.
            continue;
        }
        // Winning unlocks the next level of a pack, never a pack: a locked one could never be played.
        if (!pack.unlocked) {
            problems.push_back(
                {"packs.json", packAt + "/unlocked", "a pack must be unlocked: nothing unlocks one in play"});
        }
        if (!pack.levels.front().unlocked) {
            problems.push_back(
                {"packs.json", packAt + "/levels/0/unlocked", "the first level of a pack must be unlocked"});
        }
        // Together with the check in the level loop, this allows exactly one tutorial: pack 0,
        // level 0. Here it must be present, and there it is refused anywhere else.
        if (p == 0 && !pack.levels.front().tutorial) {
            problems.push_back({"packs.json", packAt + "/levels/0/tutorial",
                                "the first level of the first pack is the tutorial"});
        }
        for (std::size_t l = 0; l < pack.levels.size(); ++l) {
            const ContentSet::LevelData& level = pack.levels[l];
            const std::string levelAt = At(packAt + "/levels", l);
            if (level.tutorial && (p != 0 || l != 0)) {
                problems.push_back({"packs.json", levelAt + "/tutorial",
                                    "only the first level of the first pack is the tutorial"});
            }
            if (content.FindDifficulty(level.difficulty) == nullptr) {
                problems.push_back({"packs.json", levelAt + "/difficulty",
                                    "no difficulty \"" + level.difficulty + "\" in difficulties.json"});
            }
            if (level.stops.size() < 2) {
                problems.push_back({"packs.json", levelAt + "/stops",
                                    "needs a starting stop and one stop to drive to at least"});
            }
            int passengers = 0;
            // Index of the stop before this one in the city, or -1 when there is none or its name
            // is unknown.
            int previous = -1;
            for (std::size_t s = 0; s < level.stops.size(); ++s) {
                const std::string stopAt = At(levelAt + "/stops", s);
                // Boarding passengers are summed over the whole route and nobody is counted as
                // getting off. Stops with 10, 15 and 20 need 45 seats, so a smallest bus of 40 is
                // a problem.
                passengers += level.stops[s].passengers;
                const int index = city.StopIndex(level.stops[s].stop);
                if (index < 0) {
                    problems.push_back({"packs.json", stopAt + "/stop",
                                        "no stop \"" + level.stops[s].stop + "\" in city.json"});
                } else if (previous >= 0 && !city.CanDrive(previous, index)) {
                    problems.push_back({"packs.json", stopAt,
                                        "\"" + level.stops[s].stop +
                                            "\" cannot be reached on the roads from \"" +
                                            city.stops[static_cast<std::size_t>(previous)].id + "\""});
                }
                // The first stop is where the bus starts, so its time is not checked. From the
                // second on, 0 is refused as well as anything negative.
                if (s > 0 && level.stops[s].seconds <= 0.0f) {
                    problems.push_back(
                        {"packs.json", stopAt + "/seconds", "a stop to drive to needs time above 0"});
                }
                // Set for an unknown stop too, and then it holds -1, so the leg after that stop is
                // not tested. With stops A, X, B and X unknown, the one problem is X's name, with
                // no second report about a road from X to B.
                previous = index;
            }
            // Reported at the list of stops, as the sum belongs to no single stop. Exactly as many
            // passengers as seats is allowed.
            if (fewestSeats >= 0 && passengers > fewestSeats) {
                problems.push_back({"packs.json", levelAt + "/stops",
                                    std::to_string(passengers) + " passengers board, but bus \"" +
                                        smallestBus + "\" has only " + std::to_string(fewestSeats) +
                                        " seats"});
            }
            CheckBand(level.cars, levelAt + "/cars", problems);
            CheckBand(level.pedestrians, levelAt + "/pedestrians", problems);
        }
    }
}

// Covers buses, figures and drivers, each of which needs unique ids and at least one entry, and
// the names that lead from a bus to its audio clips and from a driver to a figure.
void CheckPeople(const ContentSet& content, std::vector<ContentError>& problems) {
    if (content.buses.empty()) {
        problems.push_back({"buses.json", "/buses", "has no bus"});
    }
    CheckUnique(problems, "buses.json", "/buses", content.buses,
                [](const ContentSet::BusData& b) -> const std::string& { return b.id; });
    CheckUnique(problems, "figures.json", "/figures", content.figures,
                [](const ContentSet::FigureData& f) -> const std::string& { return f.id; });
    CheckUnique(problems, "drivers.json", "/drivers", content.drivers,
                [](const ContentSet::DriverData& d) -> const std::string& { return d.id; });
    // none_of is true for an empty list, so this also reports content with no figures at all.
    if (std::none_of(content.figures.begin(), content.figures.end(),
                     [](const auto& f) { return f.passenger; })) {
        problems.push_back({"figures.json", "/figures", "has no passenger figure"});
    }
    if (content.drivers.empty()) {
        problems.push_back({"drivers.json", "/drivers", "has no driver"});
    }
    for (std::size_t b = 0; b < content.buses.size(); ++b) {
        // A bus maps each use to the name of a clip. The use goes into the place, so the report
        // leads to the one entry, and the name must match a loaded clip exactly.
        for (const auto& [use, clip] : content.buses[b].sounds) {
            if (std::find(content.audioClips.begin(), content.audioClips.end(), clip) ==
                content.audioClips.end()) {
                problems.push_back({"buses.json", At("/buses", b) + "/sounds/" + use,
                                    "no clip \"" + clip + "\" in content/audio"});
            }
        }
    }
    for (std::size_t d = 0; d < content.drivers.size(); ++d) {
        if (content.FindFigure(content.drivers[d].figure) == nullptr) {
            problems.push_back({"drivers.json", At("/drivers", d) + "/figure",
                                "no figure \"" + content.drivers[d].figure + "\" in figures.json"});
        }
    }
}

void CheckMissions(const ContentSet& content, std::vector<ContentError>& problems) {
    // Missions refer to one another by number, so this count is the upper limit for the three
    // lists below. It is an int to be compared with the signed numbers stored there, which may be
    // negative in wrong content.
    const int missionCount = static_cast<int>(content.missions.size());
    for (std::size_t m = 0; m < content.missions.size(); ++m) {
        const Mission& mission = *content.missions[m];
        const std::string missionAt = At("/missions", m);
        for (std::size_t r = 0; r < mission.AllMissionRewardsOfThisMission.size(); ++r) {
            const Mission::MissionReward& reward = mission.AllMissionRewardsOfThisMission[r];
            const std::string place = At(missionAt + "/rewards", r) + "/amount";
            const bool car = reward.MyTypeOfReward == Mission::MissionReward::TypeOfReward::Specific_Car;
            const bool driver =
                reward.MyTypeOfReward == Mission::MissionReward::TypeOfReward::Specific_Driver;
            // AmountOrIndex is a position in a list for a car or driver and an amount for gold.
            // For other kinds this count is taken from the drivers but never used, as the test
            // below asks for car or driver first.
            const int count = static_cast<int>(car ? content.buses.size() : content.drivers.size());
            // Positions count from zero: with 3 buses, 0 to 2 are valid and 3 is a problem. With
            // no buses at all, every car reward is one.
            if ((car || driver) && (reward.AmountOrIndex < 0 || reward.AmountOrIndex >= count)) {
                problems.push_back({"missions.json", place,
                                    std::string("no ") + (car ? "bus " : "driver ") +
                                        std::to_string(reward.AmountOrIndex) + " in " +
                                        (car ? "buses.json" : "drivers.json")});
            }
            if (reward.MyTypeOfReward == Mission::MissionReward::TypeOfReward::Gold &&
                reward.AmountOrIndex <= 0) {
                problems.push_back({"missions.json", place, "a gold reward must pay above 0"});
            }
        }
        // The three lists obey the same rule, so each is paired with its key in the file and
        // checked by one loop. Pointers avoid copying the vectors.
        const std::pair<const char*, const std::vector<int>*> lists[] = {
            {"notWhilePlaying", &mission.notAvailableWhenTheseMissionsAreCurrentlyPlayed},
            {"notAfter", &mission.notAvailableWhenTheseMissionsHaveBeenPlayed},
            {"notBefore", &mission.notAvailableWhenTheseMissionsHaveNotBeenPlayed}};
        for (const auto& [key, list] : lists) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                // Only the range is checked here. A mission that names itself passes;
                // MissionsWithoutAWayIntoPlay looks at that case for the "notBefore" list.
                if ((*list)[i] < 0 || (*list)[i] >= missionCount) {
                    problems.push_back({"missions.json", At(missionAt + "/" + key, i),
                                        "no mission " + std::to_string((*list)[i])});
                }
            }
        }
    }
    if (std::none_of(content.missions.begin(), content.missions.end(),
                     [](const auto& m) { return m->DailyMission; })) {
        problems.push_back({"missions.json", "/missions", "has no daily mission"});
    }
}

// Amounts the game adds or takes as they stand: a penalty written negative would pay the player.
void CheckRanges(const ContentSet& content, std::vector<ContentError>& problems) {
    const auto atLeast = [&](const char* file, const std::string& place, float value, float low,
                             const char* what) {
        // Written as a negated comparison so that a NaN, for which every comparison is false, is
        // reported too. value < low would let it through.
        if (!(value >= low)) {
            problems.push_back({file, place, std::string(what) + " is " + Amount(value) + ": make it " +
                                                 (low == 0.0f ? "0 or more" : Amount(low) + " or more")});
        }
    };
    const auto above = [&](const char* file, const std::string& place, float value, const char* what) {
        // Stricter than atLeast: 0 itself is refused, which matters for times between two events.
        if (!(value > 0.0f)) {
            problems.push_back({file, place, std::string(what) + " is " + Amount(value) + ": make it above 0"});
        }
    };
    for (std::size_t i = 0; i < content.difficulties.size(); ++i) {
        const Difficulty& d = *content.difficulties[i].asset;
        const std::string at = At("/difficulties", i);
        // One row for each event: its key in the file, the gold, the happiness, and the words that
        // open the message. An amount added here gets both of its checks from the loop below.
        const std::tuple<const char*, int, float, const char*> amounts[] = {
            {"redLight", d.goldPenaltyForRidingThroughRedLight, d.happinessPenaltyForRidingThroughRedLight,
             "a penalty, written as a positive number,"},
            {"hardBrake", d.goldPenaltyForHardBreak, d.happinessPenaltyForHardBreak,
             "a penalty, written as a positive number,"},
            {"late", d.goldPenaltyForArrivingTooLate, d.happinessPenaltyForArrivingTooLate,
             "a penalty, written as a positive number,"},
            {"inTime", d.goldRewardForArrivingInTime, d.happinessRewardForArrivingInTime, "the reward"}};
        for (const auto& [key, gold, happiness, what] : amounts) {
            atLeast("difficulties.json", at + "/" + key + "/gold", static_cast<float>(gold), 0.0f, what);
            atLeast("difficulties.json", at + "/" + key + "/happiness", happiness, 0.0f, what);
        }
        const auto& bands = d.happinessLevels;
        for (std::size_t b = 0; b < bands.size(); ++b) {
            atLeast("difficulties.json", At(at + "/bands", b) + "/multiplier", bands[b].happinessMultiplier,
                    0.0f, "the fares' multiplier");
        }
        // CheckDifficulties wants the borders to descend, so the last one is the lowest and the
        // only one to compare with. With borders 80, 50 and 20, a start of 20 still lies in the
        // last band and a start of 10 lies in none. An empty list is left out, as back() is
        // undefined there and the lack is already reported.
        if (!bands.empty() && d.startingHappiness < bands.back().happinessBorder) {
            problems.push_back({"difficulties.json", at + "/startingHappiness",
                                "no band holds the starting happiness " + Amount(d.startingHappiness) +
                                    ": lower the last band's border to " + Amount(d.startingHappiness) +
                                    " or below"});
        }
    }
    for (std::size_t b = 0; b < content.buses.size(); ++b) {
        const CarCustomization& bus = *content.buses[b].asset;
        // Prices may be 0, so a bus, paint or driver can be free; only a negative price is a
        // problem.
        atLeast("buses.json", At("/buses", b) + "/cost", static_cast<float>(bus.carCost), 0.0f, "a price");
        for (std::size_t p = 0; p < bus.carPaints.size(); ++p) {
            atLeast("buses.json", At(At("/buses", b) + "/paints", p) + "/cost",
                    static_cast<float>(bus.carPaints[p].paintCost), 0.0f, "a price");
        }
    }
    for (std::size_t d = 0; d < content.drivers.size(); ++d) {
        atLeast("drivers.json", At("/drivers", d) + "/cost",
                static_cast<float>(content.drivers[d].asset->driverCost), 0.0f, "a price");
    }
    for (std::size_t p = 0; p < content.packs.size(); ++p) {
        for (std::size_t l = 0; l < content.packs[p].levels.size(); ++l) {
            const ContentSet::LevelData& level = content.packs[p].levels[l];
            const std::string at = At(At("/packs", p) + "/levels", l);
            // Both intervals are checked even when the band's count is 0, so a level without
            // traffic still needs a time above 0.
            above("packs.json", at + "/cars/interval", level.cars.interval, "the time between spawns");
            above("packs.json", at + "/pedestrians/interval", level.pedestrians.interval,
                  "the time between spawns");
        }
    }
    const CityNetwork::Railway& rail = content.city.railway;
    // The railway is one per city, so its places are fixed paths without a position. At least one
    // train is asked for, and 0 is a problem.
    atLeast("city.json", "/railway/trains/maxTrains", static_cast<float>(rail.maxTrains), 1.0f,
            "the number of trains");
    above("city.json", "/railway/trains/secondsBetween", rail.secondsBetweenTrains, "the time between trains");
}

} // namespace

// Runs every check and gathers the problems in one list; none of them stops at its first find, so
// a single run shows them all. An empty result means that nothing was found. The order of the
// calls is the order of the report. The missions and the assets of difficulties, buses and drivers
// are dereferenced without a null check, so the content must be loaded in full before this is
// called.
std::vector<ContentError> ContentValidator::Validate(const ContentSet& content) {
    std::vector<ContentError> problems;
    CheckDifficulties(content, problems);
    CheckPeople(content, problems);
    CheckMissions(content, problems);
    CheckCity(content.city, problems);
    CheckPacks(content, problems);
    CheckRanges(content, problems);
    // The ground checks pass over what does not resolve (a stop on no road, a level's unknown stop),
    // reported above already.
    for (kestrova::GeometryProblem& problem : kestrova::GeometryChecks::Check(content)) {
        problems.push_back(std::move(problem.error));
    }
    return problems;
}

std::vector<ContentError> ContentValidator::MissionsWithoutAWayIntoPlay(const ContentSet& content) {
    std::vector<ContentError> warnings;
    for (std::size_t m = 0; m < content.missions.size(); ++m) {
        const Mission& mission = *content.missions[m];
        // The missions that must have been played before this one is offered.
        const auto& untilPlayed = mission.notAvailableWhenTheseMissionsHaveNotBeenPlayed;
        // At most one warning for each mission: one that is not daily is not asked about waiting
        // for itself as well.
        if (!mission.DailyMission) {
            warnings.push_back({"missions.json", At("/missions", m),
                                "\"" + mission.NameOfMission + "\" never comes into play: it is not daily"});
        } else if (std::find(untilPlayed.begin(), untilPlayed.end(), mission.MissionIndex()) !=
                   untilPlayed.end()) {
            warnings.push_back({"missions.json", At("/missions", m) + "/notBefore",
                                "\"" + mission.NameOfMission +
                                    "\" never comes into play: it waits for itself to have been played"});
        }
    }
    return warnings;
}
