/** @file Material.cpp */
#include "engine/media/Material.h"

#include <algorithm>

namespace engine {

namespace {

// Stores colours and textures in two separate lists of name and value pairs, both searched by this
// one helper, which returns the end iterator for an unknown name. Setters overwrite the found
// entry or append a new one, then raise the version; getters fall back to a default and never add
// an entry.
template <class Entries>
auto FindEntry(Entries& entries, std::string_view property) {
    return std::find_if(entries.begin(), entries.end(),
                        [&](const auto& entry) { return entry.first == property; });
}

} // namespace

Material::Material(std::string name) : name_(std::move(name)) {
    // Added directly rather than through SetColor, so a new material's version is still 0.
    colors_.emplace_back(kMainColor, Color::White);
}

std::shared_ptr<Material> Material::Create(std::string name) {
    return std::make_shared<Material>(std::move(name));
}

bool Material::HasProperty(std::string_view property) const {
    return HasColor(property) || HasTexture(property);
}

bool Material::HasColor(std::string_view property) const {
    return FindEntry(colors_, property) != colors_.end();
}

bool Material::HasTexture(std::string_view property) const {
    return FindEntry(textures_, property) != textures_.end();
}

void Material::SetColor(std::string_view property, const Color& color) {
    if (auto it = FindEntry(colors_, property); it != colors_.end()) {
        // Replaced in place, so the property keeps its position in Colors().
        it->second = color;
    } else {
        colors_.emplace_back(std::string(property), color);
    }
    // Raised even when the colour is the same as before.
    ++version_;
}

Color Material::GetColor(std::string_view property) const {
    auto it = FindEntry(colors_, property);
    return it != colors_.end() ? it->second : Color::Black;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    if (auto it = FindEntry(textures_, property); it != textures_.end()) {
        // A null texture overwrites the value but keeps the entry, so HasTexture stays true.
        it->second = std::move(texture);
    } else {
        textures_.emplace_back(std::string(property), std::move(texture));
    }
    ++version_;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    auto it = FindEntry(textures_, property);
    return it != textures_.end() ? it->second : nullptr;
}

} // namespace engine
