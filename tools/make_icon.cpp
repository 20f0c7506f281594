/** @file make_icon.cpp Draws the game's icon, a city bus on a rounded tile, into PNG files at the sizes a
 * desktop asks for: make_icon <folder> <size>... writes <folder>/<size>x<size>/apps/kestrova.png. */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stb_image_write.h>
#include <string>
#include <vector>

namespace {

struct Rgba {
    float r, g, b, a;
};

// Signed distance to a rounded box centred at (cx, cy) with half sizes (hx, hy) and corner radius r; the
// icon is drawn in a square of side 1, y down.
float RoundedBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
    const float qx = std::fabs(x - cx) - hx + r;
    const float qy = std::fabs(y - cy) - hy + r;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

void Over(Rgba& under, const Rgba& top) {
    const float a = top.a + under.a * (1.0f - top.a);
    if (a <= 0.0f) {
        under = {0, 0, 0, 0};
        return;
    }
    under.r = (top.r * top.a + under.r * under.a * (1.0f - top.a)) / a;
    under.g = (top.g * top.a + under.g * under.a * (1.0f - top.a)) / a;
    under.b = (top.b * top.a + under.b * under.a * (1.0f - top.a)) / a;
    under.a = a;
}

// The colour at one point of the unit square. `detail` is false at the smallest sizes, where window bars and
// hub caps would be a blur: the bus keeps its outline, one window band and its wheels.
Rgba Sample(float x, float y, bool detail) {
    Rgba colour{0, 0, 0, 0};
    auto paint = [&](float distance, Rgba fill) {
        if (distance <= 0.0f) {
            Over(colour, fill);
        }
    };
    // The tile: evening blue, lighter at the top.
    const float shade = 0.75f + 0.25f * (1.0f - y);
    paint(RoundedBox(x, y, 0.5f, 0.5f, 0.47f, 0.47f, 0.12f),
          {0.13f * shade, 0.36f * shade, 0.62f * shade, 1});
    // The road under the wheels.
    paint(RoundedBox(x, y, 0.5f, 0.80f, 0.47f, 0.06f, 0.0f), {0.22f, 0.24f, 0.27f, 1});
    if (detail) {
        paint(RoundedBox(x, y, 0.5f, 0.80f, 0.36f, 0.008f, 0.0f), {0.95f, 0.95f, 0.85f, 1});
    }
    // The body: a long yellow box, its front (right) rounded more.
    const Rgba yellow{0.98f, 0.76f, 0.16f, 1};
    paint(RoundedBox(x, y, 0.5f, 0.52f, 0.40f, 0.22f, 0.07f), yellow);
    // A red band below the windows.
    paint(RoundedBox(x, y, 0.5f, 0.60f, 0.40f, 0.03f, 0.0f), {0.85f, 0.23f, 0.18f, 1});
    // The windows: one band, split into panes at the larger sizes; the windscreen at the right.
    const Rgba glass{0.70f, 0.88f, 0.98f, 1};
    if (detail) {
        for (int pane = 0; pane < 3; ++pane) {
            paint(RoundedBox(x, y, 0.19f + 0.135f * static_cast<float>(pane), 0.44f, 0.055f, 0.075f, 0.015f),
                  glass);
        }
        paint(RoundedBox(x, y, 0.80f, 0.44f, 0.06f, 0.075f, 0.02f), glass);
        // The front door, behind the front wheel: two glazed leaves.
        paint(RoundedBox(x, y, 0.615f, 0.535f, 0.05f, 0.175f, 0.012f), {0.30f, 0.42f, 0.52f, 1});
        for (float leaf : {0.592f, 0.638f}) {
            paint(RoundedBox(x, y, leaf, 0.50f, 0.018f, 0.11f, 0.006f), glass);
        }
        // The headlight.
        paint(Circle(x, y, 0.87f, 0.66f, 0.022f), {1.0f, 0.98f, 0.80f, 1});
    } else {
        paint(RoundedBox(x, y, 0.48f, 0.44f, 0.36f, 0.08f, 0.02f), glass);
    }
    // Wheels, dark with a grey hub.
    for (float cx : {0.26f, 0.76f}) {
        paint(Circle(x, y, cx, 0.75f, 0.085f), {0.12f, 0.12f, 0.13f, 1});
        if (detail) {
            paint(Circle(x, y, cx, 0.75f, 0.035f), {0.70f, 0.70f, 0.72f, 1});
        }
    }
    return colour;
}

std::vector<unsigned char> Draw(int size) {
    constexpr int kSub = 4; // 4 x 4 samples per pixel: smooth edges at 16 pixels too
    const bool detail = size >= 32;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSub) / size;
                    const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSub) / size;
                    const Rgba c = Sample(x, y, detail);
                    // Averaged premultiplied, so transparent samples add no dark fringe.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            unsigned char* out = &pixels[(static_cast<std::size_t>(py) * size + px) * 4];
            const float n = kSub * kSub;
            auto byte = [](float v) {
                return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            };
            out[0] = a > 0 ? byte(r / a) : 0;
            out[1] = a > 0 ? byte(g / a) : 0;
            out[2] = a > 0 ? byte(b / a) : 0;
            out[3] = byte(a / n);
        }
    }
    return pixels;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <size>...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "make_icon: a size from 8 to 1024, not \"%s\"\n", argv[i]);
            return 2;
        }
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path file = folder / name / "apps" / "kestrova.png";
        std::error_code failed;
        std::filesystem::create_directories(file.parent_path(), failed);
        const std::vector<unsigned char> pixels = Draw(size);
        if (failed || stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4) == 0) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
