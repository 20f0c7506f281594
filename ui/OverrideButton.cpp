/** @file OverrideButton.cpp */
#include "ui/OverrideButton.h"

#include "audio/AudioManager.h"

#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"

namespace Bus_UI {

void OverrideButton::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(theButton);
}

void OverrideButton::OnActivated() {
    if (theButton.Get() == nullptr) {
        theButton = GetComponent<engine::Button>();
    }
    engine::Button* button = theButton.Get();
    if (button == nullptr) {
        engine::Log::Error("Button " + Name() + " has no engine button to listen to", this);
        return;
    }
    // The owner makes the control drop the listener should this component go without deactivating.
    clickListener_ = button->AddClickListener(this, [this] { ButtonClick(); });
    connectedTo_ = button;
}

void OverrideButton::OnDeactivated() {
    // The control connected to, which need not be theButton any more.
    if (engine::Button* button = connectedTo_.Get()) {
        button->RemoveClickListener(clickListener_);
    }
    connectedTo_.Reset();
    clickListener_ = engine::Button::kNoListener;
}

void OverrideButton::ButtonClick() { AudioManager::Instance().PlayClickSound(); }

} // namespace Bus_UI
