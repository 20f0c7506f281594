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

// The element's frame on the screen, through every rectangle between it and its root canvas; the chain is
// kept in a scratch list, so a press allocates nothing once it has seen the deepest element.
RectTransform::Frame FrameOf(const UiGraphic& graphic, const Canvas& root, const Vector2& screenSize) {
    static thread_local std::vector<const RectTransform*> chain;
    chain.clear();
    for (const Transform* at = &graphic.GetTransform(); at != nullptr; at = at->Parent()) {
        const GameObject& object = at->GetGameObject();
        if (&object == &root.GetGameObject()) {
            break;
        }
        if (const auto* rect = object.GetComponent<RectTransform>()) {
            chain.push_back(rect);
        }
    }
    RectTransform::Frame frame = root.RootFrame(screenSize);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        frame = (*it)->FrameIn(frame);
    }
    return frame;
}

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
    // A nested canvas is laid out inside its root's tree.
    const Canvas* root = &canvas;
    for (const Transform* at = canvas.GetTransform().Parent(); at != nullptr; at = at->Parent()) {
        if (const Canvas* above = at->GetGameObject().GetComponent<Canvas>()) {
            root = above;
        }
    }
    // The last element in drawing order that holds the point is the one on top.
    const std::vector<UiGraphic*>& targets = canvas.RaycastTargets();
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        UiGraphic* graphic = *it;
        if (FrameOf(*graphic, *root, screenSize).Contains(point)) {
            return {graphic, OwningButton(*graphic), &canvas};
        }
    }
    return {};
}

UiHitTest::Hit UiHitTest::Find(const Vector2& screenSize, const Vector2& point) {
    // Highest sorting order first; of one order, the canvas found later (in scene and hierarchy order) is on
    // top. The orders are read at each press, as they may change without the list changing; an insertion
    // sort of the few canvases keeps equal orders as they came and needs no buffer.
    static thread_local std::vector<const Canvas*> order;
    const std::vector<Canvas*>& canvases = Canvas::ActiveRootCanvases();
    order.assign(canvases.rbegin(), canvases.rend());
    for (std::size_t i = 1; i < order.size(); ++i) {
        const Canvas* moving = order[i];
        std::size_t at = i;
        for (; at > 0 && order[at - 1]->SortingOrder() < moving->SortingOrder(); --at) {
            order[at] = order[at - 1];
        }
        order[at] = moving;
    }
    for (const Canvas* canvas : order) {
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
