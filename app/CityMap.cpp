/** @file CityMap.cpp A small rasteriser (coverage-blended lines, discs, boxes, arrows, TrueType labels) and
 * the city drawn with it.
 *
 * [SECTION] Set-up and the picture
 * [SECTION] Primitives
 * [SECTION] The city
 * [SECTION] The command
 */
#include "app/CityMap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include <stb_image_write.h>
#include <stb_truetype.h>

#include "app/ContentLoader.h"
#include "app/ContentValidator.h"
#include "engine/math/Mathf.h"

namespace kestrova {

using engine::Vector3;

namespace {

// Draws the city as a top-down picture, north (+z) up, in an RGBA pixel buffer and saves it as a
// PNG. The constructor fixes the bounds, scale and background, and the drawing methods need all
// three. Shapes given in metres pass through Shade, which turns a distance function into per-pixel
// coverage, and Blend mixes that into the buffer; labels blend their glyphs directly. Later
// drawing covers earlier, so DrawToFile runs city, route, then problem marks before it writes the
// file.
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A font file larger than this is not a font the map wants.
constexpr std::uintmax_t kMaxFontBytes = 32u * 1024u * 1024u;
// The bounds count the centres of blocks and stops, not their sizes, so this border is what leaves
// room for their outlines and for labels.
constexpr float kMarginMetres = 30.0f;
// Limits the longer side, and with it the memory: 4096 x 4096 pixels of 4 bytes are 64 MiB.
constexpr int kMaxPixels = 4096;

constexpr CityMap::Rgba kGrass{196, 222, 178, 255};
constexpr CityMap::Rgba kAsphalt{96, 98, 104, 255};
constexpr CityMap::Rgba kJunction{78, 80, 86, 255};
constexpr CityMap::Rgba kLane{236, 236, 220, 255};
constexpr CityMap::Rgba kPavement{232, 226, 214, 255};
constexpr CityMap::Rgba kRail{120, 78, 48, 255};
constexpr CityMap::Rgba kCrossing{250, 210, 30, 255};
constexpr CityMap::Rgba kInk{24, 24, 28, 255};
constexpr CityMap::Rgba kHalo{255, 255, 255, 255};
// The light groups of a junction, in their order in the file.
constexpr CityMap::Rgba kGroups[] = {
    {30, 180, 60, 255}, {245, 140, 20, 255}, {70, 100, 230, 255}, {160, 70, 210, 255}};

// Headings are degrees clockwise from +z: 0 gives (0, 0, 1) and 90 gives (1, 0, 0).
Vector3 Heading(float degrees) {
    const float radians = degrees * engine::Mathf::Deg2Rad;
    return {std::sin(radians), 0.0f, std::cos(radians)};
}

// A quarter turn clockwise seen from above: forward +z gives +x. The length is kept, so a unit
// direction can be scaled straight to metres.
Vector3 RightOf(const Vector3& direction) {
    return Vector3{direction.z, 0.0f, -direction.x};
}

// Distance on the ground; heights are ignored. Clamping t gives the segment round ends: from (0,
// 0) to (10, 0), the point (13, 4) has t = 1.3, clamped to 1, and a distance of 5. A segment of no
// length keeps t = 0 and measures to a, avoiding a division by zero.
float SegmentDistance(float px, float pz, const Vector3& a, const Vector3& b) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    const float squared = dx * dx + dz * dz;
    float t = squared > 0.0f ? ((px - a.x) * dx + (pz - a.z) * dz) / squared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a.x + dx * t - px;
    const float ez = a.z + dz * t - pz;
    return std::sqrt(ex * ex + ez * ez);
}

bool ReadFont(const std::string& path, std::vector<unsigned char>& bytes) {
    std::error_code failed;
    const std::uintmax_t size = std::filesystem::file_size(path, failed);
    // The size is checked before the buffer is allocated, so a missing, empty or huge file costs
    // nothing and leaves bytes untouched.
    if (failed || size == 0 || size > kMaxFontBytes) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    stbtt_fontinfo info;
    // The read is tested first, so a file that came up short is never handed to the font parser.
    // On failure bytes ends empty, which is how Label knows to draw nothing.
    if (!in || stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)) == 0) {
        bytes.clear();
        return false;
    }
    return true;
}

} // namespace

