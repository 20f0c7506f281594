/** @file Material.h How a surface looks: named colour and texture properties that the renderer will read. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/media/Texture.h"

namespace engine {

// A shared asset: every renderer that lists the same material shows the same change. A renderer's own copy
// (MeshRenderer::Materials) is a plain copy of this class.
//
// Properties are looked up by name, as content files and the game name them ("_Color", "_DecalMap"). Setting
// a property makes it exist. A new material has a white main colour.
class Material {
public:
    static constexpr std::string_view kMainColor = "_Color";
    static constexpr std::string_view kMainTexture = "_MainTexture";
    // Light the surface gives off itself, added after the sun and the sky and never shadowed: lamps, lit
    // screens. Black (or absent) for a surface that only reflects.
    static constexpr std::string_view kEmissionColor = "_EmissionColor";

    explicit Material(std::string name = "Material");
    static std::shared_ptr<Material> Create(std::string name = "Material");

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Any colour or texture property of that name.
    bool HasProperty(std::string_view property) const;
    bool HasColor(std::string_view property) const;
    bool HasTexture(std::string_view property) const;

    void SetColor(std::string_view property, const Color& color);
    // Opaque black for a colour the material does not have.
    Color GetColor(std::string_view property) const;
    // A null texture is allowed: the property exists and shows nothing.
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    // Null for a texture the material does not have.
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;

    Color MainColor() const { return GetColor(kMainColor); }
    void SetMainColor(const Color& color) { SetColor(kMainColor, color); }
    std::shared_ptr<Texture> MainTexture() const { return GetTexture(kMainTexture); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture(kMainTexture, std::move(texture)); }

    // Colour properties in the order they were first set; for the renderer and for tools.
    const std::vector<std::pair<std::string, Color>>& Colors() const { return colors_; }
    const std::vector<std::pair<std::string, std::shared_ptr<Texture>>>& Textures() const {
        return textures_;
    }

    // Grows with every change, so a renderer can tell when to upload the properties again.
    std::uint32_t Version() const { return version_; }

private:
    std::string name_;
    // A handful of properties per material: a linear search beats a map here.
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, std::shared_ptr<Texture>>> textures_;
    std::uint32_t version_ = 0;
};

} // namespace engine
