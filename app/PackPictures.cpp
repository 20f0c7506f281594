/** @file PackPictures.cpp */
#include "app/PackPictures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "app/CityMap.h"
#include "engine/media/Texture.h"
#include "level/LevelPack.h"

namespace kestrova {

namespace {

// Around the outermost stops, so their roads and a block beyond show.
constexpr float kMarginMetres = 70.0f;
// The map's resolution, and so the finest detail a picture can hold: an area narrower than 512 m
// is enlarged by Sample, which blends between map pixels instead of finding more detail.
constexpr float kPixelsPerMetre = 1.0f;

// Starts inside out, with each minimum at plus infinity and each maximum at minus infinity, so the
// first stop sets all four sides. Empty() tests x alone, which is enough because PackArea sets x
// and z together. A single stop gives minX == maxX and is not empty.
struct Area {
    float minX = std::numeric_limits<float>::infinity();
    float minZ = std::numeric_limits<float>::infinity();
    float maxX = -std::numeric_limits<float>::infinity();
    float maxZ = -std::numeric_limits<float>::infinity();
    bool Empty() const { return !(minX <= maxX); }
};

// Finds the box round the stops by comparing each stop a level names with the city's stops by id.
// An id the city lacks adds nothing, and a stop named by several levels changes nothing after the
// first time.
Area PackArea(const ContentSet& content, const ContentSet::PackData& pack) {
    Area area;
    for (const ContentSet::LevelData& level : pack.levels) {
        for (const ContentSet::LevelStop& wanted : level.stops) {
            for (const CityNetwork::Stop& stop : content.city.stops) {
                if (stop.id == wanted.stop) {
                    area.minX = std::min(area.minX, stop.position.x);
                    area.maxX = std::max(area.maxX, stop.position.x);
                    area.minZ = std::min(area.minZ, stop.position.z);
                    area.maxZ = std::max(area.maxZ, stop.position.z);
                }
            }
        }
    }
    // Returned still inside out, before any arithmetic on infinities, so that Draw can see Empty()
    // and take the whole city instead.
    if (area.Empty()) {
        return area;
    }
    area.minX -= kMarginMetres;
    area.maxX += kMarginMetres;
    area.minZ -= kMarginMetres;
    area.maxZ += kMarginMetres;
    // Widened (never cut) to the picture's shape, about its middle.
    const float aspect = static_cast<float>(PackPictures::kWidth) / static_cast<float>(PackPictures::kHeight);
    const float width = area.maxX - area.minX;
    const float depth = area.maxZ - area.minZ;
    // The aspect is 512 / 384 = 4/3. A single stop gives 140 by 140 m after the margin; 140 is
    // less than 186.7, so each side in x grows by 23.3 m. A box of 600 by 140 m takes the other
    // branch: 600 / (4/3) = 450, so each side in z grows by 155 m.
    if (width < depth * aspect) {
        const float grow = (depth * aspect - width) * 0.5f;
        area.minX -= grow;
        area.maxX += grow;
    } else {
        const float grow = (width / aspect - depth) * 0.5f;
        area.minZ -= grow;
        area.maxZ += grow;
    }
    return area;
}

// The map's colour at a ground point, bilinear between its pixels; beyond the map, its edge colour.
CityMap::Rgba Sample(const CityMap& map, const Area& whole, float x, float z) {
    // The half pixel puts whole numbers on pixel centres: at one pixel per metre, a point 10.5 m
    // from minX gives px = 10, exactly the centre of pixel 10. Rows count down from maxZ, because
    // the map's row 0 lies at the largest z.
    const float px = (x - whole.minX) / (whole.maxX - whole.minX) * static_cast<float>(map.Width()) - 0.5f;
    const float py = (whole.maxZ - z) / (whole.maxZ - whole.minZ) * static_cast<float>(map.Height()) - 0.5f;
    const float fx = std::floor(px);
    const float fy = std::floor(py);
    const float tx = px - fx;
    const float ty = py - fy;
    const auto at = [&map](float cx, float cy) {
        // Near an edge fx can be -1 and fx + 1 can equal the width, so the indices are held inside
        // the map, which repeats its edge pixels.
        const int ix = std::clamp(static_cast<int>(cx), 0, map.Width() - 1);
        const int iy = std::clamp(static_cast<int>(cy), 0, map.Height() - 1);
        return map.PixelAt(ix, iy);
    };
    const CityMap::Rgba a = at(fx, fy);
    const CityMap::Rgba b = at(fx + 1.0f, fy);
    const CityMap::Rgba c = at(fx, fy + 1.0f);
    const CityMap::Rgba d = at(fx + 1.0f, fy + 1.0f);
    // Blends along x in both rows, then between the rows. With tx = 0.25, 100 and 200 give 125; if
    // the lower row gives 225 and ty = 0.5, the result is 175. The weights lie between 0 and 1, so
    // the result stays within the four inputs and fits a byte.
    const auto mix = [tx, ty](std::uint8_t p, std::uint8_t q, std::uint8_t r, std::uint8_t s) {
        const float top = static_cast<float>(p) + (static_cast<float>(q) - static_cast<float>(p)) * tx;
        const float bottom = static_cast<float>(r) + (static_cast<float>(s) - static_cast<float>(r)) * tx;
        return static_cast<std::uint8_t>(std::lround(top + (bottom - top) * ty));
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), 255};
}

} // namespace