// --- [SECTION] Set-up and the picture ----------------------------------------------------------------------

std::string CityMap::FindFont(const std::string& contentFolder) {
    // The content's own font wins over the system's. The error_code overloads make an unreadable
    // folder count as "not there" instead of throwing, and an empty result means a map without
    // labels.
    const std::filesystem::path own = std::filesystem::path(contentFolder) / "fonts" / "DejaVuSans.ttf";
    std::error_code failed;
    if (std::filesystem::is_regular_file(own, failed)) {
        return own.string();
    }
    if (std::filesystem::is_regular_file(kSystemFont, failed)) {
        return kSystemFont;
    }
    return std::string();
}

CityMap::CityMap(const ContentSet& content, std::string fontPath, float pixelsPerMetre)
    : content_(content), layout_(content.city), fontPath_(std::move(fontPath)) {
    // A font that fails to load clears its path too, so fontPath_ names a font only when its bytes
    // are in font_.
    if (!fontPath_.empty() && !ReadFont(fontPath_, font_)) {
        fontPath_.clear();
    }
    const CityNetwork& city = content.city;
    // The bounds start inside out, minimum at +infinity and maximum at -infinity, so the first
    // point grown sets both.
    float minX = std::numeric_limits<float>::infinity();
    float minZ = minX;
    float maxX = -minX;
    float maxZ = -minX;
    const auto grow = [&](const Vector3& p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    };
    for (const auto& junction : city.junctions) {
        grow(junction.position);
    }
    for (const auto& road : city.roads) {
        std::for_each(road.bend.begin(), road.bend.end(), grow);
    }
    for (const auto& stop : city.stops) {
        grow(stop.position);
    }
    std::for_each(city.railway.points.begin(), city.railway.points.end(), grow);
    for (const auto& block : city.blocks) {
        grow(block.position);
    }
    // Still inside out means that no point was found. The fallback of 100 m square, 160 m with the
    // margins, keeps the division by largest below meaningful.
    if (!(minX <= maxX)) {
        minX = minZ = -50.0f;
        maxX = maxZ = 50.0f;
    }
    minX -= kMarginMetres;
    maxX += kMarginMetres;
    minZ -= kMarginMetres;
    maxZ += kMarginMetres;
    const float largest = std::max(maxX - minX, maxZ - minZ);
    // The requested scale gives way when the city is too large: at 4 pixels per metre a 2000 m
    // side would need 8000 pixels, so the scale drops to 4096 / 2000 = 2.048. The floor of 0.1
    // guards against a zero or negative request.
    scale_ = std::min(std::max(pixelsPerMetre, 0.1f), static_cast<float>(kMaxPixels) / largest);
    // The picture's top-left corner in metres. ToPixel and Shade both measure from it, so it must
    // stay fixed once anything is drawn.
    minX_ = minX;
    maxZ_ = maxZ;
    width_ = std::max(1, static_cast<int>(std::ceil((maxX - minX) * scale_)));
    height_ = std::max(1, static_cast<int>(std::ceil((maxZ - minZ) * scale_)));
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u, 0);
    Fill(kGrass);
}

CityMap::Rgba CityMap::PixelAt(int x, int y) const {
    // Outside the picture the answer is a default Rgba, not a read past the buffer.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {};
    }
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u;
    return {pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
}

// Writes x and y even when it returns false. The floor matters at the edges: -0.3 becomes -1 and
// counts as outside, where a plain cast would give 0 and count as inside.
bool CityMap::PixelOf(const Vector3& point, int& x, int& y) const {
    const Point2 p = ToPixel(point);
    x = static_cast<int>(std::floor(p.x));
    y = static_cast<int>(std::floor(p.y));
    return x >= 0 && y >= 0 && x < width_ && y < height_;
}

bool CityMap::WritePng(const std::string& file, std::string& why) const {
    // The last argument is the bytes per row; rows are packed without padding. The function
    // returns 0 on failure, and why is set in that case alone.
    if (stbi_write_png(file.c_str(), width_, height_, 4, pixels_.data(), width_ * 4) == 0) {
        why = "cannot write " + file;
        return false;
    }
    return true;
}

