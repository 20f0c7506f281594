/** @file GpuTextures.cpp */
#include "engine/render/GpuTextures.h"

#include <epoxy/gl.h>

#include "engine/media/Texture.h"

namespace engine {

// Keeps one OpenGL texture per texture asset and frees them all here, which needs the context
// still current. Bind asks Get for a name; Get uploads when the asset is new, replaced or at
// another version, and otherwise returns the stored name. Sweep frees the names of assets that
// have died, while assets without pixels share the white texel.
GpuTextures::~GpuTextures() {
    for (auto& [key, entry] : entries_) {
        glDeleteTextures(1, &entry.name);
    }
    if (white_ != 0) {
        glDeleteTextures(1, &white_);
    }
}

std::uint32_t GpuTextures::White() {
    if (white_ == 0) {
        const std::uint8_t pixel[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        // The default minifying filter reads mipmaps, which this texture lacks; without a plain
        // filter it would be incomplete and not sample as white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
}

std::uint32_t GpuTextures::Get(const std::shared_ptr<Texture>& texture) {
    if (texture == nullptr || !texture->HasPixels()) {
        return White();
    }
    auto [it, added] = entries_.try_emplace(texture.get());
    Entry& entry = it->second;
    // The same address may belong to a new texture once the old one died before a sweep.
    if (added || entry.asset.expired() || entry.version != texture->Version()) {
        // An entry taken over from a dead asset keeps its OpenGL name and size, so Upload can
        // reuse the storage.
        entry.asset = texture;
        Upload(entry, *texture);
    }
    return entry.name;
}

void GpuTextures::Bind(const std::shared_ptr<Texture>& texture, int unit) {
    // An upload in here binds on whichever unit is active at that moment, so that unit's binding
    // may change too.
    const std::uint32_t name = Get(texture);
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, name);
}

void GpuTextures::Upload(Entry& entry, const Texture& texture) {
    if (entry.name == 0) {
        glGenTextures(1, &entry.name);
    }
    glBindTexture(GL_TEXTURE_2D, entry.name);
    // Rows are read as tightly packed; the setting stays in force afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are stored bottom up, which is what OpenGL's texture coordinates expect.
    if (entry.width == texture.Width() && entry.height == texture.Height()) {
        // Same size: the pixels are replaced within the existing storage.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.Width(), texture.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        texture.Pixels().data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture.Pixels().data());
        entry.width = texture.Width();
        entry.height = texture.Height();
    }
    // Rebuilt after each upload, or distant surfaces would still show the old image from the
    // smaller levels.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    entry.version = texture.Version();
    // Counts the pixels sent, not the mipmaps generated from them.
    bytesUploaded_ += texture.Pixels().size();
}

void GpuTextures::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.asset.expired()) {
            // Deleted before the erase, since the entry holds the name.
            glDeleteTextures(1, &it->second.name);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