// The result has one entry per entry of content.packs, in the same order, and Give pairs pictures
// with packs by that index. Without packs it returns before the city is drawn.
std::vector<std::vector<std::uint8_t>> PackPictures::Draw(const ContentSet& content) {
    std::vector<std::vector<std::uint8_t>> pictures;
    if (content.packs.empty()) {
        return pictures;
    }
    // No font: a player's picture carries none of the authors' junction and light-group names.
    CityMap base(content, std::string(), kPixelsPerMetre);
    base.DrawCity();
    // The ground the map covers, from where two of its corners' pixels fall.
    Area whole;
    {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        const engine::Vector3 a{0.0f, 0.0f, 0.0f};
        const engine::Vector3 b{1000.0f, 0.0f, 1000.0f};
        (void)base.PixelOf(a, x0, y0);
        (void)base.PixelOf(b, x1, y1);
        // The scale is measured from the map over 1000 m, so that rounding to whole pixels matters
        // little. If x 0 falls on pixel 300 and x 1000 on pixel 1300, the scale is 1, minX is
        // -300, and a map 2000 pixels wide ends at x 1700. The same scale serves z.
        const float perMetre = static_cast<float>(x1 - x0) / 1000.0f;
        whole.minX = a.x - static_cast<float>(x0) / perMetre;
        whole.maxX = whole.minX + static_cast<float>(base.Width()) / perMetre;
        whole.maxZ = a.z + static_cast<float>(y0) / perMetre;
        whole.minZ = whole.maxZ - static_cast<float>(base.Height()) / perMetre;
    }
    for (std::size_t p = 0; p < content.packs.size(); ++p) {
        // A fresh copy for each pack, so the routes drawn for one do not appear in the next one's
        // picture.
        CityMap map = base;
        for (std::size_t level = 0; level < content.packs[p].levels.size(); ++level) {
            map.DrawRoute(static_cast<int>(p), static_cast<int>(level));
        }
        Area area = PackArea(content, content.packs[p]);
        if (area.Empty()) {
            area = whole;
        }
        // Slid back over the city where the margin or the widening ran past its edge: ground beyond the map
        // would show as a blank band.
        const auto slide = [](float& low, float& high, float lowest, float highest) {
            // An area at least as long as the map on this axis cannot fit inside it, so it is
            // centred and the overhang is equal at both ends. In the other cases the area moves
            // without changing size, which keeps the picture's shape: -50..250 on a map of 0..1000
            // becomes 0..300.
            if (high - low >= highest - lowest) {
                const float shift = (lowest + highest) * 0.5f - (low + high) * 0.5f;
                low += shift;
                high += shift;
            } else if (low < lowest) {
                // The far end moves first, because the distance is taken from the old value of the
                // near one.
                high += lowest - low;
                low = lowest;
            } else if (high > highest) {
                low -= high - highest;
                high = highest;
            }
        };
        slide(area.minX, area.maxX, whole.minX, whole.maxX);
        slide(area.minZ, area.maxZ, whole.minZ, whole.maxZ);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth * kHeight * 4));
        for (int y = 0; y < kHeight; ++y) {
            // Rows run from minZ upwards, the opposite way to the map's own rows, which gives the
            // bottom-up order the header promises. The half pixel samples the middle of each
            // picture pixel.
            const float z = area.minZ + (static_cast<float>(y) + 0.5f) / kHeight * (area.maxZ - area.minZ);
            for (int x = 0; x < kWidth; ++x) {
                const float gx =
                    area.minX + (static_cast<float>(x) + 0.5f) / kWidth * (area.maxX - area.minX);
                const CityMap::Rgba c = Sample(map, whole, gx, z);
                const auto at = static_cast<std::size_t>((y * kWidth + x) * 4);
                rgba[at] = c.r;
                rgba[at + 1] = c.g;
                rgba[at + 2] = c.b;
                rgba[at + 3] = 255;
            }
        }
        pictures.push_back(std::move(rgba));
    }
    return pictures;
}

// Checks first whether a pack still lacks a picture, since Draw works through the whole city and
// all packs even when only one needs it. A second call with the pictures in place therefore costs
// almost nothing.
void PackPictures::Give(const ContentSet& content) {
    const bool wanted =
        std::any_of(content.levelPacks.begin(), content.levelPacks.end(),
                    [](const auto& pack) { return pack != nullptr && pack->pictureOfPack == nullptr; });
    if (!wanted) {
        return;
    }
    std::vector<std::vector<std::uint8_t>> pictures = Draw(content);
    // Stops at the shorter list, so an entry of levelPacks beyond content.packs gets no picture.
    // Pictures has the same length as content.packs, which keeps packs[i] below in range.
    for (std::size_t i = 0; i < content.levelPacks.size() && i < pictures.size(); ++i) {
        LevelPack* pack = content.levelPacks[i].get();
        if (pack == nullptr || pack->pictureOfPack != nullptr) {
            continue;
        }
        auto texture = engine::Texture::Create(content.packs[i].name + " Picture", kWidth, kHeight);
        (void)texture->SetPixels(kWidth, kHeight, std::move(pictures[i]));
        pack->pictureOfPack = std::move(texture);
    }
}

} // namespace kestrova
