/** @file GpuTexturesTest.cpp The shared texture copies: uploaded once, again on change, freed with the asset.
 */
#include <gtest/gtest.h>

#include "engine/media/Texture.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GpuTextures.h"
#include "engine/runtime/CaptureLogSink.h"
#include "engine/runtime/Log.h"
#include "tests/render/GlTestWindow.h"

namespace {

TEST(GpuTextures, UploadsOnceThenOnlyWhenTheAssetChangesAndFreesItWithTheAsset) {
    // The window is declared first so that it is destroyed last: the context still exists while
    // the destructor of `textures` runs.
    KESTROVA_GL_WINDOW(window, 64, 64);
    engine::GpuTextures textures;
    auto texture = engine::Texture::Create("Checker", 4, 4);
    texture->Fill(engine::Color::Red);
    const std::uint32_t first = textures.Get(texture);
    EXPECT_NE(first, textures.White());
    // 4 x 4 pixels of 4 bytes each make 64, so the white texture asked for just before adds
    // nothing to the count.
    EXPECT_EQ(textures.BytesUploaded(), 64u);
    EXPECT_EQ(textures.Get(texture), first);
    EXPECT_EQ(textures.BytesUploaded(), 64u) << "an unchanged texture is not sent again";
    ASSERT_TRUE(texture->SetPixel(1, 1, engine::Color::Blue));
    EXPECT_EQ(textures.Get(texture), first);
    // One changed pixel sends the whole image again, 64 + 64 = 128 bytes, into the same GL
    // texture.
    EXPECT_EQ(textures.BytesUploaded(), 128u);

    // A texture without pixels yet (a download target) shows as white, like a missing image.
    EXPECT_EQ(textures.Get(engine::Texture::Create("Pending", 8, 8)), textures.White());
    EXPECT_EQ(textures.Get(nullptr), textures.White());

    // The test gives up its own reference before sweeping. A count of 0 also shows that the white
    // texture is not counted.
    texture.reset();
    textures.Sweep();
    EXPECT_EQ(textures.Count(), 0u);
}

TEST(GlProgram, ABrokenShaderIsLoggedWithItsNameAndLeavesNoProgram) {
    KESTROVA_GL_WINDOW(window, 64, 64);
    engine::CaptureLogSink log;
    engine::Log::AddSink(&log);
    engine::GlProgram broken;
    // `nope` is declared nowhere, so the vertex shader cannot compile; the fragment shader is
    // valid.
    EXPECT_FALSE(broken.Build("Broken", "#version 330 core\nvoid main() { gl_Position = nope; }\n",
                              "#version 330 core\nout vec4 c; void main() { c = vec4(1); }\n"));
    // The sink is a local, so it is taken out of the log before it goes out of scope.
    engine::Log::RemoveSink(&log);
    EXPECT_FALSE(broken.Valid());
    EXPECT_EQ(broken.Uniform("anything"), -1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Shader program Broken"), 1);

    engine::GlProgram good;
    EXPECT_TRUE(good.Build(
        "Good",
        "#version 330 core\nin vec3 p; uniform mat4 m; void main() { gl_Position = m * vec4(p, 1); }\n",
        "#version 330 core\nuniform vec4 tint; out vec4 c; void main() { c = tint; }\n", {"p"}));
    // The fragment shader reads `tint`; a uniform that no shader uses may be dropped by the driver
    // and then has no location.
    EXPECT_NE(good.Uniform("tint"), -1);
    EXPECT_EQ(good.Uniform("missing"), -1);
}

} // namespace
