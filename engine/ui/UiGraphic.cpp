/** @file UiGraphic.cpp */
#include "engine/ui/UiGraphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UiGraphic::SetRaycastTarget(bool target) {
    // Setting the value it already has leaves the version alone, so no hit list is made again for
    // nothing.
    if (target != raycastTarget_) {
        raycastTarget_ = target;
        NoteTargetsChange();
    }
}

RectTransform* UiGraphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

} // namespace engine
