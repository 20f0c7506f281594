/** @file TextureAndMeshTest.cpp Pixel and index checks of textures and meshes, sprite regions, renderer
 * bounds. */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Mesh;
using engine::Rect;
using engine::Texture;
using engine::Vector3;

// One texture goes through its states in order: sized without pixels, refused image, accepted
// image of another size, resized and filled. Each step starts from what the one before left, so
// the order matters.
TEST(Textures, PixelsMustMatchTheirSize) {
    Texture texture("banner", 300, 250);
    EXPECT_FALSE(texture.HasPixels());
    EXPECT_EQ(texture.GetPixel(0, 0), engine::Color::White) << "no pixels yet: reads as white";
    EXPECT_FALSE(texture.SetPixel(0, 0, engine::Color::Red));

    // At four bytes a pixel, 2 × 2 needs 16 bytes, so 15 is one short. The refusal must come
    // before the size is touched, or the width would already read 2.
    EXPECT_FALSE(texture.SetPixels(2, 2, std::vector<std::uint8_t>(15)));
    EXPECT_EQ(texture.Width(), 300) << "a refused image changes nothing";
    // Read after the refused image, so the rise checked below can only come from the accepted one.
    const std::uint32_t version = texture.Version();
    // A downloaded image replaces the size: 2 × 1, red then blue.
    ASSERT_TRUE(texture.SetPixels(2, 1, {255, 0, 0, 255, 0, 0, 255, 128}));
    EXPECT_GT(texture.Version(), version);
    EXPECT_EQ(texture.Width(), 2);
    EXPECT_EQ(texture.Height(), 1);
    EXPECT_EQ(texture.GetPixel(0, 0), engine::Color::Red);
    // The alpha byte 128 reads back as 128 / 255, about 0.502, not as a round half.
    EXPECT_FLOAT_EQ(texture.GetPixel(1, 0).a, 128.0f / 255.0f);
    // With a width of 2 the valid columns are 0 and 1, so x = 2 is the first one outside.
    EXPECT_FALSE(texture.SetPixel(2, 0, engine::Color::Red));

    texture.Resize(4, 4);
    EXPECT_FALSE(texture.HasPixels());
    texture.Fill(engine::Color::Green);
    // 4 × 4 pixels of four bytes make 64. Fill has to create the pixels itself, since the resize
    // dropped the old ones.
    EXPECT_EQ(texture.Pixels().size(), 64u);
    EXPECT_EQ(texture.GetPixel(3, 3), engine::Color::Green);
}

TEST(Sprites, TheirRegionMapsToTextureCoordinates) {
    auto atlas = Texture::Create("faces", 256, 128);
    auto happy = engine::Sprite::Create(atlas, Rect(64, 32, 64, 64), {0.0f, 1.0f});
    // Each side is divided by the atlas side: 64 / 256 and 32 / 128 give the corner (0.25, 0.25),
    // 64 / 256 and 64 / 128 give the size (0.25, 0.5).
    EXPECT_TRUE(Rect::Approximately(happy->UvRect(), Rect(0.25f, 0.25f, 0.25f, 0.5f)));
    // The pivot is a fraction of the region, not of the atlas: (0 × 64, 1 × 64) gives (0, 64).
    EXPECT_EQ(happy->PixelPivot(), engine::Vector2(0.0f, 64.0f));
    EXPECT_EQ(happy->Name(), "faces");

    auto whole = engine::Sprite::FromTexture(atlas);
    EXPECT_EQ(whole->PixelRect(), Rect(0, 0, 256, 128));
    EXPECT_EQ(whole->Pivot(), engine::Vector2(0.5f, 0.5f));
    // A null texture still yields a sprite, which covers the whole unit square.
    EXPECT_EQ(engine::Sprite::FromTexture(nullptr)->UvRect(), Rect(0, 0, 1, 1));
}

class Meshes : public testing_support::EngineTest {
protected:
    // A flat quad, 2 along X and 4 along Z. A fatal failure in SetUp keeps the test body from
    // running on an empty mesh.
    void SetUp() override { ASSERT_TRUE(quad.SetVertices({{-1, 0, -2}, {1, 0, -2}, {1, 0, 2}, {-1, 0, 2}})); }
    Mesh quad{"quad"};
};

TEST_F(Meshes, TrianglesAreCheckedAgainstTheVertices) {
    struct Row {
        const char* name;
        std::vector<std::uint32_t> indices;
        int subMesh;
        bool accepted;
    };
    // The rows share one mesh and run in order: the first fills sub-mesh 0, which the later
    // refused rows must leave alone. Index 4 is the first one past the four vertices 0 to 3.
    const std::vector<Row> rows = {
        {"two triangles", {0, 1, 2, 0, 2, 3}, 0, true},
        {"a second sub-mesh, made on demand", {0, 2, 3}, 1, true},
        {"not whole triangles", {0, 1}, 0, false},
        {"an index past the vertices", {0, 1, 4}, 0, false},
        {"a negative sub-mesh", {0, 1, 2}, -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(quad.SetTriangles(row.indices, row.subMesh), row.accepted);
        if (row.accepted) {
            EXPECT_EQ(quad.Triangles(row.subMesh), row.indices);
        }
    }
    EXPECT_EQ(quad.SubMeshCount(), 2);
    EXPECT_EQ(quad.Triangles(0).size(), 6u) << "refused triangles leave the accepted ones";
    // Counted before the refusal below, so the three warnings belong to the three refused rows.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Mesh \"quad\""), 3);

    // Fewer vertices than the triangles use are refused; after a Clear they are fine.
    EXPECT_FALSE(quad.SetVertices({{0, 0, 0}}));
    EXPECT_EQ(quad.Vertices().size(), 4u);
    quad.Clear();
    EXPECT_TRUE(quad.SetVertices({{0, 0, 0}}));
}

TEST_F(Meshes, AttributesFollowTheVertexCountAndBoundsFollowTheVertices) {
    EXPECT_TRUE(quad.SetUvs({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_FALSE(quad.SetNormals({{0, 1, 0}}));
    EXPECT_EQ(quad.GetBounds().center, Vector3(0, 0, 0));
    EXPECT_EQ(quad.GetBounds().extents, Vector3(1, 0, 2));
    // Going from four vertices to two is accepted here because this test sets no triangles that
    // would use the missing ones.
    ASSERT_TRUE(quad.SetVertices({{0, 0, 0}, {2, 2, 2}}));
    EXPECT_TRUE(quad.Uvs().empty()) << "texture coordinates of another vertex count are dropped";
    EXPECT_EQ(quad.GetBounds().Max(), Vector3(2, 2, 2));
}

TEST_F(Meshes, ARendererCarriesTheBoundsIntoTheWorld) {
    engine::GameObject* object = engine::GameObject::Create("bus");
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    object->GetTransform().SetPosition({10, 0, 0});
    EXPECT_EQ(renderer->WorldBounds().center, Vector3(10, 0, 0)) << "no mesh: an empty box at the object";

    // The renderer gets its own copy of the quad, so the fixture's mesh stays independent of it.
    renderer->SetMesh(std::make_shared<Mesh>(quad));
    object->GetTransform().SetLocalScale({2, 2, 2});
    object->GetTransform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    const engine::Bounds world = renderer->WorldBounds();
    EXPECT_TRUE(Vector3::Approximately(world.center, {10, 0, 0}, 1e-4f));
    // Turned a quarter about Y, the 2 × 4 quad lies along X, doubled: 8 long, 4 wide.
    EXPECT_TRUE(Vector3::Approximately(world.extents, {4, 0, 2}, 1e-4f));
}

} // namespace