// Rows run down while z runs up, hence maxZ_ - z. With the corner at x = -80, z = 80 and 4 pixels
// per metre, the world's origin lands on (320, 320).
CityMap::Point2 CityMap::ToPixel(const Vector3& point) const {
    return {(point.x - minX_) * scale_, (maxZ_ - point.z) * scale_};
}

// --- [SECTION] Primitives ----------------------------------------------------------------------------------

void CityMap::Blend(int x, int y, Rgba colour, float coverage) {
    // This is where shapes are clipped: Shade and Label do not limit themselves to the picture and
    // rely on this test.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0f) {
        return;
    }
    // Coverage may be far above 1 deep inside a shape, for example 0.5 + 3 * 4 = 12.5 at 3 m
    // inside and 4 pixels per metre, so it is capped before the colour's own alpha scales it.
    const float alpha = std::min(coverage, 1.0f) * static_cast<float>(colour.a) / 255.0f;
    std::uint8_t* pixel = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                    static_cast<std::size_t>(x)) *
                                   4u];
    // A weighted mean, rounded: 100 under 200 at alpha 0.25 gives 125.
    const auto mix = [alpha](std::uint8_t under, std::uint8_t over) {
        return static_cast<std::uint8_t>(
            std::lround(static_cast<float>(under) * (1.0f - alpha) + static_cast<float>(over) * alpha));
    };
    pixel[0] = mix(pixel[0], colour.r);
    pixel[1] = mix(pixel[1], colour.g);
    pixel[2] = mix(pixel[2], colour.b);
    pixel[3] = 255;
}

// Overwrites without blending and ignores the colour's alpha; the picture stays opaque throughout,
// as Blend also writes 255.
void CityMap::Fill(Rgba colour) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = colour.r;
        pixels_[i + 1] = colour.g;
        pixels_[i + 2] = colour.b;
        pixels_[i + 3] = 255;
    }
}

// Every pixel whose centre lies within the bounds (metres, on the ground), with the distance function's
// coverage: inside by half a pixel or more is full, outside by half a pixel is none.
template <class Distance>
void Shade(const Vector3& lo, const Vector3& hi, float scale, float minX, float maxZ,
           const Distance& distance, const std::function<void(int, int, float)>& blend) {
    // One extra pixel on each side keeps the soft edge, which reaches half a pixel beyond the
    // shape. For the rows the bounds swap: the largest z gives the top row.
    const int x0 = static_cast<int>(std::floor((lo.x - minX) * scale)) - 1;
    const int x1 = static_cast<int>(std::ceil((hi.x - minX) * scale)) + 1;
    const int y0 = static_cast<int>(std::floor((maxZ - hi.z) * scale)) - 1;
    const int y1 = static_cast<int>(std::ceil((maxZ - lo.z) * scale)) + 1;
    for (int y = y0; y <= y1; ++y) {
        // Samples at the pixel's centre, hence the 0.5. This is the inverse of ToPixel and must
        // change together with it.
        const float z = maxZ - (static_cast<float>(y) + 0.5f) / scale;
        for (int x = x0; x <= x1; ++x) {
            const float wx = minX + (static_cast<float>(x) + 0.5f) / scale;
            // distance() is negative inside, in metres.
            const float coverage = 0.5f - distance(wx, z) * scale;
            // At 4 pixels per metre a centre 0.1 m outside the edge gets 0.5 - 0.4 = 0.1, and one
            // exactly on the edge gets 0.5.
            if (coverage > 0.0f) {
                blend(x, y, coverage);
            }
        }
    }
}

void CityMap::Line(const Vector3& a, const Vector3& b, float width, Rgba colour) {
    // Never thinner than one pixel, or narrow lines would fade out on a coarse map: at 1 pixel per
    // metre a 0.35 m line is drawn 1 m wide.
    const float half = 0.5f * std::max(width, 1.0f / scale_);
    const Vector3 lo{std::min(a.x, b.x) - half, 0.0f, std::min(a.z, b.z) - half};
    const Vector3 hi{std::max(a.x, b.x) + half, 0.0f, std::max(a.z, b.z) + half};
    Shade(
        lo, hi, scale_, minX_, maxZ_, [&](float x, float z) { return SegmentDistance(x, z, a, b) - half; },
        [&](int x, int y, float coverage) { Blend(x, y, colour, coverage); });
}

