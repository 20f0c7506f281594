/** @file ArtPalette.h The city's materials, one per colour, all over the shared atlas, and how a generated
 * mesh is put on an object. */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/art/CityTextures.h"
#include "engine/math/Color.h"
#include "engine/media/Material.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
} // namespace engine

namespace kestrova::art {

// Materials here differ only in colour (and lamps in their glow): the renderer merges still parts of every
// colour into one draw per texture, and draws moving ones of one mesh as one instanced draw, so colours are
// free and textures are not. Lives as long as the build that uses it; the materials it made outlive it in
// the renderers.
class ArtPalette {
public:
    // The colour property the scene renderer adds to the light, whatever the sun and shadows do.
    static constexpr std::string_view kEmission = engine::Material::kEmissionColor;

    explicit ArtPalette(const CityTextures& textures = CityTextures::Shared()) : textures_(textures) {}

    // Over the atlas, tinted.
    std::shared_ptr<engine::Material> Atlas(const engine::Color& color);
    // Over the grass tile: the ground.
    std::shared_ptr<engine::Material> Ground();
    // A lit lamp: glowing in its colour, and its main colour over-bright (the scene renderer clamps only the
    // final pixel), so that it reads as lit in shade and against the sun as well.
    std::shared_ptr<engine::Material> Lamp(const engine::Color& color);

    const CityTextures& Textures() const { return textures_; }

    // A renderer on `object` showing `mesh` with one atlas colour per sub-mesh. `still` parts never move, so
    // the renderer merges them with their neighbours.
    engine::MeshRenderer* Show(engine::GameObject* object, std::shared_ptr<engine::Mesh> mesh,
                               const std::vector<engine::Color>& colors, bool still);
    // A child object of `parent`, at `local`, showing `mesh` as Show does.
    engine::MeshRenderer* Part(engine::GameObject* parent, const std::string& name,
                               std::shared_ptr<engine::Mesh> mesh, const std::vector<engine::Color>& colors,
                               bool still, const engine::Vector3& local = {});

private:
    using Key = std::tuple<int, float, float, float, float>;
    std::shared_ptr<engine::Material> Find(int kind, const engine::Color& color);

    const CityTextures& textures_;
    std::map<Key, std::shared_ptr<engine::Material>> made_;
};

} // namespace kestrova::art
