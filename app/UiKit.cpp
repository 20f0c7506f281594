/** @file UiKit.cpp */
#include "app/UiKit.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "ui/Theme.h"

namespace kestrova {

// Builds interface objects in layers: Canvas makes a root, Node and Fill add a rectangle under a
// parent, and the other builders put components on what those two return. Node and Fill make a
// root object when the parent is null. Theme colours are read once, when the object is built. A
// button's words are found again by the child name "Caption", so PlainButton and the Caption
// lookup must keep using the same name.
engine::GameObject* UiKit::Canvas(const std::string& name, int sortingOrder) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->AddComponent<engine::RectTransform>();
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->SetScaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution(kReferenceResolution);
    // Landscape screens keep their height: the interface reads the same on a wide window.
    canvas->SetMatchWidthOrHeight(1.0f);
    canvas->SetSortingOrder(sortingOrder);
    return object;
}

// Both anchors are the same point, so the size delta is the whole size and the element does not
// stretch with its parent. With anchor {1, 0}, an `at` of {-150, 100} puts the middle 150 units
// left of and 100 above the parent's bottom right corner.
engine::GameObject* UiKit::Node(const std::string& name, engine::GameObject* parent, const Place& place) {
    engine::GameObject* object =
        engine::GameObject::Create(name, parent != nullptr ? &parent->GetTransform() : nullptr);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin(place.anchor);
    rect->SetAnchorMax(place.anchor);
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition(place.at);
    rect->SetSizeDelta(place.size);
    return object;
}

engine::GameObject* UiKit::Fill(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* object =
        engine::GameObject::Create(name, parent != nullptr ? &parent->GetTransform() : nullptr);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    // With the anchors on opposite corners the size delta is added to the parent's size, so zero
    // means exactly as large.
    rect->SetSizeDelta({0.0f, 0.0f});
    return object;
}

engine::Text* UiKit::Label(const std::string& name, engine::GameObject* parent, const std::string& text,
                           const Place& place, int fontSize) {
    auto* label = Node(name, parent, place)->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(Bus_UI::Theme::Colors().text);
    // Words never catch taps meant for what lies under them.
    label->SetRaycastTarget(false);
    return label;
}

engine::Image* UiKit::Picture(const std::string& name, engine::GameObject* parent, const engine::Color& color,
                              const Place& place) {
    auto* picture = Node(name, parent, place)->AddComponent<engine::Image>();
    picture->SetColor(color);
    // A caller that wants taps has to switch this back on or add its own Image, as PlainButton
    // does.
    picture->SetRaycastTarget(false);
    return picture;
}

engine::Image* UiKit::Box(const std::string& name, engine::GameObject* parent, const engine::Color& color,
                          const Place& place) {
    engine::Image* box = Picture(name, parent, color, place);
    box->SetCornerRadius(Bus_UI::Theme::kPanelRadius);
    return box;
}

engine::Image* UiKit::Icon(const std::string& name, engine::GameObject* parent,
                           std::shared_ptr<const engine::DistanceShape> shape, const Place& place) {
    engine::Image* icon = Picture(name, parent, Bus_UI::Theme::Colors().icon, place);
    icon->SetShape(std::move(shape));
    return icon;
}

engine::GameObject* UiKit::HiddenContainer(engine::GameObject* owner) {
    engine::GameObject* container = Fill("Container", owner);
    // Only the child is switched off; the owner, which carries the panel or pop-up component,
    // stays as it is.
    container->SetActive(false);
    return container;
}

engine::GameObject* UiKit::PlainButton(const std::string& name, engine::GameObject* parent,
                                       const std::string& caption, const Place& place) {
    engine::GameObject* object = Node(name, parent, place);
    // Not made with Picture, which would turn the raycast target off and leave the button no
    // surface to tap.
    auto* face = object->AddComponent<engine::Image>();
    face->SetColor(Bus_UI::Theme::Colors().button);
    face->SetCornerRadius(Bus_UI::Theme::kButtonRadius);
    face->SetDepth(Bus_UI::Theme::kButtonDepth);
    object->AddComponent<engine::Button>();
    engine::Text* words =
        Label("Caption", object, caption, {{0.0f, 0.0f}, place.size}, Bus_UI::Theme::kSmall);
    // Label pins the words to the middle at a fixed size; stretching them instead keeps them as
    // large as the button if it is resized later.
    words->GetRectTransform()->SetAnchorMin({0.0f, 0.0f});
    words->GetRectTransform()->SetAnchorMax({1.0f, 1.0f});
    words->GetRectTransform()->SetSizeDelta({0.0f, 0.0f});
    return object;
}

// Looks at direct children only and takes the first one with the name.
engine::Text* UiKit::Caption(const engine::GameObject& button) {
    for (engine::Transform* child : button.GetTransform().Children()) {
        if (child->GetGameObject().Name() == "Caption") {
            return child->GetGameObject().GetComponent<engine::Text>();
        }
    }
    return nullptr;
}

engine::PressControl* UiKit::Control(const std::string& name, engine::GameObject* parent,
                                     const std::string& caption, const Place& place,
                                     std::vector<engine::Key> keys) {
    engine::GameObject* object = Node(name, parent, place);
    auto* face = object->AddComponent<engine::Image>();
    face->SetColor(Bus_UI::Theme::Colors().control);
    face->SetCornerRadius(Bus_UI::Theme::kButtonRadius);
    Label("Caption", object, caption, {{0.0f, 0.0f}, place.size}, Bus_UI::Theme::kSmall);
    auto* control = object->AddComponent<engine::PressControl>();
    // Measured once, after Node has set the parent and the place, since both decide where the
    // corners land.
    const auto corners = engine::RectTransform::ScreenFrameOf(*object, kReferenceResolution).Corners();
    engine::Vector2 min = corners[0];
    engine::Vector2 max = corners[0];
    // Takes the box around the corners, whatever their order: a 200 by 100 control centred on
    // (150, 100) gets min (50, 50) and max (250, 150).
    for (const engine::Vector2& corner : corners) {
        min = {std::min(min.x, corner.x), std::min(min.y, corner.y)};
        max = {std::max(max.x, corner.x), std::max(max.y, corner.y)};
    }
    control->SetScreenRect(min, max);
    control->SetKeys(std::move(keys));
    return control;
}

} // namespace kestrova
