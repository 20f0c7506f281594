/** @file UiGraphic.cpp */
#include "engine/ui/UiGraphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* UiGraphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

} // namespace engine
