/** @file MaterialTest.cpp Material properties, and renderers that copy their materials before changing them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/media/Material.h"
#include "engine/media/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::Texture;

TEST(Materials, PropertiesExistOnceSetAndReadAsNothingOtherwise) {
    Material material("Body");
    EXPECT_EQ(material.MainColor(), Color::White) << "a new material is white";
    EXPECT_TRUE(material.HasProperty("_Color"));
    EXPECT_FALSE(material.HasProperty("_DecalMap"));
    // An absent colour reads as black, whereas the main colour of a new material is white. Ask
    // HasProperty to tell an absent colour from one set to black.
    EXPECT_EQ(material.GetColor("_Specular"), Color::Black);
    EXPECT_EQ(material.GetTexture("_DecalMap"), nullptr);

    auto decal = Texture::Create("stripes", 4, 4);
    material.SetTexture("_DecalMap", decal);
    material.SetColor("_Color", Color::Red);
    EXPECT_TRUE(material.HasTexture("_DecalMap"));
    // A property has a type as well as a name: the same name answers HasTexture but not HasColor.
    EXPECT_FALSE(material.HasColor("_DecalMap")) << "a texture property is not a colour";
    EXPECT_EQ(material.GetTexture("_DecalMap"), decal);
    EXPECT_EQ(material.MainColor(), Color::Red) << "the main colour is \"_Color\"";

    // Setting null empties the value but keeps the entry, so HasProperty may be true while
    // GetTexture gives null.
    material.SetTexture("_DecalMap", nullptr);
    EXPECT_TRUE(material.HasProperty("_DecalMap")) << "a cleared texture keeps its property";
    EXPECT_EQ(material.GetTexture("_DecalMap"), nullptr);
    material.SetMainTexture(decal);
    EXPECT_EQ(material.GetTexture(Material::kMainTexture), decal);
}

class RendererMaterials : public testing_support::EngineTest {
protected:
    void SetUp() override {
        glass = Material::Create("Glass");
        body = Material::Create("Body");
        body->SetTexture("_DecalMap", Texture::Create("stripes", 4, 4));
        bus = GetWorld().CreateTemplate("Bus");
        // Glass is slot 0 and body is slot 1; the indices in the tests below depend on this order.
        bus->AddComponent<MeshRenderer>()->SetSharedMaterials({glass, body});
    }
    // The object must have a MeshRenderer, as the result is dereferenced unchecked. Copies of the
    // bus template get theirs from it.
    static MeshRenderer& RendererOf(GameObject* object) { return *object->GetComponent<MeshRenderer>(); }

    std::shared_ptr<Material> glass;
    std::shared_ptr<Material> body;
    GameObject* bus = nullptr;
};

TEST_F(RendererMaterials, RecolouringOneBusLeavesTheOthersTheTemplateAndTheAssetAlone) {
    GameObject* first = engine::Instantiate(*bus);
    GameObject* second = engine::Instantiate(*bus);
    EXPECT_EQ(RendererOf(first).SharedMaterials()[1], body)
        << "copies share the template's materials at first";

    // Materials makes the renderer's own copies, while SharedMaterials just reads. Calling
    // Materials merely to look would already part this bus from the others.
    const auto& own = RendererOf(first).Materials();
    ASSERT_EQ(own.size(), 2u);
    own[1]->SetColor("_Color", Color::Red);

    // After the copy SharedMaterials shows the renderer's own material, so both ways of reading
    // agree on red.
    EXPECT_EQ(RendererOf(first).SharedMaterials()[1]->GetColor("_Color"), Color::Red);
    EXPECT_EQ(RendererOf(second).SharedMaterials()[1]->GetColor("_Color"), Color::White);
    EXPECT_EQ(RendererOf(bus).SharedMaterials()[1]->GetColor("_Color"), Color::White);
    EXPECT_EQ(body->GetColor("_Color"), Color::White);

    // The copy is a whole copy, named after the original, made once.
    EXPECT_EQ(own[1]->Name(), "Body (Copy)");
    EXPECT_EQ(own[1]->GetTexture("_DecalMap"), body->GetTexture("_DecalMap"));
    // The address is kept to show that later calls, through Materials or GetMaterial, return this
    // same copy and do not make another.
    const Material* copy = own[1].get();
    EXPECT_EQ(RendererOf(first).Materials()[1].get(), copy);
    EXPECT_EQ(RendererOf(first).GetMaterial(1), copy);
    // Slot 0 was never recoloured but is owned all the same, because Materials copies each filled
    // slot.
    EXPECT_TRUE(RendererOf(first).OwnsMaterial(0));
}

TEST_F(RendererMaterials, OneSlotCanBeCopiedAlone) {
    MeshRenderer& renderer = RendererOf(engine::Instantiate(*bus));
    // GetMaterial copies just the slot asked for, so the glass in slot 0 stays shared. This is the
    // cheaper call when one material changes.
    Material* own = renderer.GetMaterial(1);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, body.get());
    EXPECT_TRUE(renderer.OwnsMaterial(1));
    EXPECT_FALSE(renderer.OwnsMaterial(0));
    EXPECT_EQ(renderer.SharedMaterials()[0], glass);
    // The bus has slots 0 and 1, so 2 and -1 fall just outside at either end and give null.
    EXPECT_EQ(renderer.GetMaterial(2), nullptr);
    EXPECT_EQ(renderer.GetMaterial(-1), nullptr);
}

TEST_F(RendererMaterials, ACopyOfARecolouredBusStartsWithItsColoursAndCopiesAgainOnWrite) {
    GameObject* first = engine::Instantiate(*bus);
    RendererOf(first).GetMaterial(1)->SetMainColor(Color::Blue);
    GameObject* second = engine::Instantiate(*first);
    MeshRenderer& renderer = RendererOf(second);
    // The new bus starts out sharing the blue material that the first one owns. Ownership is not
    // copied along with it, so the next GetMaterial makes a fresh copy.
    EXPECT_FALSE(renderer.OwnsMaterial(1));
    EXPECT_EQ(renderer.SharedMaterials()[1]->MainColor(), Color::Blue);
    renderer.GetMaterial(1)->SetMainColor(Color::Green);
    // Had the second bus taken over ownership, the green would have been written into the first
    // one's material.
    EXPECT_EQ(RendererOf(first).SharedMaterials()[1]->MainColor(), Color::Blue);
}

TEST_F(RendererMaterials, NewSharedMaterialsAreNotTheRenderersOwn) {
    MeshRenderer& renderer = RendererOf(engine::Instantiate(*bus));
    (void)renderer.Materials();
    // Both slots were owned after the call above. Replacing the materials must clear that, or
    // later writes would go straight into the body asset.
    renderer.SetSharedMaterials({body, nullptr});
    EXPECT_FALSE(renderer.OwnsMaterial(0));
    const auto& own = renderer.Materials();
    EXPECT_NE(own[0], body);
    EXPECT_EQ(own[1], nullptr) << "an empty slot stays empty";
    EXPECT_EQ(renderer.GetMaterial(1), nullptr);
    // The Materials call made slot 0 owned again, so this checks that the single-slot setter
    // clears ownership as well.
    renderer.SetSharedMaterial(glass);
    EXPECT_EQ(renderer.SharedMaterial(), glass);
    EXPECT_FALSE(renderer.OwnsMaterial(0));
}

} // namespace
