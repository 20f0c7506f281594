/** @file RequestSwitchSceneEvent.h A request to the game manager to change scene. */
#pragma once

#include "core/BaseEvent.h"
#include "ui/TypeOfScene.h"

namespace Bus_UI {

struct RequestSwitchSceneEvent
    : Tarnwick::Events::EventClass<RequestSwitchSceneEvent, Tarnwick::Events::BaseEvent> {
    explicit RequestSwitchSceneEvent(TypeOfScene typeOfScene) : theTypeOfScene(typeOfScene) {}

    TypeOfScene theTypeOfScene;
};

} // namespace Bus_UI