void CityMap::Polyline(const std::vector<Vector3>& points, float width, Rgba colour) {
    // A single point has no segment, so nothing is drawn for it.
    if (points.size() < 2) {
        return;
    }
    const float half = 0.5f * std::max(width, 1.0f / scale_);
    // In pieces, so that each pixel looks at a few segments only; within a piece each pixel takes its
    // nearest segment, so the joints are not blended twice (between pieces they may be, unseen when opaque).
    constexpr std::size_t kPiece = 16;
    // Neighbouring pieces share a point, so no segment is lost between them: 40 points give the
    // pieces 0 to 16, 16 to 32 and 32 to 39.
    for (std::size_t begin = 0; begin + 1 < points.size(); begin += kPiece) {
        const std::size_t end = std::min(points.size() - 1, begin + kPiece);
        Vector3 plo = points[begin];
        Vector3 phi = points[begin];
        for (std::size_t i = begin; i <= end; ++i) {
            plo = {std::min(plo.x, points[i].x), 0.0f, std::min(plo.z, points[i].z)};
            phi = {std::max(phi.x, points[i].x), 0.0f, std::max(phi.z, points[i].z)};
        }
        plo = plo - Vector3{half, 0.0f, half};
        phi = phi + Vector3{half, 0.0f, half};
        Shade(
            plo, phi, scale_, minX_, maxZ_,
            [&](float x, float z) {
                float nearest = std::numeric_limits<float>::infinity();
                // Stops before end because each step reads point i + 1. The bounds loop above
                // includes end, since that point belongs to the last segment.
                for (std::size_t i = begin; i < end; ++i) {
                    nearest = std::min(nearest, SegmentDistance(x, z, points[i], points[i + 1]));
                }
                return nearest - half;
            },
            [&](int x, int y, float coverage) { Blend(x, y, colour, coverage); });
    }
}

void CityMap::Disc(const Vector3& centre, float radius, Rgba colour) {
    const Vector3 r{radius, 0.0f, radius};
    Shade(
        centre - r, centre + r, scale_, minX_, maxZ_,
        [&](float x, float z) { return std::hypot(x - centre.x, z - centre.z) - radius; },
        [&](int x, int y, float coverage) { Blend(x, y, colour, coverage); });
}

// The radius is the middle of the band: radius 9 and width 1.6 colour from 8.2 m to 9.8 m.
void CityMap::Ring(const Vector3& centre, float radius, float width, Rgba colour) {
    const Vector3 r{radius + width, 0.0f, radius + width};
    Shade(
        centre - r, centre + r, scale_, minX_, maxZ_,
        [&](float x, float z) {
            return std::fabs(std::hypot(x - centre.x, z - centre.z) - radius) - 0.5f * width;
        },
        [&](int x, int y, float coverage) { Blend(x, y, colour, coverage); });
}

void CityMap::Box(const Vector3& centre, float across, float along, float headingDegrees, Rgba colour) {
    const Vector3 forward = Heading(headingDegrees);
    const Vector3 right = RightOf(forward);
    // Half the diagonal holds the box at any heading; a 3 by 12 m box needs about 6.2 m.
    const float reach = 0.5f * std::hypot(across, along);
    const Vector3 r{reach, 0.0f, reach};
    Shade(
        centre - r, centre + r, scale_, minX_, maxZ_,
        [&](float x, float z) {
            const Vector3 d{x - centre.x, 0.0f, z - centre.z};
            const float u = std::fabs(Vector3::Dot(d, right)) - 0.5f * across;
            const float v = std::fabs(Vector3::Dot(d, forward)) - 0.5f * along;
            // Negative only when the point is within both half sizes. Taking the larger value, not
            // the true distance to a corner, keeps the corners square.
            return std::max(u, v);
        },
        [&](int x, int y, float coverage) { Blend(x, y, colour, coverage); });
}

