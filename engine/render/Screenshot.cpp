/** @file Screenshot.cpp */
#include "engine/render/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/runtime/Log.h"

namespace engine {

namespace {

// Reads the window's pixels, turns them top row first, encodes them as PNG in memory and puts the
// file in place by a rename. Capture runs the read and then the write, taking an empty pixel
// vector as a failed read. Each failing step logs its reason and returns empty or false. Pixels
// are tightly packed at three bytes each, and this constant ties together the row size, the length
// check and the encoder's stride.
constexpr int kChannels = 3;

// Callback for the stb encoder: `context` is the vector WritePng passed in. It appends, so the
// result is right however many pieces the data comes in.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

std::vector<std::uint8_t> Screenshot::ReadFramebuffer(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Screenshot: nothing to read in a " + std::to_string(width) + " x " +
                   std::to_string(height) + " framebuffer");
        return {};
    }
    // Widened before multiplying, so a large picture's byte count does not overflow int.
    const std::size_t row = static_cast<std::size_t>(width) * kChannels;
    std::vector<std::uint8_t> bottomFirst(row * static_cast<std::size_t>(height));
    // glGetError hands out one recorded error per call, so it is repeated until none is left;
    // otherwise an old error would make a good read look failed.
    while (glGetError() != GL_NO_ERROR) {
        // An earlier pass's error is not this read's.
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The default alignment of 4 pads rows: at width 5 a row is 15 bytes but would take 16,
    // skewing the picture and running past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomFirst.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        Log::Error("Screenshot: the framebuffer could not be read (OpenGL error " + std::to_string(error) +
                   ")");
        return {};
    }
    // OpenGL counts rows from the bottom, images from the top.
    std::vector<std::uint8_t> topFirst(bottomFirst.size());
    for (int y = 0; y < height; ++y) {
        // With a height of 4, row 0 goes to row 3 and row 3 to row 0.
        std::memcpy(topFirst.data() + static_cast<std::size_t>(height - 1 - y) * row,
                    bottomFirst.data() + static_cast<std::size_t>(y) * row, row);
    }
    return topFirst;
}

bool Screenshot::WritePng(const std::string& path, int width, int height,
                          const std::vector<std::uint8_t>& rgbTopFirst) {
    // Negative sizes count as zero, since casting them would wrap to huge values. A 2 x 2 picture
    // needs 12 bytes.
    const std::size_t expected = static_cast<std::size_t>(width > 0 ? width : 0) *
                                 static_cast<std::size_t>(height > 0 ? height : 0) * kChannels;
    // The encoder trusts the sizes it is given, so a buffer that is too short must be stopped
    // here.
    if (width <= 0 || height <= 0 || rgbTopFirst.size() != expected) {
        Log::Error("Screenshot: " + std::to_string(rgbTopFirst.size()) + " bytes are not a " +
                   std::to_string(width) + " x " + std::to_string(height) + " picture; nothing written to " +
                   path);
        return false;
    }
    std::vector<std::uint8_t> png;
    // Only a starting guess at the compressed size; the vector grows if the picture needs more.
    png.reserve(expected / 2);
    if (stbi_write_png_to_func(Append, &png, width, height, kChannels, rgbTopFirst.data(),
                               width * kChannels) == 0 ||
        png.empty()) {
        Log::Error("Screenshot: the picture could not be encoded as PNG; nothing written to " + path);
        return false;
    }
    // The encoder's own file writing does not check its writes; this does, and renames only a whole file.
    const std::string partial = path + ".partial";
    // The partial file lies in the target's folder, so the rename stays on one file system. Binary
    // mode keeps Windows from altering newline bytes.
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        Log::Error("Screenshot: cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Saved at once, because fclose may overwrite errno before the message is built.
    const int writeErrno = errno;
    // fclose flushes what is still buffered, so a full disk may show up only here. It runs even
    // after a failed write, so that the handle is released.
    const bool closed = std::fclose(file) == 0;
    const int closeErrno = errno;
    std::error_code ignored;
    if (!written || !closed) {
        Log::Error("Screenshot: writing " + path +
                   " failed: " + std::strerror(!written ? writeErrno : closeErrno));
        // A failed removal changes nothing: the result is already false and the real cause is
        // logged.
        std::filesystem::remove(partial, ignored);
        return false;
    }
    std::error_code renamed;
    // Replaces an earlier picture at `path`; until this point that picture is untouched.
    std::filesystem::rename(partial, path, renamed);
    if (renamed) {
        Log::Error("Screenshot: cannot write " + path + ": " + renamed.message());
        std::filesystem::remove(partial, ignored);
        return false;
    }
    return true;
}

bool Screenshot::Capture(const std::string& path, int width, int height) {
    const std::vector<std::uint8_t> pixels = ReadFramebuffer(width, height);
    // The empty check comes first, so a failed read logs once and WritePng is not called.
    return !pixels.empty() && WritePng(path, width, height, pixels);
}

} // namespace engine
