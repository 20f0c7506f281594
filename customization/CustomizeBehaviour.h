/** @file CustomizeBehaviour.h Where a bus model's body, wheels, plate texts and roof accessory are. */
#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

namespace engine {
class GameObject;
class MeshRenderer;
class TextMesh;
} // namespace engine

// On the root of every bus template; set up by the content. Option changes act on the copy's own.
class CustomizeBehaviour : public engine::Behaviour {
public:
    CustomizeBehaviour() = default;
    CustomizeBehaviour(const CustomizeBehaviour&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override {
        Behaviour::VisitHandles(visit);
        visit(body, wheels, licenseTexts, RoofAccesory);
    }

    const engine::Handle<engine::MeshRenderer>& Body() const { return body; }
    std::vector<engine::Handle<engine::MeshRenderer>>& Wheels() { return wheels; }
    int BodyMaterialNumber() const { return bodyMaterialNumber; }
    int GlassMaterialNumber() const { return glassMaterialNumber; }
    const std::vector<engine::Handle<engine::TextMesh>>& LicenseTexts() const { return licenseTexts; }

    // The body's renderer; its material number `bodyMaterialNumber` is the one that is painted.
    engine::Handle<engine::MeshRenderer> body;
    // One per visible wheel; entries may be empty.
    std::vector<engine::Handle<engine::MeshRenderer>> wheels;
    int bodyMaterialNumber = 1;
    int glassMaterialNumber = 1;
    // The plate's texts; entries may be empty.
    std::vector<engine::Handle<engine::TextMesh>> licenseTexts;
    // What stands on the roof now; may be none.
    engine::Handle<engine::GameObject> RoofAccesory;
};
