/** @file Screenshot.h The picture in the window as a PNG file: what --screenshot and a player's capture
 * write. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Needs a current OpenGL 3.3 context; reads the default framebuffer (the frame just drawn, before the swap).
class Screenshot {
public:
    // The framebuffer's pixels as RGB, top row first (as images are stored); empty, logged, on a GL error
    // or a size without area.
    static std::vector<std::uint8_t> ReadFramebuffer(int width, int height);
    // RGB pixels, top row first. Written to a file beside the target and then renamed over it, so a failed
    // write (a full disk, a missing folder) never leaves a cut-off picture: false, with a log line, then.
    [[nodiscard]] static bool WritePng(const std::string& path, int width, int height,
                                       const std::vector<std::uint8_t>& rgbTopFirst);
    // Both: the frame in the window to `path`.
    [[nodiscard]] static bool Capture(const std::string& path, int width, int height);
};

} // namespace engine
