/** @file CityMap.h The city drawn from above into a picture, for content authors: roads and their lanes,
 * junctions and light groups, stops, the railway, a level's route and the problems the validator found. */
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/ContentSet.h"
#include "app/GeometryChecks.h"
#include "app/RoadLayout.h"
#include "engine/math/Vector3.h"

namespace kestrova {

// Drawn on the CPU from the same RoadLayout the city's builder makes the roads from, so the map shows what
// the game builds. North (+z) is up and east (+x) right. Labels need a TrueType font; without one the map is
// drawn without them. Costs one RGBA buffer of the picture's size (about 5.6 MB for the shipped city at
// 2 pixels a metre); bench/content_checks measures the drawing.
class CityMap {
public:
    struct Rgba {
        std::uint8_t r = 0;
        std::uint8_t g = 0;
        std::uint8_t b = 0;
        std::uint8_t a = 255;
        bool operator==(const Rgba&) const = default;
    };
    // The colour a stop's body is filled with, which nothing else uses.
    static constexpr Rgba kStop{214, 38, 160, 255};
    static constexpr Rgba kProblem{230, 20, 20, 255};
    static constexpr Rgba kRoute{20, 170, 230, 255};

    // The font of the labels: content/fonts/DejaVuSans.ttf of `contentFolder`, else the system's DejaVu
    // Sans; empty when neither exists.
    static std::string FindFont(const std::string& contentFolder);

    // Sized to hold the whole city at `pixelsPerMetre` (less for a city too large for 4096 pixels).
    CityMap(const ContentSet& content, std::string fontPath, float pixelsPerMetre = 2.0f);

    // Ground, blocks, pavements, roads and lanes, junctions and their light groups, the railway and its
    // crossing, and the stops with their headings and names.
    void DrawCity();
    // The route of a level from stop to stop, each stop numbered in driving order.
    void DrawRoute(int pack, int level);
    // A ring round each problem's place, numbered as the list is.
    void MarkProblems(const std::vector<GeometryProblem>& problems);

    [[nodiscard]] bool WritePng(const std::string& file, std::string& why) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgba PixelAt(int x, int y) const;
    // The pixel a point of the ground falls on; false outside the picture.
    bool PixelOf(const engine::Vector3& point, int& x, int& y) const;
    bool HasLabels() const { return !font_.empty(); }

    // `kestrova --map FILE [--map-level P.L]`: reads the content, draws it with every problem the checks
    // find, writes the picture and says so on `out`; the exit status.
    static int DrawToFile(const std::string& contentFolder, const std::string& file, const std::string& level,
                          std::ostream& out);

private:
    struct Point2 {
        float x;
        float y;
    };
    Point2 ToPixel(const engine::Vector3& point) const;
    void Blend(int x, int y, Rgba colour, float coverage);
    void Fill(Rgba colour);
    // Widths and radii in metres on the ground.
    void Line(const engine::Vector3& a, const engine::Vector3& b, float width, Rgba colour);
    void Polyline(const std::vector<engine::Vector3>& points, float width, Rgba colour);
    void Disc(const engine::Vector3& centre, float radius, Rgba colour);
    void Ring(const engine::Vector3& centre, float radius, float width, Rgba colour);
    // A rectangle of `size` (x across, z along) turned to `heading` degrees.
    void Box(const engine::Vector3& centre, float acrossMetres, float alongMetres, float headingDegrees,
             Rgba colour);
    void Arrow(const engine::Vector3& from, const engine::Vector3& to, float width, Rgba colour);
    // Text of `pixels` height with its left end at the ground point, on a light halo.
    void Label(const engine::Vector3& at, const std::string& text, float pixels, Rgba colour);

    const ContentSet& content_;
    RoadLayout layout_;
    std::string fontPath_;
    std::vector<unsigned char> font_;
    float scale_ = 2.0f; // pixels per metre
    float minX_ = 0.0f;
    float maxZ_ = 0.0f;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

} // namespace kestrova
