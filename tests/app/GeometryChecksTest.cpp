/** @file GeometryChecksTest.cpp Content that reads but cannot be driven is refused, each problem with what
 * to change; the shipped city passes. */
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/ContentLoader.h"
#include "app/ContentValidator.h"
#include "app/GeometryChecks.h"
#include "tests/app/ContentTexts.h"

namespace {

using app_testing::Both;
using app_testing::Set;
using app_testing::Texts;

// Applies edits to the shipped content and checks what loading and validation then report. An edit
// changes the JSON texts in memory, ProblemsOf loads and validates them, and a test compares the
// list it gets back with its table. One table expects a particular problem for each broken file
// set, the other expects an empty list for older or shorter ways of writing the same things.
// Tables start each case from fresh texts, so edits do not add up. The last test needs no content
// and calls the geometry helpers directly.
std::vector<ContentError> ProblemsOf(const Texts& files) {
    ContentLoader loader;
    if (!loader.LoadTexts(files, app_testing::ShippedClips())) {
        // Validation needs loaded content, so a failed load ends here with the loader's own
        // problems. The tables can thus match both kinds of refusal in the same way.
        return loader.Problems();
    }
    return ContentValidator::Validate(loader.Content());
}

// Gives one indented line for each problem and an empty string for none. It is used for failure
// messages, not for matching.
std::string Describe(const std::vector<ContentError>& problems) {
    std::string text;
    for (const ContentError& problem : problems) {
        text += "  " + problem.ToString() + "\n";
    }
    return text;
}

// One row of the refusal table: an edit and the problem it must cause. The file and place must
// match exactly, while says need only occur somewhere in the message. A place is a slash path with
// indexes from 0, so /stops/0/heading is the heading of the first stop.
struct Broken {
    const char* name;
    app_testing::Edit breakIt;
    const char* file;
    const char* place;
    const char* says; // part of the message, naming what to change
};

// Each row must lead to a problem at the right place with advice that fits the numbers. The first
// row makes road 0 one-way from j10 to j00 and expects the advice 270, while the row that merely
// turns the stop expects 90, the opposite way along the same road.
TEST(GeometryChecks, EveryLevelTheBusCannotDriveIsRefusedSayingWhatToChange) {
    // The place expected is where the problem is reported, which need not be where the edit was
    // made. The tight bend is put into road 10 of city.json, yet the report is expected at a stop
    // of a level in packs.json, because it depends on the bus driven there.
    const std::vector<Broken> cases = {
        {"a stop against its one-way road",
         Both(Set("city.json", "/roads/0/oneWay", true),
              Both(Set("city.json", "/roads/0/from", "j10"), Set("city.json", "/roads/0/to", "j00"))),
         "city.json", "/stops/0/heading", "faces against one-way road `quay_west`: set its heading to 270"},
        {"a stop naming another road", Set("city.json", "/stops/0/road", "quay_middle"), "city.json",
         "/stops/0/road",
         "stands beside road `quay_west`, not road `quay_middle`: set its road to \"quay_west\""},
        {"a stop far from any road", Set("city.json", "/stops/0/at", {100, -90}), "city.json", "/stops/0/at",
         "is 90.0 m from road `quay_west`: move it to within 6 m of road `quay_west`"},
        {"a stop across the road from its lane", Set("city.json", "/stops/0/at", {100, 6}), "city.json",
         "/stops/0/at", "far side of road `quay_west`"},
        {"a stop turned off its road's way", Set("city.json", "/stops/0/heading", 140), "city.json",
         "/stops/0/heading", "degrees off the way of road `quay_west`: set its heading to 90"},
        {"a stop inside a junction", Set("city.json", "/stops/0/at", {197, -6}), "city.json", "/stops/0/at",
         "inside a junction: move it along the road"},
        {"a crossing away from its road", Set("city.json", "/railway/crossing/at", {350, 240}), "city.json",
         "/railway/crossing/at", "move it to [350, 200]"},
        {"a crossing on a road the railway misses", Set("city.json", "/railway/crossing/road", "quay_west"),
         "city.json", "/railway/crossing/road", "the railway does not cross road `quay_west`"},
        {"a railway over a road without a crossing",
         Set("city.json", "/railway/points", {{310, -40}, {350, 160}, {350, 240}, {390, 290}}), "city.json",
         "/railway/points", "route the railway clear of road `quay_middle`"},
        {"a light group holding no approach", Set("city.json", "/junctions/1/lights/0/id", "x"), "city.json",
         "/junctions/1/lights/0/id", "holds no approach"},
        {"an approach whose groups cancel each other",
         Set("city.json", "/junctions/5/lights",
             {{{"id", "ns"}, {"cancels", {"n"}}}, {{"id", "n"}, {"cancels", {"ns"}}}}),
         "city.json", "/junctions/5/lights/0/cancels",
         "so its light never turns green: take the n out of one"},
        {"a turn too tight for the bus", Set("city.json", "/roads/10/bend", {{250, 20}, {150, 180}}),
         "packs.json", "/packs/0/levels/2/stops/1", "tighter than bus \"articulated18\" can follow"},
        {"a junction out of all reach", Set("city.json", "/junctions/3/at", {1.0e8, 0}), "city.json",
         "/junctions/3/at", "keep the city within 20000 m of [0, 0]"},
        {"a negative penalty", Set("difficulties.json", "/difficulties/0/redLight/gold", -35),
         "difficulties.json", "/difficulties/0/redLight/gold", "is -35: make it 0 or more"},
        {"a negative happiness reward", Set("difficulties.json", "/difficulties/2/inTime/happiness", -1),
         "difficulties.json", "/difficulties/2/inTime/happiness", "make it 0 or more"},
        {"a negative price", Set("buses.json", "/buses/1/cost", -10), "buses.json", "/buses/1/cost",
         "a price is -10: make it 0 or more"},
        {"a negative paint price", Set("buses.json", "/buses/0/paints/1/cost", -1), "buses.json",
         "/buses/0/paints/1/cost", "make it 0 or more"},
        {"a negative driver price", Set("drivers.json", "/drivers/1/cost", -1), "drivers.json",
         "/drivers/1/cost", "make it 0 or more"},
        {"no time between spawns", Set("packs.json", "/packs/0/levels/0/cars/interval", 0), "packs.json",
         "/packs/0/levels/0/cars/interval", "make it above 0"},
        {"no trains", Set("city.json", "/railway/trains/maxTrains", 0), "city.json",
         "/railway/trains/maxTrains", "make it 1 or more"},
        {"no time between trains", Set("city.json", "/railway/trains/secondsBetween", -5), "city.json",
         "/railway/trains/secondsBetween", "make it above 0"},
        {"a starting happiness below every band",
         Set("difficulties.json", "/difficulties/0/startingHappiness", -2000), "difficulties.json",
         "/difficulties/0/startingHappiness", "lower the last band's border"},
        {"an unknown road id", Set("city.json", "/stops/3/road", "nowhere"), "city.json", "/stops/3/road",
         "no road \"nowhere\""},
        {"a road id used twice",
         Both(Set("city.json", "/roads/5/id", "quay_west"), Set("city.json", "/stops/5/road", 5)),
         "city.json", "/roads/5/id", "used twice"},
    };
    for (const Broken& broken : cases) {
        // Taken anew for each row, since the edit changes the texts in place and an earlier break
        // would otherwise still be there.
        Texts files = app_testing::ShippedTexts();
        broken.breakIt(files);
        const std::vector<ContentError> problems = ProblemsOf(files);
        // File, place and words must all match within one problem. Further problems are allowed,
        // because one edit can upset several checks at once.
        bool found = false;
        for (const ContentError& problem : problems) {
            found = found || (problem.file == broken.file && problem.place == broken.place &&
                              problem.what.find(broken.says) != std::string::npos);
        }
        // An EXPECT lets the remaining rows run after a failure, and the message lists all
        // problems that came instead.
        EXPECT_TRUE(found) << broken.name << ": expected " << broken.file << " " << broken.place << " \""
                           << broken.says << "\", got\n"
                           << Describe(problems);
    }
}

// The city as files written before roads had ids: none, and stops and the crossing by the road's place.
void NumberedRoads(Texts& files) {
    // Texts holds each file as a string, so the city is parsed here, changed as JSON and written
    // back at the end.
    nlohmann::json city = nlohmann::json::parse(files["city.json"]);
    // Finds the index of the first road with the given id, counting from 0: quay_west, the first
    // road, becomes 0.
    const auto place = [&city](const nlohmann::json& id) {
        for (std::size_t r = 0; r < city["roads"].size(); ++r) {
            if (city["roads"][r]["id"] == id) {
                return r;
            }
        }
        // An id that no road has gives the number of roads, an index just past the last one, so it
        // cannot pass for a real road.
        return city["roads"].size();
    };
    // References are changed while the roads still have their ids, since the lookup compares
    // against them.
    for (auto& stop : city["stops"]) {
        stop["road"] = place(stop["road"]);
    }
    city["railway"]["crossing"]["road"] = place(city["railway"]["crossing"]["road"]);
    // Ids go last. If they were erased first, no lookup would match and each reference would
    // become the number of roads.
    for (auto& road : city["roads"]) {
        road.erase("id");
    }
    files["city.json"] = city.dump();
}

TEST(GeometryChecks, OldAndShortFilesStillValidate) {
    // The first row mixes numbers and ids in one city, while NumberedRoads leaves no ids at all.
    const std::vector<std::pair<const char*, app_testing::Edit>> cases = {
        {"roads by their place in the list",
         Both(Set("city.json", "/stops/0/road", 0), Set("city.json", "/railway/crossing/road", 4))},
        {"roads without ids, named by their place", NumberedRoads},
        {"a bus without sounds", Set("buses.json", "/buses/0/sounds", nullptr)},
    };
    for (const auto& [name, edit] : cases) {
        Texts files = app_testing::ShippedTexts();
        edit(files);
        const std::vector<ContentError> problems = ProblemsOf(files);
        // A failed load also gives problems here, so an empty list means that the texts both
        // loaded and validated.
        EXPECT_TRUE(problems.empty()) << name << ":\n" << Describe(problems);
    }
    // An empty problem list does not show which sounds the bus ended up with, so the content is
    // loaded once more and looked at.
    ContentLoader loader;
    Texts files = app_testing::ShippedTexts();
    Set("buses.json", "/buses/0/sounds", nullptr)(files);
    // This must stop the test on failure, as the next line reads the first bus of the loaded
    // content.
    ASSERT_TRUE(loader.LoadTexts(files, app_testing::ShippedClips()));
    EXPECT_EQ(loader.Content().buses[0].sounds, ContentSet::DefaultBusSounds());
}

TEST(GeometryChecks, TheTightestRadiusOfAnArcIsItsRadius) {
    std::vector<engine::Vector3> arc;
    // Ninety-one points one degree apart make a quarter circle of radius 20; 0.01745329 is one
    // degree in radians. Neighbouring points are about 0.35 apart, and the tolerance of 0.2 leaves
    // room for measuring along chords.
    for (int i = 0; i <= 90; ++i) {
        const float angle = static_cast<float>(i) * 0.01745329f;
        arc.push_back({20.0f * std::cos(angle), 0.0f, 20.0f * std::sin(angle)});
    }
    std::size_t where = 0;
    EXPECT_NEAR(kestrova::GeometryChecks::TightestRadius(arc, where), 20.0f, 0.2f);
    // A straight line has no finite radius, so the check asks for a very large result and not for
    // an exact one.
    const std::vector<engine::Vector3> straight = {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}, {0, 0, 15}};
    EXPECT_GT(kestrova::GeometryChecks::TightestRadius(straight, where), 1000.0f);
    // A twelve-metre bus: 6.1 m between its axles at 35 degrees of lock.
    EXPECT_NEAR(kestrova::GeometryChecks::TurningRadius(engine::CarTuning{}), 8.71f, 0.05f);
}

} // namespace