void CityMap::Arrow(const Vector3& from, const Vector3& to, float width, Rgba colour) {
    Vector3 way = to - from;
    way.y = 0.0f;
    const float length = way.Magnitude();
    // Start and end at the same place give no direction, and dividing by the length would fail.
    if (length <= 0.0f) {
        return;
    }
    way = way * (1.0f / length);
    // The shaft ends this far before the tip. A width of 0.8 gives 3.9 m, so a 6 m arrow has a 2.1
    // m shaft; with a shorter arrow the limit keeps base from falling behind from.
    const float head = std::min(length, 3.0f * width + 1.5f);
    const Vector3 base = to - way * head;
    Line(from, base, width, colour);
    const Vector3 side = RightOf(way) * (0.6f * head);
    const Vector3 a = base + side;
    const Vector3 b = base - side;
    const Vector3 lo{std::min({a.x, b.x, to.x}), 0.0f, std::min({a.z, b.z, to.z})};
    const Vector3 hi{std::max({a.x, b.x, to.x}), 0.0f, std::max({a.z, b.z, to.z})};
    // Inside the triangle: on the inner side of all three edges; outside, the distance to the nearest.
    Shade(
        lo, hi, scale_, minX_, maxZ_,
        [&](float x, float z) {
            const Vector3 corners[] = {a, to, b};
            float inside = -std::numeric_limits<float>::infinity();
            for (int i = 0; i < 3; ++i) {
                const Vector3& p = corners[i];
                const Vector3& q = corners[(i + 1) % 3];
                const Vector3 edge = q - p;
                const float edgeLength = std::hypot(edge.x, edge.z);
                // Positive to the edge's outer side (corners run clockwise seen from above).
                const float outward = ((x - p.x) * edge.z - (z - p.z) * edge.x) / edgeLength;
                inside = std::max(inside, -outward);
            }
            return inside;
        },
        [&](int x, int y, float coverage) { Blend(x, y, colour, coverage); });
}

// The text starts at the given point and runs right, centred on it vertically. Its height is in
// pixels, so it does not change with the map's scale.
void CityMap::Label(const Vector3& at, const std::string& text, float pixels, Rgba colour) {
    if (font_.empty() || text.empty()) {
        return;
    }
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, font_.data(), stbtt_GetFontOffsetForIndex(font_.data(), 0)) == 0) {
        return;
    }
    const float scale = stbtt_ScaleForPixelHeight(&info, pixels);
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const Point2 origin = ToPixel(at);
    // The descent is negative, so this puts the middle of the text on the point: with 9 pixels
    // above the baseline and 2 below, the baseline lies 3.5 lower and the text spans 5.5 either
    // way.
    const float baseline = origin.y + 0.5f * static_cast<float>(ascent + descent) * scale;
    // The halo first, then the ink, glyph by glyph.
    for (const bool halo : {true, false}) {
        // Each pass starts again from the same place, so the ink lands exactly on its halo.
        // Finishing the halo for the whole text first keeps one letter's halo off its neighbour's
        // ink.
        float pen = origin.x;
        int previous = 0;
        for (const unsigned char c : text) {
            // Works byte by byte, so a character beyond ASCII shows one question mark for each of
            // its UTF-8 bytes.
            const int codepoint = c < 128 ? c : '?';
            if (previous != 0) {
                pen += static_cast<float>(stbtt_GetCodepointKernAdvance(&info, previous, codepoint)) * scale;
            }
            int advance = 0;
            int bearing = 0;
            stbtt_GetCodepointHMetrics(&info, codepoint, &advance, &bearing);
            int w = 0;
            int h = 0;
            int xoff = 0;
            int yoff = 0;
            unsigned char* glyph =
                stbtt_GetCodepointBitmap(&info, scale, scale, codepoint, &w, &h, &xoff, &yoff);
            // Null for a glyph without an outline, such as a space; the pen still moves on by its
            // advance below.
            if (glyph != nullptr) {
                // The offsets lead from the pen on the baseline to the bitmap's top-left corner;
                // yoff is usually negative because letters rise above the baseline.
                const int left = static_cast<int>(std::lround(pen)) + xoff;
                const int top = static_cast<int>(std::lround(baseline)) + yoff;
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        const float coverage = static_cast<float>(glyph[y * w + x]) / 255.0f;
                        if (coverage <= 0.0f) {
                            continue;
                        }
                        if (halo) {
                            // Spreads each glyph pixel over its 3 by 3 neighbourhood, which gives
                            // a border one pixel wide.
                            for (int dy = -1; dy <= 1; ++dy) {
                                for (int dx = -1; dx <= 1; ++dx) {
                                    Blend(left + x + dx, top + y + dy, {kHalo.r, kHalo.g, kHalo.b, 200},
                                          coverage);
                                }
                            }
                        } else {
                            Blend(left + x, top + y, colour, coverage);
                        }
                    }
                }
                // The bitmap was allocated for this call and belongs to the caller.
                stbtt_FreeBitmap(glyph, nullptr);
            }
            pen += static_cast<float>(advance) * scale;
            previous = codepoint;
        }
    }
}

