/** @file SceneFixture.h A small world to draw in the scene renderer's tests: boxes, panes, cameras, a sun. */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/media/Camera.h"
#include "engine/media/Light.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/render/GlTestWindow.h"
#include "tests/support/EngineTest.h"

namespace render_test {

// A box of `size` centred on its origin, its faces apart so each has its own normal.
std::shared_ptr<engine::Mesh> BoxMesh(const engine::Vector3& size);
// A square of `size` facing -Z (towards a camera that looks along +Z), texture coordinates 0..1.
std::shared_ptr<engine::Mesh> PaneMesh(float size, const engine::Vector3& offset = {});
// A flat square facing up.
std::shared_ptr<engine::Mesh> GroundMesh(float size);

class SceneRendererTest : public testing_support::EngineTest {
public:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 64;

protected:
    // Flat settings for reading colours: no shadows, no multisampling.
    static engine::RenderSettings Plain() {
        engine::RenderSettings settings = engine::RenderSettings::ForQuality(0);
        settings.drawDistanceScale = 1.0f;
        return settings;
    }

    engine::MeshRenderer* Show(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                               const engine::Color& color, const engine::Vector3& position = {}) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->GetTransform().SetPosition(position);
        auto* renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->SetMesh(std::move(mesh));
        auto material = engine::Material::Create(name);
        material->SetMainColor(color);
        renderer->SetSharedMaterial(material);
        return renderer;
    }

    // At `position`, looking along +Z unless turned.
    engine::Camera* AddCamera(const engine::Vector3& position,
                              const engine::Quaternion& rotation = engine::Quaternion::Identity) {
        engine::GameObject* object = engine::GameObject::Create("Camera");
        object->GetTransform().SetPositionAndRotation(position, rotation);
        return object->AddComponent<engine::Camera>();
    }

    // Draws one frame and reads it back.
    std::vector<std::uint8_t> Draw(engine::SceneRenderer& renderer, const engine::RenderSettings& settings) {
        renderer.Render(kWidth, kHeight, settings);
        return ReadBack();
    }
    static std::vector<std::uint8_t> ReadBack() {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static engine::Color At(const std::vector<std::uint8_t>& pixels, int x, int y) {
        return kestrova::test::GlTestWindow::PixelAt(pixels, kWidth, x, y);
    }
    static engine::Color Middle(const std::vector<std::uint8_t>& pixels) {
        return At(pixels, kWidth / 2, kHeight / 2);
    }
};

} // namespace render_test
