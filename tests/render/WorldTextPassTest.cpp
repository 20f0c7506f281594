/** @file WorldTextPassTest.cpp 3D texts in front of a camera: shown the right way round, hidden behind the
 * scene's depth, left out by the camera's culling mask. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/media/Camera.h"
#include "engine/media/TextMesh.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/WorldTextPass.h"
#include "engine/scene/GameObject.h"
#include "tests/render/GlTestWindow.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Color;
using engine::GameObject;

std::string FontFile() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content" / "fonts" /
            "DejaVuSans.ttf")
        .string();
}

class WorldTexts : public testing_support::EngineTest {
protected:
    struct Lit {
        int count = 0;
        int left = 0;  // in the left third of the lit columns
        int right = 0; // in the right third
    };

    // Draws with the depth buffer cleared to `depth` (1 is empty; less stands for scene geometry in front).
    Lit Draw(kestrova::test::GlTestWindow& window, engine::WorldTextPass& pass, const engine::Camera& camera,
             float depth = 1.0f) {
        glViewport(0, 0, window.Width(), window.Height());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClearDepth(depth);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        pass.Draw(camera, camera.ViewMatrix(), camera.ProjectionMatrix());
        const auto pixels = window.ReadPixels();
        int minX = window.Width();
        int maxX = -1;
        Lit lit;
        auto on = [&](int x, int y) {
            return kestrova::test::GlTestWindow::PixelAt(pixels, window.Width(), x, y).r > 0.5f;
        };
        for (int y = 0; y < window.Height(); ++y) {
            for (int x = 0; x < window.Width(); ++x) {
                if (on(x, y)) {
                    ++lit.count;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
            }
        }
        const int third = (maxX - minX + 1) / 3;
        for (int y = 0; y < window.Height(); ++y) {
            for (int x = minX; x <= maxX; ++x) {
                if (on(x, y)) {
                    lit.left += x < minX + third ? 1 : 0;
                    lit.right += x > maxX - third ? 1 : 0;
                }
            }
        }
        return lit;
    }
};

TEST_F(WorldTexts, ATextInFrontOfTheCameraShowsReadableUnlessHiddenOrCulled) {
    KESTROVA_GL_WINDOW(window, 320, 240);
    engine::FontAtlas font;
    ASSERT_TRUE(font.Load(FontFile()));
    engine::WorldTextPass pass(font);
    ASSERT_TRUE(pass.Initialize());

    GameObject* eye = GameObject::Create("Camera");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->SetAspect(320.0f / 240.0f);
    camera->SetNearClip(0.1f);
    GameObject* sign = GameObject::Create("Sign");
    sign->GetTransform().SetLocalPosition({0.0f, 0.0f, 5.0f});
    auto* text = sign->AddComponent<engine::TextMesh>();
    text->SetText("L");
    text->SetCharacterSize(1.0f);
    text->SetAnchor(engine::TextAnchor::MiddleCenter);
    RunFrames(1);

    Lit lit = Draw(window, pass, *camera);
    EXPECT_GT(lit.count, 60) << "a letter of a metre's em, five metres away";
    EXPECT_GT(lit.left, lit.right * 2) << "read from -Z: the stem of the L is on the left";
    EXPECT_EQ(pass.Stats().drawCalls, 1u);

    // Scene geometry nearer than the text hides it.
    EXPECT_EQ(Draw(window, pass, *camera, 0.2f).count, 0);

    // A camera that does not see the text's layer leaves it out; one behind it sees nothing either.
    sign->SetLayer(3);
    camera->SetCullingMask(~(1u << 3));
    EXPECT_EQ(Draw(window, pass, *camera).count, 0);
    camera->SetCullingMask(0xFFFFFFFFu);
    EXPECT_GT(Draw(window, pass, *camera).count, 60);
    sign->GetTransform().SetLocalPosition({0.0f, 0.0f, -5.0f});
    EXPECT_EQ(Draw(window, pass, *camera).count, 0);
}

} // namespace
