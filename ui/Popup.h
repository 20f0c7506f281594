/** @file Popup.h A pop-up over the current panel that the pop-up switcher shows and hides. */
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "ui/TypeOfPopup.h"

namespace Bus_UI {

// Like a panel, except that a pop-up without a container is allowed: it is never visible and never changes.
class Popup : public engine::Behaviour {
public:
    Popup() = default;
    Popup(const Popup&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override;

    bool IsVisable() const;
    // False when the container is already active or missing.
    bool Show();
    // False when the container is already inactive or missing.
    bool Hide();
    TypeOfPopup MyType() const { return myType; }

    TypeOfPopup myType = TypeOfPopup::NONE;
    engine::Handle<engine::GameObject> container;

private:
    bool SetVisible(bool visible);
};

} // namespace Bus_UI