// --- [SECTION] The city ------------------------------------------------------------------------------------

void CityMap::DrawCity() {
    const CityNetwork& city = content_.city;
    for (const CityNetwork::Block& block : city.blocks) {
        // Scaled to 200 instead of 255, so that even a white block stays darker than the
        // pavements. The clamp keeps values outside 0 to 1 from overflowing the byte.
        const Rgba colour{static_cast<std::uint8_t>(std::clamp(block.color.r, 0.0f, 1.0f) * 200.0f),
                          static_cast<std::uint8_t>(std::clamp(block.color.g, 0.0f, 1.0f) * 200.0f),
                          static_cast<std::uint8_t>(std::clamp(block.color.b, 0.0f, 1.0f) * 200.0f), 255};
        if (block.shape == CityNetwork::Block::Shape::Cylinder) {
            Disc(block.position, 0.5f * std::max(block.size.x, block.size.z), colour);
        } else {
            Box(block.position, block.size.x, block.size.z, block.heading, colour);
        }
    }
    for (const auto& line : city.pavements) {
        Polyline(line, 2.0f, kPavement);
    }
    // The asphalt as wide as the builder lays it, the junctions over the roads' ends.
    for (std::size_t r = 0; r < city.roads.size(); ++r) {
        Polyline(layout_.CentreLine(static_cast<int>(r)).points, 2.0f * (RoadLayout::kLaneOffset + 2.5f),
                 kAsphalt);
    }
    for (const CityNetwork::Junction& junction : city.junctions) {
        Disc(junction.position, RoadLayout::kLaneOffset + 5.5f, kJunction);
    }
    // Every lane with arrows its way, and the turns thin between them.
    for (const RoadLayout::Turn& turn : layout_.Turns()) {
        Polyline(turn.path.points, 0.35f, {150, 152, 158, 255});
    }
    for (const RoadLayout::Lane& lane : layout_.Lanes()) {
        Polyline(lane.path.points, 0.5f, kLane);
        const float length = lane.path.Length();
        // Arrows of 6 m start at 12 m and then each 40 m, as long as they end before the lane
        // does: a 100 m lane has them at 12, 52 and 92, and a lane of 18 m or less has none.
        for (float s = 12.0f; s + 6.0f < length; s += 40.0f) {
            Arrow(lane.path.At(s), lane.path.At(s + 6.0f), 0.8f, kLane);
        }
    }
    // The railway: its two tracks, then the crossing.
    if (city.railway.points.size() >= 2) {
        const RoadLayout::Path line = RoadLayout::Smoothed(city.railway.points);
        Polyline(line.points, 6.0f, {150, 128, 110, 255});
        for (const float side : {-1.0f, 1.0f}) {
            std::vector<Vector3> track;
            for (std::size_t i = 0; i < line.points.size(); ++i) {
                // Shifts each point sideways by the same 2.5 m as CityBuilder::kTrackOffset, using
                // the line's direction there, so the tracks stay parallel through curves.
                track.push_back(line.points[i] +
                                RightOf(line.DirectionAt(line.distances[i])) * (2.5f * side));
            }
            Polyline(track, 0.8f, kRail);
        }
        // A negative road index means that the railway crosses no road.
        if (city.railway.crossingRoad >= 0) {
            const float along = line.Project(city.railway.crossing);
            // The inverse of Heading: x comes first in atan2 because headings count from +z.
            const float heading =
                std::atan2(line.DirectionAt(along).x, line.DirectionAt(along).z) * engine::Mathf::Rad2Deg;
            // The 1 m ink strip drawn over this 3 m box leaves a yellow band of 1 m on either
            // side.
            Box(city.railway.crossing, 10.0f, 3.0f, heading, kCrossing);
            Box(city.railway.crossing, 10.0f, 1.0f, heading, kInk);
        }
    }
    // Light groups: a dot at every stop line a group holds, in the group's colour; the groups' ids beside the
    // junction in the same colours.
    for (std::size_t j = 0; j < city.junctions.size(); ++j) {
        const CityNetwork::Junction& junction = city.junctions[j];
        for (const RoadLayout::Lane& lane : layout_.Lanes()) {
            // Lanes that lead into this junction have their stop line at their last point; the
            // empty test protects the back() below.
            if (lane.toJunction != static_cast<int>(j) || lane.path.points.empty()) {
                continue;
            }
            const char side = RoadLayout::ApproachSide(lane);
            // A lane held by several groups gets smaller dots on top of larger ones, with radii of
            // 2.2, 1.4 and 0.6 m, so the earlier groups still show as rings.
            float radius = 2.2f;
            for (std::size_t g = 0; g < junction.lightGroups.size(); ++g) {
                // A group's id doubles as the list of approaches it holds: it controls the lane if
                // the side's letter occurs in it.
                if (junction.lightGroups[g].id.find(side) != std::string::npos) {
                    Disc(lane.path.points.back(), radius, kGroups[g % std::size(kGroups)]);
                    radius -= 0.8f;
                }
            }
        }
        Label(junction.position + Vector3{-10.0f, 0.0f, 14.0f}, junction.id, 12.0f, kInk);
        float x = 0.0f;
        for (std::size_t g = 0; g < junction.lightGroups.size(); ++g) {
            Label(junction.position + Vector3{4.0f + x, 0.0f, -14.0f}, junction.lightGroups[g].id, 12.0f,
                  kGroups[g % std::size(kGroups)]);
            // A fixed step of 10 m, whatever the length of the id.
            x += 10.0f;
        }
    }
    // The stops last, bus-sized, their heading an arrow out of their front and their name to their right.
    for (const CityNetwork::Stop& stop : city.stops) {
        const Vector3 forward = Heading(stop.heading);
        // The arrow below starts 6 m ahead, at the front edge of this 12 m box.
        Box(stop.position, 3.0f, 12.0f, stop.heading, kStop);
        Arrow(stop.position + forward * 6.0f, stop.position + forward * 11.0f, 1.2f, kStop);
        Label(stop.position + RightOf(forward) * 4.0f + Vector3{0.0f, 0.0f, -3.0f}, stop.id, 13.0f, kInk);
    }
}

