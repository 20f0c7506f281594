/** @file GpuTextures.h The GPU copies of texture assets, uploaded on first use and again when they change. */
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

class Texture;

// Shared by the scene and the interface passes, so an image shown in both is uploaded once. Entries are keyed
// by the asset and checked against its Version() on every lookup; a texture whose asset is gone is freed at
// the next Sweep(). A texture with no pixels yet (a download target) shows as opaque white, so a tint over it
// shows as the tint, as Texture::GetPixel promises. Needs a current OpenGL 3.3 core context.
//
// Uploads make mipmaps and repeat at the edges; a pass that must not repeat (interface sprites) binds a
// sampler of its own over that.
class GpuTextures {
public:
    GpuTextures() = default;
    ~GpuTextures();
    GpuTextures(const GpuTextures&) = delete;
    GpuTextures& operator=(const GpuTextures&) = delete;

    // The GL texture name for `texture`, uploading it when new or changed; the white texture for null or a
    // texture without pixels.
    std::uint32_t Get(const std::shared_ptr<Texture>& texture);
    // Binds Get(texture) to a texture unit (0 for GL_TEXTURE0).
    void Bind(const std::shared_ptr<Texture>& texture, int unit);
    std::uint32_t White();

    // Frees the copies of textures that no longer exist. Once a frame is plenty.
    void Sweep();
    // Bytes uploaded since the start, for the benchmarks: a steady frame uploads nothing.
    std::uint64_t BytesUploaded() const { return bytesUploaded_; }
    std::size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<Texture> asset;
        std::uint32_t version = 0;
        std::uint32_t name = 0;
        int width = 0;
        int height = 0;
    };
    void Upload(Entry& entry, const Texture& texture);

    std::unordered_map<const Texture*, Entry> entries_;
    std::uint32_t white_ = 0;
    std::uint64_t bytesUploaded_ = 0;
};

} // namespace engine
