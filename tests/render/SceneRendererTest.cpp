/** @file SceneRendererTest.cpp The scene pass drawn for real: colours, sky, layers, camera order, textures,
 * fog, shadows, emission, see-through panes, changed meshes, and what instancing, merging and culling save. */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/Texture.h"
#include "engine/render/SkyPalette.h"
#include "engine/render/WorldOverlayPass.h"
#include "engine/scene/World.h"
#include "tests/render/SceneFixture.h"

namespace render_test {
namespace {

using engine::Color;
using engine::Vector3;

bool Reddish(const Color& c) {
    return c.r > 0.5f && c.g < 0.15f && c.b < 0.15f;
}

// Whether every channel lies between the two colours' (with a little room for rounding).
bool Between(const Color& c, const Color& a, const Color& b) {
    const auto within = [](float value, float x, float y) {
        return value >= std::fmin(x, y) - 0.03f && value <= std::fmax(x, y) + 0.03f;
    };
    return within(c.r, a.r, b.r) && within(c.g, a.g, b.g) && within(c.b, a.b, b.b);
}

float Distance(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

// Where a world point lands in the window, in pixels.
void ToPixel(const engine::Camera& camera, const Vector3& world, int& x, int& y) {
    const Vector3 ndc = (camera.ProjectionMatrix() * camera.ViewMatrix()).MultiplyPoint(world);
    x = static_cast<int>((ndc.x * 0.5f + 0.5f) * SceneRendererTest::kWidth);
    y = static_cast<int>((ndc.y * 0.5f + 0.5f) * SceneRendererTest::kHeight);
}

TEST_F(SceneRendererTest, ARedCubeInFrontOfTheCameraShowsRedInTheMiddleAndSkyAtTheCorners) {
    KESTROVA_GL_WINDOW(window, kWidth, kHeight);
    engine::SceneRenderer renderer;
    ASSERT_TRUE(renderer.Initialize());
    Show("Cube", BoxMesh({2.0f, 2.0f, 2.0f}), Color::Red, {0.0f, 0.0f, 5.0f});
    engine::Camera* camera = AddCamera({0.0f, 0.0f, 0.0f});
    const engine::SkyPalette sky = engine::SkyPalette::From(camera->ClearColor());

    struct Case {
        const char* name;
        engine::RenderSettings settings;
    };
    engine::RenderSettings scaled = Plain();
    scaled.renderScale = 0.5f;
    scaled.multisamples = 4;
    const Case cases[] = {
        {"the lowest quality", engine::RenderSettings::ForQuality(0)},
        {"the highest quality (shadows, four samples)", engine::RenderSettings::ForQuality(1)},
        {"drawn at half size with four samples, stretched", scaled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pixels = Draw(renderer, c.settings);
        EXPECT_TRUE(Reddish(Middle(pixels)));
        // Level view: the upper corners show sky between the horizon and the zenith, the lower ones the
        // sky's colour below the horizon line.
        for (int x : {0, kWidth - 1}) {
            EXPECT_TRUE(Between(At(pixels, x, kHeight - 1), sky.horizon, sky.zenith));
            EXPECT_TRUE(Between(At(pixels, x, 0), sky.horizon, sky.below));
        }
        EXPECT_FLOAT_EQ(camera->Aspect(), static_cast<float>(kWidth) / kHeight)
            << "the aspect is the window's";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneRendererTest, EitherWindingShowsTheSideTheNormalsPointTo) {
    KESTROVA_GL_WINDOW(window, kWidth, kHeight);
    engine::SceneRenderer renderer;
    ASSERT_TRUE(renderer.Initialize());
    // The game's builders wind boxes one way and ribbons the other: both show their outside.
    auto reversed = BoxMesh({2.0f, 2.0f, 2.0f});
    std::vector<std::uint32_t> triangles = reversed->Triangles();
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        std::swap(triangles[i + 1], triangles[i + 2]);
    }
    ASSERT_TRUE(reversed->SetTriangles(std::move(triangles)));
    engine::MeshRenderer* cube = Show("Cube", reversed, Color::Red, {0.0f, 0.0f, 5.0f});
    AddCamera({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Reddish(Middle(Draw(renderer, Plain()))));

    // A pane whose normals face away is its back: not drawn. Without normals it has no back.
    cube->GetGameObject().SetActive(false);
    auto away = PaneMesh(4.0f);
    ASSERT_TRUE(away->SetNormals({Vector3::Forward, Vector3::Forward, Vector3::Forward, Vector3::Forward}));
    engine::MeshRenderer* pane = Show("Pane", away, Color::Red, {0.0f, 0.0f, 5.0f});
    EXPECT_FALSE(Reddish(Middle(Draw(renderer, Plain()))));
    auto bare = PaneMesh(4.0f);
    ASSERT_TRUE(bare->SetNormals({}));
    pane->SetMesh(bare);
    const Color middle = Middle(Draw(renderer, Plain()));
    EXPECT_GT(middle.r, middle.b + 0.05f) << "red, though lit from behind";
}

TEST_F(SceneRendererTest, ANamedShapeIsDrawnAndItsLaterMaterialsCoverItsEarlierOnes) {
    KESTROVA_GL_WINDOW(window, kWidth, kHeight);
    engine::SceneRenderer renderer;
    ASSERT_TRUE(renderer.Initialize());
    // As the bus's body: a "Cube" scaled to size, glass listed first and the paint the garage sets second.
    engine::GameObject* body = engine::GameObject::Create("Body");
    body->GetTransform().SetPosition({0.0f, 0.0f, 6.0f});
    body->GetTransform().SetLocalScale({2.5f, 2.6f, 2.0f});
    auto* shown = body->AddComponent<engine::MeshRenderer>();
    shown->SetMeshName("Cube");
    auto glass = engine::Material::Create("Glass");
    glass->SetMainColor({0.1f, 0.15f, 0.2f, 1.0f});
    auto paint = engine::Material::Create("Paint");
    paint->SetMainColor(Color::Red);
    shown->SetSharedMaterials({glass, paint});
    AddCamera({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Reddish(Middle(Draw(renderer, Plain()))));
    EXPECT_EQ(renderer.Stats().triangles, 1u + 2u * 12u) << "the part drawn once per material";

    // The whole box culls as one: scaled wide, its centre out of view, its near end still in it.
    body->GetTransform().SetPosition({9.0f, 0.0f, 6.0f});
    body->GetTransform().SetLocalScale({14.0f, 2.6f, 2.0f});
    Draw(renderer, Plain());
    EXPECT_EQ(renderer.Stats().renderersCulled, 0u);

    // A shape the renderer does not know: nothing drawn, one warning however many frames.
    shown->SetMeshName("Dodecahedron");
    Draw(renderer, Plain());
    Draw(renderer, Plain());
    EXPECT_EQ(renderer.Stats().triangles, 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Dodecahedron"), 1);
}

TEST_F(SceneRendererTest, ALayerOutsideTheCullingMaskIsNotDrawn) {
    KESTROVA_GL_WINDOW(window, kWidth, kHeight);
    engine::SceneRenderer renderer;
    ASSERT_TRUE(renderer.Initialize());
    engine::MeshRenderer* cube = Show("Cube", BoxMesh({2.0f, 2.0f, 2.0f}), Color::Red, {0.0f, 0.0f, 5.0f});
    cube->GetGameObject().SetLayer(5);
    engine::Camera* camera = AddCamera({0.0f, 0.0f, 0.0f});
    camera->SetCullingMask(~(1u << 5));
    EXPECT_FALSE(Reddish(Middle(Draw(renderer, Plain()))));
    EXPECT_EQ(renderer.Stats().triangles, 1u) << "only the sky";

    camera->SetCullingMask(1u << 5);
    EXPECT_TRUE(Reddish(Middle(Draw(renderer, Plain()))));
}

TEST_F(SceneRendererTest, TheCameraOfGreaterDepthDrawsOverTheOther) {
    KESTROVA_GL_WINDOW(window, kWidth, kHeight);
    engine::SceneRenderer renderer;
    ASSERT_TRUE(renderer.Initialize());
    Show("Red", BoxMesh({2.0f, 2.0f, 2.0f}), Color::Red, {0.0f, 0.0f, 5.0f})->GetGameObject().SetLayer(1);
    Show("Green", BoxMesh({2.0f, 2.0f, 2.0f}), Color::Green, {100.0f, 0.0f, 5.0f})
        ->GetGameObject()
        .SetLayer(2);
    engine::Camera* red = AddCamera({0.0f, 0.0f, 0.0f});
    red->SetCullingMask(1u << 1);
    engine::Camera* green = AddCamera({100.0f, 0.0f, 0.0f});
    green->SetCullingMask(1u << 2);
    struct Case {
        float redDepth;
        float greenDepth;
        bool greenOnTop;
    };
    for (const Case& c : {Case{0.0f, 1.0f, true}, Case{1.0f, -1.0f, false}}) {
        red->SetDepth(c.redDepth);
        green->SetDepth(c.greenDepth);
        const auto pixels = Draw(renderer, Plain());
        const Color middle = Middle(pixels);
        EXPECT_EQ(middle.g > middle.r, c.greenOnTop) << "red depth " << c.redDepth;
        // The upper camera clears depth only: the lower one's sky is still at the corners.
        EXPECT_FALSE(Reddish(At(pixels, 0, kHeight - 1)));
    }
}

// Records what the scene hands to the 3D texts' pass.
class RecordingOverlay final : public engine::WorldOverlayPass {
public:
    void Draw(const engine::Camera& camera, const engine::Matrix4x4& view,
              const engine::Matrix4x4& projection) override {
        GLint target = -1;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        calls.push_back({&camera, view == camera.ViewMatrix(), projection == camera.ProjectionMatrix(),
                         camera.FarClip(), glIsEnabled(GL_BLEND) == GL_TRUE, target});
    }
    struct Call {
        const engine::Camera* camera;
        bool cameraView;
        bool cameraProjection;
        float farClip;
        bool blending;
        GLint framebuffer;
    };
    std::vector<Call> calls;
};

TEST_F(SceneRendererTest, TheOverlayPassRunsOncePerCameraInDepthOrderInsideTheScenesFramebuffer) {
    KESTROVA_GL_WINDOW(window, kWidth, kHeight);
    engine::SceneRenderer renderer;
    ASSERT_TRUE(renderer.Initialize());
    RecordingOverlay overlay;
    renderer.SetOverlay(&overlay);
    engine::Camera* upper = AddCamera({0.0f, 0.0f, 0.0f});
    upper->SetDepth(2.0f);
    engine::Camera* lower = AddCamera({5.0f, 0.0f, 0.0f});
    AddCamera({9.0f, 0.0f, 0.0f})->SetEnabled(false);

    engine::RenderSettings settings = Plain();
    settings.multisamples = 4;
    settings.drawDistanceScale = 0.5f;
    const float far = lower->FarClip();
    renderer.Render(kWidth, kHeight, settings);
    ASSERT_EQ(overlay.calls.size(), 2u) << "the switched-off camera draws nothing";
    EXPECT_EQ(overlay.calls[0].camera, lower);
    EXPECT_EQ(overlay.calls[1].camera, upper);
    for (const auto& call : overlay.calls) {
        EXPECT_TRUE(call.cameraView) << "the view is the camera's own";
        EXPECT_NE(call.framebuffer, 0) << "drawn into the multisampled scene, before the copy to the window";
        EXPECT_TRUE(call.blending);
    }
    // The texts are cut where the scene is: at the far distance shortened by the quality, which the camera
    // has back afterwards.
    for (const auto& call : overlay.calls) {
        EXPECT_TRUE(call.cameraProjection);
        EXPECT_FLOAT_EQ(call.farClip, far * 0.5f);
    }
    EXPECT_FLOAT_EQ(lower->FarClip(), far);

    renderer.SetOverlay(nullptr);
    renderer.Render(kWidth, kHeight, settings);
    EXPECT_EQ(overlay.calls.size(), 2u);
}

TEST_F(SceneRendererTest, ATexturesPixelsAppearOnTheSurface) {
    KESTROVA_GL_WINDOW(window, kWidth, kHeight);
    engine::SceneRenderer renderer;
    ASSERT_TRUE(renderer.Initialize());
    // Left half blue, right half yellow; drawn untinted (white colour).
    auto texture = engine::Texture::Create("Halves", 4, 4);
    texture->Fill(Color::Blue);
    for (int y = 0; y < 4; ++y) {
        for (int x = 2; x < 4; ++x) {
            ASSERT_TRUE(texture->SetPixel(x, y, Color::Yellow));
        }
    }
    engine::MeshRenderer* pane = Show("Pane", PaneMesh(6.0f), Color::White, {0.0f, 0.0f, 4.0f});
    pane->GetMaterial(0)->SetMainTexture(texture);
    AddCamera({0.0f, 0.0f, 0.0f});
    const auto pixels = Draw(renderer, Plain());
    const Color left = At(pixels, kWidth / 2 - 12, kHeight / 2);
    const Color right = At(pixels, kWidth / 2 + 12, kHeight / 2);
    EXPECT_GT(left.b, left.r + 0.2f);
    EXPECT_GT(right.r, right.b + 0.2f);
    EXPECT_GT(right.g, right.b + 0.2f);
}

TEST_F(SceneRendererTest, FogTintsAFarObjectTowardsTheHorizonColour) {
    KESTROVA_GL_WINDOW(window, kWidth, kHeight);
    engine::SceneRenderer renderer;
    ASSERT_TRUE(renderer.Initialize());
    engine::Camera* camera = AddCamera({0.0f, 0.0f, 0.0f});
    camera->SetFarClip(100.0f);
    const engine::SkyPalette sky = engine::SkyPalette::From(camera->ClearColor());
    const Color grey{0.2f, 0.2f, 0.2f, 1.0f};
    engine::MeshRenderer* box = Show("Box", BoxMesh({1.0f, 1.0f, 1.0f}), grey, {0.0f, 0.0f, 4.0f});
    const Color nearColor = Middle(Draw(renderer, Plain()));
    // Scaled with the distance so it covers the same part of the picture.
    box->GetTransform().SetPosition({0.0f, 0.0f, 90.0f});
    box->GetTransform().SetLocalScale({22.0f, 22.0f, 1.0f});
    const Color farColor = Middle(Draw(renderer, Plain()));
    EXPECT_LT(Distance(farColor, sky.horizon), Distance(nearColor, sky.horizon) * 0.5f);
    EXPECT_GT(Distance(farColor, grey), 0.3f);
}

TEST_F(SceneRendererTest, AShadowDarkensTheGroundUnderABoxOnlyWithAShadowMapAndWhileItCastsOne) {
    KESTROVA_GL_WINDOW(window, kWidth, kHeight);
    engine::SceneRenderer renderer;
    ASSERT_TRUE(renderer.Initialize());
    Show("Ground", GroundMesh(60.0f), Color::White);
    engine::MeshRenderer* box = Show("Box", BoxMesh({3.0f, 3.0f, 3.0f}), Color::Gray, {0.0f, 4.0f, 0.0f});
    // The sun travels down and towards +X at 45 degrees: the box's shadow falls 4 m to the right of it.
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->GetTransform().SetRotation(
        engine::Quaternion::LookRotation(Vector3{1.0f, -1.0f, 0.0f}.Normalized()));
    sun->AddComponent<engine::Light>();
    engine::Camera* camera = AddCamera({0.0f, 30.0f, 0.0f}, engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    camera->SetAspect(static_cast<float>(kWidth) / kHeight);

    int shadowX = 0;
    int shadowY = 0;
    ToPixel(*camera, {4.0f, 0.0f, 0.0f}, shadowX, shadowY);
    int litX = 0;
    int litY = 0;
    ToPixel(*camera, {-6.0f, 0.0f, 6.0f}, litX, litY);

    engine::RenderSettings settings = Plain();
    settings.shadowMapSize = 2048;
    const auto shadowed = Draw(renderer, settings);
    EXPECT_GT(renderer.Stats().shadowDrawCalls, 0u);
    settings.shadowMapSize = 0;
    const auto unshadowed = Draw(renderer, settings);
    EXPECT_EQ(renderer.Stats().shadowDrawCalls, 0u);

    const Color under = At(shadowed, shadowX, shadowY);
    const Color open = At(unshadowed, shadowX, shadowY);
    EXPECT_LT(under.r, open.r * 0.7f) << "the shadow darkens the ground";
    EXPECT_NEAR(At(shadowed, litX, litY).r, At(unshadowed, litX, litY).r, 0.02f) << "away from it, no change";

    // A renderer told to cast none is left out of the shadow pass: the ground under it stays lit.
    box->SetCastsShadows(false);
    settings.shadowMapSize = 2048;
    const auto without = Draw(renderer, settings);
    EXPECT_NEAR(At(without, shadowX, shadowY).r, open.r, 0.02f);
}

TEST_F(SceneRendererTest, AnEmissionColourShowsInShadowAndInTheOpenMovingMergedAndInstanced) {
    KESTROVA_GL_WINDOW(window, kWidth, kHeight);
    engine::SceneRenderer renderer;
    ASSERT_TRUE(renderer.Initialize());
    Show("Ground", GroundMesh(60.0f), Color::White);
    // As in the shadow test: the box's shadow covers x 1.5..7 and z -1.5..1.5 on the ground.
    Show("Box", BoxMesh({3.0f, 3.0f, 3.0f}), Color::Gray, {0.0f, 4.0f, 0.0f});
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->GetTransform().SetRotation(
        engine::Quaternion::LookRotation(Vector3{1.0f, -1.0f, 0.0f}.Normalized()));
    sun->AddComponent<engine::Light>();
    engine::Camera* camera = AddCamera({1.0f, 14.0f, 0.0f}, engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    camera->SetAspect(static_cast<float>(kWidth) / kHeight);

    // Black lamps, so that whatever colour shows is the emission alone; flat, so they throw no shadow.
    const Color glow{0.8f, 0.1f, 0.1f, 1.0f};
    const auto lampMesh = BoxMesh({1.2f, 0.2f, 1.2f});
    struct Case {
        const char* what;
        Vector3 at;
        bool isStatic;
        bool lit;
    };
    const Case cases[] = {
        {"moving, in the open", {-5.0f, 0.1f, -3.0f}, false, true},
        {"moving, in the shadow", {3.0f, 0.1f, -0.8f}, false, true},
        {"merged, in the shadow", {5.5f, 0.1f, -0.8f}, true, true},
        {"merged, in the open", {-5.0f, 0.1f, 3.0f}, true, true},
        // The same mesh as the lit moving lamps, drawn in the same instanced run: its own emission, none.
        {"instanced beside lit ones, unlit", {3.0f, 0.1f, 0.8f}, false, false},
    };
    for (const Case& c : cases) {
        engine::MeshRenderer* lamp = Show(c.what, lampMesh, Color::Black, c.at);
        if (c.lit) {
            lamp->SharedMaterial()->SetColor(engine::Material::kEmissionColor, glow);
        }
        lamp->GetGameObject().SetStatic(c.isStatic);
    }
    engine::RenderSettings settings = Plain();
    settings.shadowMapSize = 2048;
    const auto pixels = Draw(renderer, settings);

    int x = 0;
    int y = 0;
    ToPixel(*camera, {6.5f, 0.0f, 0.0f}, x, y);
    const Color shadowedGround = At(pixels, x, y);
    ToPixel(*camera, {-5.0f, 0.0f, 0.0f}, x, y);
    ASSERT_LT(shadowedGround.r, At(pixels, x, y).r * 0.7f) << "the shadow is there";
    for (const Case& c : cases) {
        ToPixel(*camera, c.at, x, y);
        const Color seen = At(pixels, x, y);
        const Color expected = c.lit ? glow : Color::Black;
        EXPECT_LT(Distance(seen, expected), 0.08f)
            << c.what << ": " << seen.r << " " << seen.g << " " << seen.b;
    }
}

TEST_F(SceneRendererTest, ATransparentPaneBlendsOverWhatIsBehindIt) {
    KESTROVA_GL_WINDOW(window, kWidth, kHeight);
    engine::SceneRenderer renderer;
    ASSERT_TRUE(renderer.Initialize());
    // The pane is made first, so only the sorting puts it after the box.
    engine::MeshRenderer* pane = Show("Pane", PaneMesh(4.0f), Color::White, {0.0f, 0.0f, 3.0f});
    Show("Box", BoxMesh({3.0f, 3.0f, 3.0f}), Color::Red, {0.0f, 0.0f, 8.0f});
    AddCamera({0.0f, 0.0f, 0.0f});
    auto halfBlue = engine::Texture::Create("Half blue", 2, 2);
    halfBlue->Fill(Color{0.0f, 0.0f, 1.0f, 0.5f});
    auto blue = engine::Texture::Create("Blue", 2, 2);
    blue->Fill(Color::Blue);
    struct Case {
        const char* name;
        Color color;
        std::shared_ptr<engine::Texture> texture;
        bool seeThrough;
    };
    const Case cases[] = {
        {"half alpha in the colour", Color{0.0f, 0.0f, 1.0f, 0.5f}, nullptr, true},
        {"half alpha in the texture's pixels", Color::White, halfBlue, true},
        {"opaque colour and texture", Color::White, blue, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pane->GetMaterial(0)->SetMainColor(c.color);
        pane->GetMaterial(0)->SetMainTexture(c.texture);
        const Color middle = Middle(Draw(renderer, Plain()));
        EXPECT_EQ(middle.r > 0.2f, c.seeThrough) << "the box shows through";
        EXPECT_GT(middle.b, 0.2f) << "the pane tints it";
    }
}

TEST_F(SceneRendererTest, AMeshChangedAfterTheFirstFrameShowsItsNewShape) {
    KESTROVA_GL_WINDOW(window, kWidth, kHeight);
    engine::SceneRenderer renderer;
    ASSERT_TRUE(renderer.Initialize());
    auto mesh = PaneMesh(1.5f, {-2.0f, 0.0f, 0.0f});
    engine::MeshRenderer* pane = Show("Pane", mesh, Color::Red, {0.0f, 0.0f, 4.0f});
    engine::Camera* camera = AddCamera({0.0f, 0.0f, 0.0f});
    camera->SetAspect(static_cast<float>(kWidth) / kHeight);
    int leftX = 0;
    int rightX = 0;
    int y = 0;
    ToPixel(*camera, {-2.0f, 0.0f, 4.0f}, leftX, y);
    ToPixel(*camera, {2.0f, 0.0f, 4.0f}, rightX, y);

    auto pixels = Draw(renderer, Plain());
    EXPECT_TRUE(Reddish(At(pixels, leftX, y)));
    EXPECT_FALSE(Reddish(At(pixels, rightX, y)));

    const float h = 0.75f;
    ASSERT_TRUE(mesh->SetVertices(
        {{2.0f - h, -h, 0.0f}, {2.0f + h, -h, 0.0f}, {2.0f + h, h, 0.0f}, {2.0f - h, h, 0.0f}}));
    pixels = Draw(renderer, Plain());
    EXPECT_FALSE(Reddish(At(pixels, leftX, y)));
    EXPECT_TRUE(Reddish(At(pixels, rightX, y)));

    // Gone with its asset.
    engine::DestroyImmediate(&pane->GetGameObject());
    mesh.reset();
    for (int frame = 0; frame < engine::SceneRenderer::kFramesPerSweep; ++frame) {
        renderer.Render(kWidth, kHeight, Plain());
    }
    EXPECT_EQ(renderer.Meshes().Count(), 0u);
    EXPECT_EQ(renderer.Meshes().UniqueCount(), 0u);
}

TEST_F(SceneRendererTest, RepeatedMeshesShareDrawsStaticOnesMergeAndCulledOnesCostNothing) {
    KESTROVA_GL_WINDOW(window, kWidth, kHeight);
    engine::SceneRenderer renderer;
    ASSERT_TRUE(renderer.Initialize());
    AddCamera({0.0f, 0.0f, -40.0f});
    auto box = BoxMesh({0.5f, 0.5f, 0.5f});
    // A hundred moving boxes, each its own colour (as every car has its own paint); half share one mesh, the
    // others have meshes of their own of the same shape (as the city's builders make a box per lamp).
    for (int i = 0; i < 100; ++i) {
        engine::MeshRenderer* shown =
            Show("Car", i % 2 == 0 ? box : BoxMesh({0.5f, 0.5f, 0.5f}),
                 Color{static_cast<float>(i) / 100.0f, 0.5f, 0.5f, 1.0f},
                 {static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10) - 5.0f, 0.0f});
        (void)shown->GetMaterial(0);
    }
    Draw(renderer, Plain());
    const engine::RenderStats moving = renderer.Stats();
    EXPECT_LE(moving.drawCalls, 3u) << "the sky and one instanced draw";
    EXPECT_EQ(moving.triangles, 1u + 100u * 12u);

    // A hundred static boxes of a hundred meshes: merged into a few chunks.
    for (int i = 0; i < 100; ++i) {
        engine::MeshRenderer* block =
            Show("Block", BoxMesh({0.5f, 0.5f, 0.5f}), Color::Gray,
                 {static_cast<float>(i % 10) * 2.0f, 20.0f, static_cast<float>(i / 10)});
        block->GetGameObject().SetStatic(true);
    }
    Draw(renderer, Plain());
    EXPECT_EQ(renderer.Statics().MergedRenderers(), 100u);
    EXPECT_LE(renderer.Stats().drawCalls, moving.drawCalls + 2u);
    EXPECT_EQ(renderer.Stats().triangles, moving.triangles + 100u * 12u);
    const auto rebuilds = renderer.Statics().Rebuilds();
    Draw(renderer, Plain());
    EXPECT_EQ(renderer.Statics().Rebuilds(), rebuilds) << "an unchanged static set is not merged again";

    // Behind the camera, everything costs nothing but the sky.
    engine::Camera* behind = AddCamera({0.0f, 0.0f, -40.0f}, engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    behind->SetDepth(1.0f);
    Draw(renderer, Plain());
    EXPECT_EQ(renderer.Stats().triangles, moving.triangles + 100u * 12u)
        << "the second camera adds no triangles";
    EXPECT_GE(renderer.Stats().renderersCulled, 100u);
}

} // namespace
} // namespace render_test
