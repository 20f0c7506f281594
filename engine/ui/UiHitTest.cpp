/** @file UiHitTest.cpp */
#include "engine/ui/UiHitTest.h"

#include <algorithm>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

namespace {

struct Search {
    Vector2 point;
    UiGraphic* found = nullptr;
    std::vector<UiGraphic*> graphics;

    // Depth first in drawing order, keeping the last element hit: that is the one drawn on top.
    void Visit(const GameObject& object, const RectTransform::Frame& frame) {
        graphics.clear();
        object.GetComponents<UiGraphic>(graphics);
        for (UiGraphic* graphic : graphics) {
            if (graphic->IsActive() && graphic->RaycastTarget() && frame.Contains(point)) {
                found = graphic;
            }
        }
        for (Transform* child : object.GetTransform().Children()) {
            const GameObject& childObject = child->GetGameObject();
            if (!childObject.ActiveInHierarchy()) {
                continue;
            }
            if (const Canvas* nested = childObject.GetComponent<Canvas>();
                nested != nullptr && !nested->IsActive()) {
                continue;
            }
            const auto* rect = childObject.GetComponent<RectTransform>();
            Visit(childObject, rect != nullptr ? rect->FrameIn(frame) : frame);
        }
    }
};

Button* OwningButton(const UiGraphic& graphic) {
    for (const Transform* at = &graphic.GetTransform(); at != nullptr; at = at->Parent()) {
        if (Button* button = at->GetGameObject().GetComponent<Button>();
            button != nullptr && button->IsActive()) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

UiHitTest::Hit UiHitTest::Find(const Canvas& canvas, const Vector2& screenSize, const Vector2& point) {
    if (!canvas.IsActive()) {
        return {};
    }
    Search search;
    search.point = point;
    search.Visit(canvas.GetGameObject(), RectTransform::ScreenFrameOf(canvas.GetGameObject(), screenSize));
    if (search.found == nullptr) {
        return {};
    }
    return {search.found, OwningButton(*search.found), &canvas};
}

UiHitTest::Hit UiHitTest::Find(const Vector2& screenSize, const Vector2& point) {
    std::vector<Canvas*> canvases;
    World::Current().FindObjectsOfType<Canvas>(canvases);
    std::erase_if(canvases,
                  [](const Canvas* canvas) { return !canvas->IsActive() || !canvas->IsRootCanvas(); });
    // Later canvases of one order are on top: reverse before a stable sort keeps them first.
    std::reverse(canvases.begin(), canvases.end());
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder() > b->SortingOrder(); });
    for (const Canvas* canvas : canvases) {
        if (Hit hit = Find(*canvas, screenSize, point)) {
            return hit;
        }
    }
    return {};
}

Button* UiHitTest::Tap(const Vector2& screenSize, const Vector2& point) {
    const Hit hit = Find(screenSize, point);
    return hit.button != nullptr && hit.button->Click() ? hit.button : nullptr;
}

} // namespace engine
