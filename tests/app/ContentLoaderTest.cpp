/** @file ContentLoaderTest.cpp The shipped content reads, validates and builds; broken content is reported
 * where it breaks. */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/ContentLoader.h"
#include "app/ContentValidator.h"
#include "customization/CustomizeBehaviour.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CarController.h"
#include "engine/scene/GameObject.h"
#include "level/HitTrigger.h"
#include "level/Level.h"
#include "level/ParkingSpotTrigger.h"
#include "level/PlayerVariables.h"
#include "tests/app/ShippedContent.h"
#include "tests/support/EngineTest.h"

namespace {

using json = nlohmann::json;

using app_testing::ContentDirectory;

// Runs the shipped content through reading, validating and building, then spoils it in memory and
// checks that each fault is reported with its file and place. The tests share one path: the
// shipped files are read into a map from file name to text, a change edits that map, and a
// ContentLoader reads it, after which either the validator or Build judges the result. Nothing on
// disk is altered, and each test starts from a fresh copy of the texts. A small hand-made city at
// the end checks one-way roads apart from the shipped content.
std::map<std::string, std::string> ShippedTexts() {
    std::map<std::string, std::string> files;
    for (const std::string& name : ContentLoader::FileNames()) {
        // A file that does not open still gets an entry, with empty text, so the fault would
        // surface as a reading problem and not as a missing file.
        std::ifstream in(ContentDirectory() / name);
        std::ostringstream text;
        text << in.rdbuf();
        files[name] = text.str();
    }
    return files;
}

// Gives the clip names the content may refer to: the file name without folder or extension, so
// "audio/horn_two.ogg" becomes "horn_two". The order is whatever the directory gives, so nothing
// may depend on it.
std::vector<std::string> ShippedClips() {
    std::vector<std::string> clips;
    for (const auto& entry : std::filesystem::directory_iterator(ContentDirectory() / "audio")) {
        clips.push_back(entry.path().stem().string());
    }
    return clips;
}

// One indented line per problem, for failure messages. An empty list gives an empty string, which
// lets a test compare with "" and show the unexpected problems when it fails.
std::string Describe(const std::vector<ContentError>& problems) {
    std::string text;
    for (const ContentError& problem : problems) {
        text += "  " + problem.ToString() + "\n";
    }
    return text;
}

// Reads and validates the texts, as the game's start does.
std::vector<ContentError> ProblemsOf(const std::map<std::string, std::string>& files) {
    ContentLoader loader;
    // Texts that fail to read never reach the validator, so the result holds problems from one
    // stage or the other, not from both. A case that expects a validator problem must therefore
    // leave all files readable.
    if (!loader.LoadTexts(files, ShippedClips())) {
        return loader.Problems();
    }
    return ContentValidator::Validate(loader.Content());
}

// Fixture for the tests that build the content's templates or count lines in the engine's log.
class ShippedContentTest : public testing_support::EngineTest {};

TEST_F(ShippedContentTest, LoadsValidatesAndBuildsWithoutAProblem) {
    ContentLoader loader;
    const bool loaded = loader.LoadAndValidate(ContentDirectory());
    ASSERT_TRUE(loaded) << Describe(loader.Problems());
    // Held by reference, so what Build fills in further down is visible through the same name.
    const ContentSet& content = loader.Content();
    // Exact counts pin what the game relies on here, while the lower bounds let the content grow
    // without a change to this test.
    EXPECT_EQ(content.difficulties.size(), 3u);
    EXPECT_GE(content.buses.size(), 4u);
    EXPECT_GE(content.drivers.size(), 4u);
    EXPECT_GE(content.missions.size(), 12u);
    EXPECT_GE(content.city.junctions.size(), 12u);
    EXPECT_FALSE(content.city.railway.points.empty());
    EXPECT_GE(std::count_if(content.city.junctions.begin(), content.city.junctions.end(),
                            [](const CityNetwork::Junction& j) { return !j.lightGroups.empty(); }),
              6);
    EXPECT_TRUE(std::any_of(content.city.roads.begin(), content.city.roads.end(),
                            [](const CityNetwork::Road& r) { return !r.bend.empty(); }));
    EXPECT_FALSE(content.city.pavements.empty());
    EXPECT_FALSE(content.city.blocks.empty());
    EXPECT_GE(std::count_if(content.missions.begin(), content.missions.end(),
                            [](const auto& m) { return m->DailyMission; }),
              2);
    ASSERT_EQ(content.packs.size(), 2u);

    // Build comes after the checks on the read data, because the level packs and templates
    // examined from here on are its work.
    ASSERT_TRUE(loader.Build()) << Describe(loader.Problems());
    ASSERT_EQ(content.levelPacks.size(), 2u);
    for (const auto& pack : content.levelPacks) {
        ASSERT_EQ(pack->LevelCount(), 5);
        // The first level of a pack has to be open from the start, or the player could not enter
        // the pack.
        EXPECT_TRUE(pack->LevelsOfThisPack().front().Get()->Unlocked);
    }
    EXPECT_FALSE(content.passengerTemplates.empty());

    // The first level's template carries its stops as the level handler reads them.
    const Level* first = content.levelPacks[0]->LevelsOfThisPack()[0].Get();
    ASSERT_NE(first, nullptr);
    // The sizes must agree before the loop, which shows that no stop was dropped or added while
    // the template was built.
    ASSERT_EQ(first->TheLevelParts().size(), content.packs[0].levels[0].stops.size());
    // Compares the asset itself, so the level must share the difficulty's one asset and not carry
    // a copy with equal values.
    EXPECT_EQ(first->MyDifficulty, content.FindDifficulty("relaxed")->asset);
    for (const Level::LevelPart& part : first->TheLevelParts()) {
        ParkingSpotTrigger* spot = part.TheParkingSpot.Get();
        ASSERT_NE(spot, nullptr);
        ASSERT_NE(part.PlaceForPassengersToStandIn.Get(), nullptr);
        std::vector<HitTrigger*> zones;
        spot->GetGameObject().GetComponentsInChildren<HitTrigger>(zones);
        // Each parking spot has two hit zones for two different spots. The child has to point back
        // to its trigger, or a hit could not be passed on to the spot it belongs to.
        ASSERT_EQ(zones.size(), 2u);
        EXPECT_NE(zones[0]->myHitSpot, zones[1]->myHitSpot);
        EXPECT_EQ(zones[0]->myParkingSpotTrigger.Get(), spot);
    }

    // Every bus template has the seats and tuning its entry gives.
    for (const ContentSet::BusData& bus : content.buses) {
        engine::CarController* controller = bus.asset->CarTemplate().Get();
        ASSERT_NE(controller, nullptr) << bus.id;
        EXPECT_EQ(controller->tuning.mass, bus.tuning.mass);
        EXPECT_NE(controller->GetGameObject().GetComponent<CustomizeBehaviour>(), nullptr);
        const auto* variables = controller->GetGameObject().GetComponent<PlayerVariables>();
        ASSERT_NE(variables, nullptr);
        // There is one place to sit per seat in the bus's entry; a mismatch would make the seat
        // count promise places the template lacks.
        EXPECT_EQ(static_cast<int>(variables->placesToSit.size()), bus.seats);
    }
    for (const ContentSet::DriverData& driver : content.drivers) {
        EXPECT_NE(driver.asset->Driver().Get(), nullptr) << driver.id;
    }
}

TEST(ContentFiles, AMissionWithNoWayIntoPlayIsWarnedAboutButStillRuns) {
    std::map<std::string, std::string> files = ShippedTexts();
    ContentLoader shipped;
    ASSERT_TRUE(shipped.LoadTexts(files, ShippedClips()));
    EXPECT_EQ(Describe(ContentValidator::MissionsWithoutAWayIntoPlay(shipped.Content())), "")
        << "every shipped mission can come into play";

    json missions = json::parse(files["missions.json"]);
    // Mission 3 loses the flag that makes it daily, and below mission 5 is told to wait for
    // mission 5, a condition it can never meet. The two warnings are expected in that order, by
    // mission index.
    missions["missions"][3].erase("daily");
    missions["missions"][5]["notBefore"] = json::array({5});
    files["missions.json"] = missions.dump();
    ContentLoader loader;
    ASSERT_TRUE(loader.LoadTexts(files, ShippedClips()));
    // Validate must stay empty here, since its problems stop Build, while these warnings come from
    // a separate call and leave the content usable.
    EXPECT_TRUE(ContentValidator::Validate(loader.Content()).empty()) << "a warning, not an error";
    const std::vector<ContentError> warnings =
        ContentValidator::MissionsWithoutAWayIntoPlay(loader.Content());
    ASSERT_EQ(warnings.size(), 2u) << Describe(warnings);
    EXPECT_EQ(warnings[0].ToString(),
              "missions.json /missions/3: \"Easy does it\" never comes into play: it is not daily");
    EXPECT_EQ(warnings[1].ToString(), "missions.json /missions/5/notBefore: \"Early bird\" never comes into "
                                      "play: it waits for itself to have been played");
}

TEST(ContentFiles, AMissingFolderIsOneProblemPerFile) {
    ContentLoader loader;
    EXPECT_FALSE(loader.LoadAndValidate(ContentDirectory() / "no such folder"));
    // Asserted before the loop, since the loop uses one index for both lists. It also fixes the
    // order: problems come in the order of FileNames.
    ASSERT_EQ(loader.Problems().size(), ContentLoader::FileNames().size()) << Describe(loader.Problems());
    for (std::size_t i = 0; i < loader.Problems().size(); ++i) {
        EXPECT_EQ(loader.Problems()[i].file, ContentLoader::FileNames()[i]);
        EXPECT_NE(loader.Problems()[i].what.find("missing file"), std::string::npos);
    }
}

TEST(ContentFiles, BuildRefusesContentThatDoesNotValidate) {
    auto files = ShippedTexts();
    // Well-formed JSON with the right fields, so reading succeeds and only validation can object
    // to the empty packs. That makes Build the step that must refuse it.
    files["packs.json"] = R"({"packs": [], "tutorialPages": []})";
    ContentLoader loader;
    ASSERT_TRUE(loader.LoadTexts(files, ShippedClips()));
    EXPECT_FALSE(loader.Build());
    ASSERT_FALSE(loader.Problems().empty());
    EXPECT_EQ(loader.Problems()[0].file, "packs.json");
}

// One broken input: a change to the shipped texts, and the problem expected among those reported.
struct BrokenCase {
    // Only names the case in a failure message; it takes no part in the matching.
    const char* name;
    // Edits the map of texts in place. It may also remove an entry, which stands for a file that
    // is not there.
    std::function<void(std::map<std::string, std::string>&)> breakIt;
    const char* file;
    // JSON pointer that must match the reported place exactly. It is empty when the whole file is
    // at fault, as with text that is not JSON.
    const char* place;
    const char* words; // part of what is wrong
};

// Sets the value at `pointer` of the file; a null value removes it.
std::function<void(std::map<std::string, std::string>&)> Set(const char* file, const char* pointer,
                                                             json value) {
    // Captures by copy, because the function runs after Set has returned. The two names are copied
    // as bare pointers, so they must outlive it, as string literals do.
    return [=](std::map<std::string, std::string>& files) {
        json root = json::parse(files[file]);
        const json::json_pointer at(pointer);
        // Null stands for removal, so this helper cannot write a JSON null. The parent must be an
        // object, since erasing by name throws on an array.
        if (value.is_null()) {
            root[at.parent_pointer()].erase(at.back());
        } else {
            // Writing through a pointer also creates a member that is absent, so a mistyped last
            // name adds a field instead of failing.
            root[at] = value;
        }
        files[file] = root.dump();
    };
}

// Joins two changes into one, with a first, so b works on the texts as a left them.
std::function<void(std::map<std::string, std::string>&)>
Both(std::function<void(std::map<std::string, std::string>&)> a,
     std::function<void(std::map<std::string, std::string>&)> b) {
    return [=](std::map<std::string, std::string>& files) {
        a(files);
        b(files);
    };
}

// A stop on a road between two junctions no other road touches.
void AddIsland(std::map<std::string, std::string>& files) {
    json city = json::parse(files["city.json"]);
    city["junctions"].push_back({{"id", "isle_a"}, {"at", {900, 900}}});
    city["junctions"].push_back({{"id", "isle_b"}, {"at", {1100, 900}}});
    city["roads"].push_back({{"from", "isle_a"}, {"to", "isle_b"}});
    // Copying a shipped stop keeps its other fields valid, so the island's only fault is that no
    // road leads there.
    json stop = city["stops"][0];
    stop["id"] = "lighthouse";
    // The new road was appended just above, so its index is the size less one. Taken before that
    // push it would name a shipped road, and the stop could be reached.
    stop["road"] = city["roads"].size() - 1;
    city["stops"].push_back(stop);
    files["city.json"] = city.dump();
}

TEST(ContentFiles, EachBrokenInputIsReportedWithItsFileAndPlace) {
    // The reported place can differ from the changed one: emptying the cancels of light 1 is
    // reported at light 0, whose own entry is now the one without an answer. Likewise an over-full
    // bus is reported at the level's list of stops, not at the stop whose passengers were raised.
    const std::vector<BrokenCase> cases = {
        {"bad JSON", [](auto& files) { files["packs.json"] = "{\"packs\": [ {\"name\": }"; }, "packs.json",
         "", "not JSON"},
        {"not an object", [](auto& files) { files["buses.json"] = "[1, 2]"; }, "buses.json", "",
         "expected an object"},
        {"missing file", [](auto& files) { files.erase("figures.json"); }, "figures.json", "",
         "missing file"},
        {"missing field", Set("packs.json", "/packs/0/levels/2/difficulty", nullptr), "packs.json",
         "/packs/0/levels/2/difficulty", "missing"},
        {"wrong type", Set("buses.json", "/buses/1/seats", "ten"), "buses.json", "/buses/1/seats",
         "expected a whole number"},
        {"fraction for a count", Set("buses.json", "/buses/0/seats", 10.5), "buses.json", "/buses/0/seats",
         "expected a whole number"},
        {"colour out of range", Set("buses.json", "/buses/2/paints/1/color/0", 3.0), "buses.json",
         "/buses/2/paints/1/color/0", "0..1"},
        {"unknown enum name", Set("missions.json", "/missions/4/goals/0/type", "Faster"), "missions.json",
         "/missions/4/goals/0/type", "none of"},
        {"unknown stop", Set("packs.json", "/packs/1/levels/3/stops/2/stop", "nowhere"), "packs.json",
         "/packs/1/levels/3/stops/2/stop", "no stop \"nowhere\""},
        {"unknown difficulty", Set("packs.json", "/packs/0/levels/1/difficulty", "brutal"), "packs.json",
         "/packs/0/levels/1/difficulty", "no difficulty"},
        {"unknown figure", Set("drivers.json", "/drivers/2/figure", "ghost"), "drivers.json",
         "/drivers/2/figure", "no figure"},
        {"unknown junction", Set("city.json", "/roads/3/to", "j99"), "city.json", "/roads/3/to",
         "no junction"},
        {"unknown bus in a reward", Set("missions.json", "/missions/9/rewards/0/amount", 7), "missions.json",
         "/missions/9/rewards/0/amount", "no bus 7"},
        {"unknown mission in a list", Set("missions.json", "/missions/8/notBefore/0", 40), "missions.json",
         "/missions/8/notBefore/0", "no mission 40"},
        {"unreachable stop",
         Both(AddIsland, Set("packs.json", "/packs/0/levels/1/stops/2/stop", "lighthouse")), "packs.json",
         "/packs/0/levels/1/stops/2", "cannot be reached"},
        {"bands out of order", Set("difficulties.json", "/difficulties/1/bands/2/border", 90),
         "difficulties.json", "/difficulties/1/bands/2/border", "highest border down"},
        {"equal bands", Set("difficulties.json", "/difficulties/0/bands/1/border", 75), "difficulties.json",
         "/difficulties/0/bands/1/border", "highest border down"},
        {"too few seats", Set("packs.json", "/packs/1/levels/4/stops/1/passengers", 9), "packs.json",
         "/packs/1/levels/4/stops", "has only 10 seats"},
        {"first level locked", Set("packs.json", "/packs/1/levels/0/unlocked", false), "packs.json",
         "/packs/1/levels/0/unlocked", "must be unlocked"},
        {"pack locked", Set("packs.json", "/packs/1/unlocked", false), "packs.json", "/packs/1/unlocked",
         "nothing unlocks one"},
        {"no tutorial", Set("packs.json", "/packs/0/levels/0/tutorial", false), "packs.json",
         "/packs/0/levels/0/tutorial", "tutorial"},
        {"one-sided light conflict", Set("city.json", "/junctions/5/lights/1/cancels", json::array()),
         "city.json", "/junctions/5/lights/0/cancels/0", "in turn"},
        {"spawn band out of order", Set("packs.json", "/packs/0/levels/3/cars/minDistance", 200),
         "packs.json", "/packs/0/levels/3/cars", "spawn band"},
        {"stop on no road", Set("city.json", "/stops/4/road", 400), "city.json", "/stops/4/road", "no road"},
        {"unknown clip", Set("buses.json", "/buses/2/sounds/horn", "kazoo"), "buses.json",
         "/buses/2/sounds/horn", "no clip \"kazoo\""},
        {"carts out of order", Set("city.json", "/railway/trains/minCarts", 9), "city.json",
         "/railway/trains", "minCarts <= maxCarts"},
        {"flat building", Set("city.json", "/blocks/3/size/1", 0), "city.json", "/blocks/3/size", "above 0"},
        {"unknown shape", Set("city.json", "/blocks/0/shape", "pyramid"), "city.json", "/blocks/0/shape",
         "none of box, cylinder"},
        {"unknown landmark", Set("city.json", "/stops/4/landmark", "castle"), "city.json", "/stops/4/landmark",
         "no landmark kind \"castle\"; the kinds are station, school"},
        {"landmark not a name", Set("city.json", "/stops/2/landmark", 3), "city.json", "/stops/2/landmark",
         "expected a string"},
        {"too few tutorial pages",
         [](auto& files) {
             json packs = json::parse(files["packs.json"]);
             // Erasing index 3 twice takes out the fourth and fifth pages, because the later ones
             // move down after the first erase.
             packs["tutorialPages"].erase(3);
             packs["tutorialPages"].erase(3);
             files["packs.json"] = packs.dump();
         },
         "packs.json", "/tutorialPages", "four pages"},
        {"duplicate id", Set("buses.json", "/buses/3/id", "city12"), "buses.json", "/buses/3/id",
         "used twice"},
    };
    for (const BrokenCase& broken : cases) {
        // Each case starts from the shipped texts, so one break cannot hide or cause the problem
        // of another.
        auto files = ShippedTexts();
        broken.breakIt(files);
        const std::vector<ContentError> problems = ProblemsOf(files);
        bool found = false;
        for (const ContentError& problem : problems) {
            // File and place must be equal, but the words need only occur in the message. Further
            // problems are allowed, since one break may have several consequences.
            found = found || (problem.file == broken.file && problem.place == broken.place &&
                              problem.what.find(broken.words) != std::string::npos);
        }
        // An expectation and not an assertion, so a failing case does not keep the later ones from
        // running.
        EXPECT_TRUE(found) << broken.name << ": expected " << broken.file << " " << broken.place << " \""
                           << broken.words << "\", got\n"
                           << Describe(problems);
    }
}

TEST(ContentFiles, EveryProblemOfAFileIsListedNotOnlyTheFirst) {
    auto files = ShippedTexts();
    // Two breaks in one file and one in another show that reading goes on past a bad field and
    // past a bad file.
    Set("buses.json", "/buses/0/seats", "many")(files);
    Set("buses.json", "/buses/2/name", nullptr)(files);
    Set("missions.json", "/missions/1/check", 4)(files);
    const std::vector<ContentError> problems = ProblemsOf(files);
    // All three are reading problems, so the validator is not run and can add none. They come in
    // the order buses.json, then missions.json, and by place within the file.
    ASSERT_EQ(problems.size(), 3u) << Describe(problems);
    EXPECT_EQ(problems[0].ToString(), "buses.json /buses/0/seats: is a string, expected a whole number");
    EXPECT_EQ(problems[1].ToString(), "buses.json /buses/2/name: missing; expected a string");
    EXPECT_EQ(problems[2].ToString(), "missions.json /missions/1/check: is a number, expected a string");
}

TEST(ContentFiles, BadJsonNamesWhereItBreaks) {
    auto files = ShippedTexts();
    // On the second line the two spaces, the brace, the key and the value \"a\" take columns 1 to
    // 12, the first comma is column 13, and the second comma, where parsing breaks, is column 14.
    files["drivers.json"] = "{\"drivers\": [\n  {\"id\": \"a\",, }\n]}";
    const std::vector<ContentError> problems = ProblemsOf(files);
    ASSERT_EQ(problems.size(), 1u) << Describe(problems);
    EXPECT_EQ(problems[0].file, "drivers.json");
    EXPECT_NE(problems[0].what.find("line 2, column 14"), std::string::npos) << problems[0].what;
}

TEST(CityRoutes, OneWayRoadsAreDrivenOnlyTheirWay) {
    // a -> b one way, b - c two way, d alone; a stop on each road.
    CityNetwork city;
    // Roads refer to junctions by index, so a to e are 0 to 4 in this order.
    for (const char* id : {"a", "b", "c", "d", "e"}) {
        city.junctions.push_back({id, {}, {}});
    }
    city.roads = {{0, 1, true, {}}, {1, 2, false, {}}, {3, 4, false, {}}};
    // The number after the id is the index of the stop's road: ab lies on the one-way road 0, bc
    // on road 1 and de on road 2, which shares no junction with the others.
    city.stops = {{"ab", 0, {}, 0.0f, false, {}, {}, {}},
                  {"bc", 1, {}, 0.0f, false, {}, {}, {}},
                  {"de", 2, {}, 0.0f, false, {}, {}, {}}};
    struct Route {
        int from, to;
        bool drivable;
    };
    // From ab to bc follows the one-way road forward through b, while the way back would need b to
    // a and is refused. A stop counts as reachable from itself, even on a one-way road. The road
    // of de is cut off in both directions, and index 7 names no stop, so the answer must be false.
    for (const Route& route : {Route{0, 1, true}, Route{1, 0, false}, Route{0, 0, true}, Route{1, 1, true},
                               Route{0, 2, false}, Route{2, 1, false}, Route{1, 7, false}}) {
        EXPECT_EQ(city.CanDrive(route.from, route.to), route.drivable) << route.from << " -> " << route.to;
    }
}

TEST_F(ShippedContentTest, ProblemsAreLoggedOneLineEach) {
    auto files = ShippedTexts();
    Set("packs.json", "/packs/0/levels/1/difficulty", "brutal")(files);
    ContentLoader loader;
    // An unknown difficulty is still readable text, so loading succeeds and the fault appears only
    // when Build validates.
    ASSERT_TRUE(loader.LoadTexts(files, ShippedClips()));
    EXPECT_FALSE(loader.Build());
    loader.LogProblems();
    // A count of exactly one also catches a problem that is logged twice, for instance by Build
    // and again by LogProblems.
    EXPECT_EQ(
        log.Count(engine::LogLevel::Error,
                  "packs.json /packs/0/levels/1/difficulty: no difficulty \"brutal\" in difficulties.json"),
        1);
}

} // namespace
