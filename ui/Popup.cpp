/** @file Popup.cpp */
#include "ui/Popup.h"

namespace Bus_UI {

// Shows and hides a pop-up through its container's active flag, with Show and Hide sharing
// SetVisible and answering whether anything changed.
void Popup::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(container);
}

bool Popup::IsVisable() const {
    const engine::GameObject* object = container.Get();
    return object != nullptr && object->ActiveSelf();
}

bool Popup::Show() {
    return SetVisible(true);
}

bool Popup::Hide() {
    return SetVisible(false);
}

bool Popup::SetVisible(bool visible) {
    engine::GameObject* object = container.Get();
    // A missing container is answered like an unchanged one, without a log entry.
    if (object == nullptr || object->ActiveSelf() == visible) {
        return false;
    }
    object->SetActive(visible);
    return true;
}

} // namespace Bus_UI