void CityMap::DrawRoute(int pack, int level) {
    // Both indices count from 0, unlike the command's text. Anything out of range draws nothing.
    if (pack < 0 || static_cast<std::size_t>(pack) >= content_.packs.size() || level < 0 ||
        static_cast<std::size_t>(level) >= content_.packs[static_cast<std::size_t>(pack)].levels.size()) {
        return;
    }
    const ContentSet::LevelData& data =
        content_.packs[static_cast<std::size_t>(pack)].levels[static_cast<std::size_t>(level)];
    const CityNetwork& city = content_.city;
    // Each leg joins a stop to the one before it, so a level with fewer than two stops has no
    // legs.
    for (std::size_t s = 1; s < data.stops.size(); ++s) {
        const int from = city.StopIndex(data.stops[s - 1].stop);
        const int to = city.StopIndex(data.stops[s].stop);
        // A stop the city does not know drops the legs on both its sides; the rest of the route is
        // still drawn.
        if (from < 0 || to < 0) {
            continue;
        }
        const std::vector<Vector3> route = layout_.Route(from, to);
        if (route.empty()) {
            // No way there: a thin line where the leg should run.
            Line(city.stops[static_cast<std::size_t>(from)].position,
                 city.stops[static_cast<std::size_t>(to)].position, 0.8f, kProblem);
            continue;
        }
        Polyline(route, 1.6f, kRoute);
        // Counts route points, not metres: a route of 60 points has arrows at 20 and 50. The bound
        // keeps route[i + 4] in range.
        for (std::size_t i = 20; i + 4 < route.size(); i += 30) {
            Arrow(route[i], route[i + 4], 1.2f, kRoute);
        }
    }
    // A second pass, after all the legs, so that no later leg covers a stop's box or number. The
    // numbers are positions in the level's list, from 0.
    for (std::size_t s = 0; s < data.stops.size(); ++s) {
        const int stop = city.StopIndex(data.stops[s].stop);
        if (stop >= 0) {
            const CityNetwork::Stop& at = city.stops[static_cast<std::size_t>(stop)];
            // Over the route that docks on it.
            Box(at.position, 3.0f, 12.0f, at.heading, kStop);
            Label(at.position - RightOf(Heading(at.heading)) * 10.0f, std::to_string(s), 18.0f, kRoute);
        }
    }
}

