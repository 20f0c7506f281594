/** @file Screenshot.h The picture on the window's framebuffer, read back and written as a PNG file. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Screenshot {
public:
    // The default framebuffer's pixels, RGBA, bottom row first. Needs a current OpenGL context.
    static std::vector<std::uint8_t> Read(int width, int height);
    // Reads the frame just drawn (before it is swapped) and writes it to `path` top row first, as PNG files
    // are. False, with a log line saying why, when the file cannot be written (no folder, a full disk).
    [[nodiscard]] static bool Write(const std::string& path, int width, int height);
    [[nodiscard]] static bool WritePixels(const std::string& path, int width, int height,
                                          const std::vector<std::uint8_t>& bottomUpRgba);
};

} // namespace engine
