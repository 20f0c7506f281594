/** @file AssistTag.h A tag above the gas pedal while the one-thumb driving assist is on, so the player knows
 * the pedals are being worked for them. */
#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"

namespace kestrova {

class DrivingAssist;

// Shows its tag while the assist is wanted (the player's setting, or the bot's override), in the accent
// colour while the assist works the pedals and in the panel colour while the player's own gas or brake has
// taken them; hidden without an assist. Reads the assist once per frame: two flags, nothing allocated.
class AssistTag : public engine::Behaviour {
public:
    static constexpr const char* kCaption = "Assist";

    AssistTag() = default;
    AssistTag(const AssistTag&) = default;

    // Builds the tag, hidden, under `parent` (the controls panel's container), anchored to the bottom right
    // as the pedals are; the behaviour sits on the place's object ("Assist"), the tag it shows and hides
    // below it
    // ("Assist Tag").
    static AssistTag* Build(engine::GameObject* parent);

    engine::Handle<DrivingAssist> assist;
    engine::Handle<engine::GameObject> tag;
    engine::Handle<engine::Image> face;
    engine::Color actingColor;
    engine::Color waitingColor;

    // Whether the tag shows now.
    bool Shown() const;

    void VisitHandles(engine::HandleVisitor& visit) override;
    // Called once per frame.
    void OnFrame() override;
};

} // namespace kestrova
