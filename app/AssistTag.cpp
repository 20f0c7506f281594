/** @file AssistTag.cpp */
#include "app/AssistTag.h"

#include "app/DrivingAssist.h"
#include "app/UiKit.h"
#include "engine/scene/HandleVisitor.h"
#include "engine/ui/Text.h"
#include "ui/Theme.h"

namespace kestrova {

AssistTag* AssistTag::Build(engine::GameObject* parent) {
    using Bus_UI::Theme;
    // Above the gas pedal, the one the assist holds most, and clear of the horn beside it: the gas reaches
    // 380 units up from the bottom edge, the horn 295 units in from the right.
    engine::GameObject* place =
        UiKit::Node("Assist", parent, {{-155.0f, 440.0f}, {230.0f, 76.0f}, {1.0f, 0.0f}});
    auto* shown = place->AddComponent<AssistTag>();
    engine::Image* face =
        UiKit::Picture("Assist Tag", place, Theme::Colors().accent, {{0.0f, 0.0f}, {230.0f, 76.0f}});
    face->SetCornerRadius(Theme::kButtonRadius);
    engine::Text* words = UiKit::Label("Assist Caption", &face->GetGameObject(), kCaption,
                                       {{0.0f, 0.0f}, {220.0f, 70.0f}}, Theme::kSmall);
    // Dark on the gold face: it reads as a label, not as one more button to press.
    words->SetColor(Theme::Colors().panel);
    shown->tag = &face->GetGameObject();
    shown->face = face;
    shown->actingColor = Theme::Colors().accent;
    shown->waitingColor = Theme::Colors().off;
    face->GetGameObject().SetActive(false);
    return shown;
}

bool AssistTag::Shown() const {
    const engine::GameObject* object = tag.Get();
    return object != nullptr && object->ActiveSelf();
}

void AssistTag::VisitHandles(engine::HandleVisitor& visit) {
    engine::Behaviour::VisitHandles(visit);
    visit(assist, tag, face);
}

void AssistTag::OnFrame() {
    const DrivingAssist* working = assist.Get();
    const bool wanted = working != nullptr && working->Wanted();
    engine::GameObject* object = tag.Get();
    if (object == nullptr) {
        return;
    }
    if (object->ActiveSelf() != wanted) {
        object->SetActive(wanted);
    }
    if (engine::Image* image = face.Get(); wanted && image != nullptr) {
        image->SetColor(working->Acting() ? actingColor : waitingColor);
    }
}

} // namespace kestrova