// The number is the position in the list plus one. DrawToFile prints the same list in the same
// order, which is what ties "!3" on the map to its text.
void CityMap::MarkProblems(const std::vector<GeometryProblem>& problems) {
    for (std::size_t i = 0; i < problems.size(); ++i) {
        Ring(problems[i].where, 9.0f, 1.6f, kProblem);
        Label(problems[i].where + Vector3{10.0f, 0.0f, 8.0f}, "!" + std::to_string(i + 1), 16.0f, kProblem);
    }
}

// --- [SECTION] The command ---------------------------------------------------------------------------------

int CityMap::DrawToFile(const std::string& contentFolder, const std::string& file, const std::string& level,
                        std::ostream& out) {
    ContentLoader loader;
    // The return value is 0 when the map is written, 1 when the content cannot be read or the file
    // cannot be written, and 2 for a bad level argument.
    if (!loader.LoadDirectory(contentFolder)) {
        for (const ContentError& problem : loader.Problems()) {
            out << problem.ToString() << "\n";
        }
        out << "no map drawn: the content's files must read before the city can be drawn" << std::endl;
        return 1;
    }
    const ContentSet& content = loader.Content();
    int pack = -1;
    int levelIndex = -1;
    if (!level.empty()) {
        int p = 0;
        int l = 0;
        char rest = 0;
        // The extra %c detects trailing text: "1.3" fills two fields and passes, "1.3x" fills
        // three and \"1\" only one, and both are refused.
        if (std::sscanf(level.c_str(), "%d.%d%c", &p, &l, &rest) != 2 || p < 1 || l < 1) {
            out << "--map-level must be a pack and a level, each from 1, as in 1.3 (not \"" << level << "\")"
                << std::endl;
            return 2;
        }
        // The pack is tested first, so packs[p - 1] is not reached when the pack does not exist.
        if (static_cast<std::size_t>(p) > content.packs.size() ||
            static_cast<std::size_t>(l) > content.packs[static_cast<std::size_t>(p - 1)].levels.size()) {
            out << "--map-level " << level << ": there is no such level; the content has "
                << content.packs.size() << " packs" << std::endl;
            return 2;
        }
        pack = p - 1;
        levelIndex = l - 1;
    }
    // Problems found here do not stop the drawing; the map is meant to show them.
    const std::vector<ContentError> problems = ContentValidator::Validate(content);
    const std::vector<GeometryProblem> marked = GeometryChecks::Check(content);
    CityMap map(content, FindFont(contentFolder));
    map.DrawCity();
    if (pack >= 0) {
        map.DrawRoute(pack, levelIndex);
    }
    map.MarkProblems(marked);
    for (std::size_t i = 0; i < marked.size(); ++i) {
        out << "!" << i + 1 << " " << marked[i].error.ToString() << "\n";
    }
    for (const ContentError& problem : problems) {
        // Problems with a place on the map were already printed with their number, so equal ones
        // are left out here and the others follow without a number.
        const bool onMap = std::any_of(marked.begin(), marked.end(),
                                       [&](const GeometryProblem& m) { return m.error == problem; });
        if (!onMap) {
            out << problem.ToString() << "\n";
        }
    }
    std::string why;
    if (!map.WritePng(file, why)) {
        out << "no map drawn: " << why << std::endl;
        return 1;
    }
    out << "map of " << contentFolder << (pack >= 0 ? " with the route of level " + level : std::string())
        << " written to " << file << " (" << map.Width() << " x " << map.Height() << " pixels, "
        << problems.size() << (problems.size() == 1 ? " problem, " : " problems, ") << marked.size()
        << " marked), "
        << (map.HasLabels()
                ? "labels in " + map.fontPath_
                : std::string("without labels: no font at ") +
                      (std::filesystem::path(contentFolder) / "fonts" / "DejaVuSans.ttf").string() + " or " +
                      kSystemFont)
        << std::endl;
    return 0;
}

} // namespace kestrova
