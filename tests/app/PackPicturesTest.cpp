/** @file PackPicturesTest.cpp Each pack's picture: its own part of the city with its routes on it, the same
 * on every run, and a picture even for a pack whose stops the city lacks. */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/CityMap.h"
#include "app/ContentLoader.h"
#include "app/PackPictures.h"
#include "tests/app/ContentTexts.h"

namespace {

using kestrova::CityMap;
using kestrova::PackPictures;

// A pixel counts when each of its red, green and blue bytes lies within the tolerance on its own,
// so with 40 a channel may be off by 40 either way. The fourth byte, alpha, is not looked at.
int CountNear(const std::vector<std::uint8_t>& rgba, const CityMap::Rgba& colour, int tolerance) {
    int count = 0;
    // Written as i + 3 < size and not i < size - 3, because the size is unsigned: an empty buffer
    // would wrap round to a huge bound and be read past its end.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (std::abs(rgba[i] - colour.r) <= tolerance && std::abs(rgba[i + 1] - colour.g) <= tolerance &&
            std::abs(rgba[i + 2] - colour.b) <= tolerance) {
            ++count;
        }
    }
    return count;
}

TEST(PackPictures, EachPackShowsItsOwnPartOfTheCityWithItsRoutesTheSameEveryTime) {
    ContentLoader loader;
    ASSERT_TRUE(loader.LoadAndValidate(app_testing::ContentDirectory()));
    const ContentSet& content = loader.Content();
    // Stops the test here, since pictures[0] and pictures[1] are compared below.
    ASSERT_GE(content.packs.size(), 2u) << "the shipped content has packs in different parts of the city";
    const auto pictures = PackPictures::Draw(content);
    ASSERT_EQ(pictures.size(), content.packs.size());
    for (std::size_t p = 0; p < pictures.size(); ++p) {
        SCOPED_TRACE(content.packs[p].name);
        ASSERT_EQ(pictures[p].size(),
                  static_cast<std::size_t>(PackPictures::kWidth * PackPictures::kHeight * 4));
        // Its routes show, and so do its stops, the map's own colours.
        EXPECT_GT(CountNear(pictures[p], CityMap::kRoute, 40), 200);
        EXPECT_GT(CountNear(pictures[p], CityMap::kStop, 40), 10);
    }
    int differing = 0;
    for (std::size_t i = 0; i < pictures[0].size(); ++i) {
        // Counts bytes, not pixels: one pixel can add up to four. Indexing the second picture by
        // the first one's size holds because the loop above has asserted the same size for each.
        differing += pictures[0][i] != pictures[1][i] ? 1 : 0;
    }
    EXPECT_GT(differing, static_cast<int>(pictures[0].size() / 10)) << "two packs, two pictures";
    EXPECT_EQ(PackPictures::Draw(content), pictures) << "drawn again, the same pictures";
}

TEST(PackPictures, APackWhoseStopsTheCityLacksShowsTheWholeCityAndNothingBreaks) {
    ContentLoader loader;
    ASSERT_TRUE(loader.LoadAndValidate(app_testing::ContentDirectory()));
    // A copy, so that the stops can be overwritten without touching what the loader holds.
    ContentSet content = loader.Content();
    for (ContentSet::LevelData& level : content.packs[0].levels) {
        for (ContentSet::LevelStop& stop : level.stops) {
            // Only the first pack loses its stops; the others keep theirs, and the number of
            // pictures must not change.
            stop.stop = "nowhere";
        }
    }
    const auto pictures = PackPictures::Draw(content);
    ASSERT_EQ(pictures.size(), content.packs.size());
    EXPECT_GT(CountNear(pictures[0], CityMap::kStop, 40), 10)
        << "the city's stops, though none is the pack's";

    // With no packs at all the result is an empty list, not a failure.
    ContentSet empty;
    EXPECT_TRUE(PackPictures::Draw(empty).empty());
}

} // namespace
