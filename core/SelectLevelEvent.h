/** @file SelectLevelEvent.h A level button selects a level and says where to go once it is selected. */
#pragma once

#include "core/SelectIdEvent.h"
#include "ui/TypeOfPanel.h"
#include "ui/TypeOfScene.h"

struct SelectLevelEvent : Tarnwick::Events::EventClass<SelectLevelEvent, SelectIdEvent> {
    SelectLevelEvent(int newIndex, bool addToCurrent, bool stop, TypeOfScene goToScene, TypeOfPanel goToPanel)
        : EventClass(newIndex, addToCurrent, stop), GoToScene(goToScene), GoToPanel(goToPanel) {}

    // Used when not NONE; otherwise GoToPanel is requested unless it is NONE.
    TypeOfScene GoToScene;
    TypeOfPanel GoToPanel;
};
