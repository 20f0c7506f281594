/** @file SucceedSwitchSceneEvent.h A scene change finished; defined, raised by no component. */
#pragma once

#include "core/BaseEvent.h"
#include "ui/TypeOfScene.h"

namespace Bus_UI {

struct SucceedSwitchSceneEvent
    : Tarnwick::Events::EventClass<SucceedSwitchSceneEvent, Tarnwick::Events::BaseEvent> {
    explicit SucceedSwitchSceneEvent(TypeOfScene typeOfScene) : theTypeOfScene(typeOfScene) {}

    TypeOfScene theTypeOfScene;
};

} // namespace Bus_UI
