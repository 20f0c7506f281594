/** @file Panel.h A full-screen panel that the panel switcher shows and hides. */
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "ui/TypeOfPanel.h"

namespace Bus_UI {

// The panel's visibility is its container's own active flag. Screens with logic of their own (the garage,
// the result screens, the menus) derive from it and extend Show and Hide.
class Panel : public engine::Behaviour {
public:
    Panel() = default;
    Panel(const Panel&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override;

    bool IsVisable() const;
    // False, and nothing done, when the container is already active (or missing, which is logged).
    virtual bool Show();
    // False, and nothing done, when the container is already inactive (or missing, which is logged).
    virtual bool Hide();
    TypeOfPanel MyType() const { return myType; }

    TypeOfPanel myType = TypeOfPanel::NONE;
    engine::Handle<engine::GameObject> container;

private:
    bool SetVisible(bool visible);
};

} // namespace Bus_UI
