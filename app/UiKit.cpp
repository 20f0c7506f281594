/** @file UiKit.cpp */
#include "app/UiKit.h"

#include <algorithm>

#include "engine/ui/Canvas.h"

namespace kestrova {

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
    rect->SetSizeDelta({0.0f, 0.0f});
    return object;
}

engine::Text* UiKit::Label(const std::string& name, engine::GameObject* parent, const std::string& text,
                           const Place& place, int fontSize) {
    auto* label = Node(name, parent, place)->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    // Words never catch taps meant for what lies under them.
    label->SetRaycastTarget(false);
    return label;
}

engine::Image* UiKit::Picture(const std::string& name, engine::GameObject* parent, const engine::Color& color,
                              const Place& place) {
    auto* picture = Node(name, parent, place)->AddComponent<engine::Image>();
    picture->SetColor(color);
    picture->SetRaycastTarget(false);
    return picture;
}

engine::GameObject* UiKit::HiddenContainer(engine::GameObject* owner) {
    engine::GameObject* container = Fill("Container", owner);
    container->SetActive(false);
    return container;
}

engine::GameObject* UiKit::PlainButton(const std::string& name, engine::GameObject* parent,
                                       const std::string& caption, const Place& place) {
    engine::GameObject* object = Node(name, parent, place);
    auto* face = object->AddComponent<engine::Image>();
    face->SetColor({0.16f, 0.36f, 0.62f, 1.0f});
    object->AddComponent<engine::Button>();
    engine::Text* words = Label("Caption", object, caption, {{0.0f, 0.0f}, place.size}, 32);
    words->GetRectTransform()->SetAnchorMin({0.0f, 0.0f});
    words->GetRectTransform()->SetAnchorMax({1.0f, 1.0f});
    words->GetRectTransform()->SetSizeDelta({0.0f, 0.0f});
    return object;
}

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
    object->AddComponent<engine::Image>()->SetColor({0.2f, 0.2f, 0.2f, 0.8f});
    Label("Caption", object, caption, {{0.0f, 0.0f}, place.size}, 32);
    auto* control = object->AddComponent<engine::PressControl>();
    const auto corners = engine::RectTransform::ScreenFrameOf(*object, kReferenceResolution).Corners();
    engine::Vector2 min = corners[0];
    engine::Vector2 max = corners[0];
    for (const engine::Vector2& corner : corners) {
        min = {std::min(min.x, corner.x), std::min(min.y, corner.y)};
        max = {std::max(max.x, corner.x), std::max(max.y, corner.y)};
    }
    control->SetScreenRect(min, max);
    control->SetKeys(std::move(keys));
    return control;
}

} // namespace kestrova
