/** @file Panel.cpp */
#include "ui/Panel.h"

#include "engine/runtime/Log.h"

namespace Bus_UI {

// Shows and hides a panel through its container's active flag, with Show and Hide both ending in
// SetVisible. Their answer means that something changed, which lets the panel switcher tell a real
// switch from a repeated request.
void Panel::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(container);
}

bool Panel::IsVisable() const {
    const engine::GameObject* object = container.Get();
    return object != nullptr && object->ActiveSelf();
}

bool Panel::Show() {
    return SetVisible(true);
}

bool Panel::Hide() {
    return SetVisible(false);
}

bool Panel::SetVisible(bool visible) {
    engine::GameObject* object = container.Get();
    if (object == nullptr) {
        engine::Log::Error("Panel " + Name() + " has no container to show or hide", this);
        return false;
    }
    // This is the container's own flag, so an inactive parent does not count.
    if (object->ActiveSelf() == visible) {
        return false;
    }
    object->SetActive(visible);
    return true;
}

} // namespace Bus_UI
