/** @file Screenshot.cpp */
#include "engine/render/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstring>

#include "engine/runtime/Log.h"

namespace engine {

std::vector<std::uint8_t> Screenshot::Read(int width, int height) {
    std::vector<std::uint8_t> pixels;
    if (width <= 0 || height <= 0) {
        return pixels;
    }
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool Screenshot::Write(const std::string& path, int width, int height) {
    return WritePixels(path, width, height, Read(width, height));
}

bool Screenshot::WritePixels(const std::string& path, int width, int height,
                             const std::vector<std::uint8_t>& bottomUpRgba) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    if (width <= 0 || height <= 0 || bottomUpRgba.size() != row * static_cast<std::size_t>(height)) {
        Log::Error("Screenshot " + path + " not written: the picture has no pixels");
        return false;
    }
    // PNG files start at the top row.
    std::vector<std::uint8_t> topDown(bottomUpRgba.size());
    for (int y = 0; y < height; ++y) {
        std::memcpy(topDown.data() + row * static_cast<std::size_t>(y),
                    bottomUpRgba.data() + row * static_cast<std::size_t>(height - 1 - y), row);
    }
    errno = 0;
    if (stbi_write_png(path.c_str(), width, height, 4, topDown.data(), static_cast<int>(row)) == 0) {
        Log::Error("Screenshot " + path + " not written" +
                   (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
        return false;
    }
    return true;
}

} // namespace engine
