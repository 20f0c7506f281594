/** @file CityMapTest.cpp The shipped city's map: every stop's colour where it stands, a level's route, the
 * problems ringed, and the PNG written. */
#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/AllowanceFit.h"
#include "app/CityMap.h"
#include "app/ContentLoader.h"
#include "app/GeometryChecks.h"
#include "tests/app/ContentTexts.h"

namespace {

using kestrova::CityMap;

// Draws the shipped city into an image and reads single pixels back: PixelOf turns a place in the
// world into a pixel, PixelAt gives the colour there, so a wrong projection and a wrong drawing
// order both show as a wrong colour. A second run moves one stop to provoke a geometry problem and
// looks for the ring around it. The last part leaves the map and checks how time allowances are
// fitted and written back into the text of packs.json without disturbing anything else in it.
TEST(CityMap, ShowsEveryStopWhereItStandsAndTheLevelsRoute) {
    ContentLoader loader;
    ASSERT_TRUE(loader.LoadAndValidate(app_testing::ContentDirectory()));
    const ContentSet& content = loader.Content();
    CityMap map(content, CityMap::FindFont(app_testing::ContentDirectory().string()));
    map.DrawCity();
    // Both indices count from zero, so 0 and 4 mean level 1.5. The route is drawn before the stops
    // are sampled, so the loop also proves that it does not paint over a stop's colour.
    map.DrawRoute(0, 4);
    for (const CityNetwork::Stop& stop : content.city.stops) {
        int x = 0;
        int y = 0;
        ASSERT_TRUE(map.PixelOf(stop.position, x, y)) << stop.id;
        EXPECT_EQ(map.PixelAt(x, y), CityMap::kStop) << stop.id;
    }
    // The route of level 1.5 leaves the harbour eastward along its lane, 3 m from the stop's side.
    int x = 0;
    int y = 0;
    ASSERT_TRUE(map.PixelOf({160.0f, 0.0f, -3.0f}, x, y));
    EXPECT_EQ(map.PixelAt(x, y), CityMap::kRoute);
    // North is up: the harbour, at the south edge, is below the stadium.
    int stadiumX = 0;
    int stadiumY = 0;
    ASSERT_TRUE(map.PixelOf(content.city.stops[11].position, stadiumX, stadiumY));
    ASSERT_TRUE(map.PixelOf(content.city.stops[0].position, x, y));
    // Pixel rows count downward, so the place further south has the larger y.
    EXPECT_GT(y, stadiumY);
    EXPECT_LT(x, stadiumX);

    // The process id keeps test runs going on at the same time from writing to one file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("kestrova-map-" + std::to_string(::getpid()) + ".png");
    std::string why;
    ASSERT_TRUE(map.WritePng(file.string(), why)) << why;
    EXPECT_GT(std::filesystem::file_size(file), 10000u);
    std::filesystem::remove(file);
}

TEST(CityMap, RingsAProblemWhereItIs) {
    app_testing::Texts files = app_testing::ShippedTexts();
    // This one move must yield exactly one geometry problem, which is what the assertion on the
    // count relies on.
    app_testing::Set("city.json", "/stops/2/at", {500, -60})(files);
    ContentLoader loader;
    ASSERT_TRUE(loader.LoadTexts(files, app_testing::ShippedClips()));
    const std::vector<kestrova::GeometryProblem> problems = kestrova::GeometryChecks::Check(loader.Content());
    ASSERT_EQ(problems.size(), 1u);
    // An empty font path leaves the map without labels, and drawing has to work all the same.
    CityMap map(loader.Content(), std::string());
    EXPECT_FALSE(map.HasLabels());
    map.DrawCity();
    map.MarkProblems(problems);
    int x = 0;
    int y = 0;
    // The ring is sampled 9 units along z from the problem's centre, because the colour is
    // expected on the ring itself.
    ASSERT_TRUE(map.PixelOf(problems[0].where + engine::Vector3{0.0f, 0.0f, 9.0f}, x, y));
    EXPECT_EQ(map.PixelAt(x, y), CityMap::kProblem);
}

TEST(AllowanceFit, FitsTheSlowestRunAndRewritesOnlyThoseNumbers) {
    // The pairs agree with a quarter more plus 10, rounded up to a multiple of five: 41 gives
    // 61.25 and so 65, while 40 gives exactly 60.
    const std::pair<float, float> fits[] = {{40.0f, 60.0f}, {41.0f, 65.0f}, {0.0f, 10.0f}, {100.0f, 135.0f}};
    for (const auto& [slowest, fitted] : fits) {
        EXPECT_EQ(kestrova::FittedAllowance(slowest), fitted) << slowest;
    }
    const std::string shipped = app_testing::ShippedTexts()["packs.json"];
    std::string text = shipped;
    std::string why;
    ASSERT_TRUE(kestrova::ReplaceNumbers(
        text, {{"/packs/0/levels/1/stops/2/seconds", 180.0f}, {"/packs/1/levels/4/stops/5/seconds", 97.5f}},
        why))
        << why;
    nlohmann::json before = nlohmann::json::parse(shipped);
    const nlohmann::json after = nlohmann::json::parse(text);
    EXPECT_EQ(after["packs"][0]["levels"][1]["stops"][2]["seconds"], 180);
    EXPECT_EQ(after["packs"][1]["levels"][4]["stops"][5]["seconds"], 97.5);
    // The same two numbers are put into the parsed original, so equality of the whole trees proves
    // that no other value changed.
    before["packs"][0]["levels"][1]["stops"][2]["seconds"] = 180;
    before["packs"][1]["levels"][4]["stops"][5]["seconds"] = 97.5;
    EXPECT_EQ(after, before);
    // The author's layout stays: the same lines, one of them changed in two characters.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(shipped.begin(), shipped.end(), '\n'));
    EXPECT_EQ(text.size(), shipped.size() + 1); // "215" -> "180", "220" -> "97.5"

    std::string unchanged = shipped;
    // A place that cannot be replaced is named in the message, and the text stays as it was.
    EXPECT_FALSE(kestrova::ReplaceNumbers(unchanged, {{"/packs/0/levels/0/stops/0/seconds", 50.0f}}, why));
    EXPECT_NE(why.find("/packs/0/levels/0/stops/0/seconds"), std::string::npos) << why;
    EXPECT_EQ(unchanged, shipped);
    // Text that is not whole JSON must give false, not an exception.
    std::string broken = "{\"packs\": [";
    EXPECT_FALSE(kestrova::ReplaceNumbers(broken, {{"/packs/0", 1.0f}}, why));
}

} // namespace
