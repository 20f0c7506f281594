/** @file UiKit.h Small builders for the interface the scenes are made of: canvases, panels, pop-ups, labels,
 * pictures, buttons and held controls. */
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/physics/PressControl.h"
#include "engine/runtime/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Panel.h"
#include "ui/Popup.h"

namespace kestrova {

// Every screen is laid out for this canvas size and scaled to the window.
inline constexpr engine::Vector2 kReferenceResolution{1920.0f, 1080.0f};

// Where an element sits in its parent: `at` is the offset of its pivot (its middle) from the anchor point,
// which `anchor` gives as a fraction of the parent ({0.5, 0.5} is the middle, {0, 0} the bottom left).
struct Place {
    engine::Vector2 at;
    engine::Vector2 size{200.0f, 60.0f};
    engine::Vector2 anchor{0.5f, 0.5f};
};

class UiKit {
public:
    // A root canvas scaled from the reference resolution; a higher order draws and hits above.
    static engine::GameObject* Canvas(const std::string& name, int sortingOrder = 0);
    // An object with a rectangle placed as `place` says.
    static engine::GameObject* Node(const std::string& name, engine::GameObject* parent, const Place& place);
    // An object stretched over the whole of its parent.
    static engine::GameObject* Fill(const std::string& name, engine::GameObject* parent);

    static engine::Text* Label(const std::string& name, engine::GameObject* parent, const std::string& text,
                               const Place& place, int fontSize = 36);
    static engine::Image* Picture(const std::string& name, engine::GameObject* parent,
                                  const engine::Color& color, const Place& place);
    // A picture with the theme's rounded panel corners: windows, boxes, banners.
    static engine::Image* Box(const std::string& name, engine::GameObject* parent, const engine::Color& color,
                              const Place& place);
    // A shape (a generated icon) in the theme's icon colour that lets taps through.
    static engine::Image* Icon(const std::string& name, engine::GameObject* parent,
                               std::shared_ptr<const engine::DistanceShape> shape, const Place& place);

    // A panel or pop-up of type T over the whole canvas; its container, stretched over it, starts hidden so
    // that the switcher shows what it should. The container is where the screen's contents go.
    template <class T = Bus_UI::Panel>
    static T* Panel(const std::string& name, engine::GameObject* parent, TypeOfPanel type) {
        engine::GameObject* object = Fill(name, parent);
        T* panel = object->AddComponent<T>();
        panel->myType = type;
        panel->container = HiddenContainer(object);
        return panel;
    }
    template <class T = Bus_UI::Popup>
    static T* Popup(const std::string& name, engine::GameObject* parent, TypeOfPopup type) {
        engine::GameObject* object = Fill(name, parent);
        T* popup = object->AddComponent<T>();
        popup->myType = type;
        popup->container = HiddenContainer(object);
        return popup;
    }
    static engine::GameObject* Container(const Bus_UI::Panel& panel) { return panel.container.Get(); }
    static engine::GameObject* Container(const Bus_UI::Popup& popup) { return popup.container.Get(); }

    // A button: a picture that takes taps, the engine button and a caption. The game's button script of type
    // T (a Bus_UI button) goes on the same object; with T = engine::Button only the plain button is made.
    template <class T = engine::Button>
    static T* Button(const std::string& name, engine::GameObject* parent, const std::string& caption,
                     const Place& place) {
        engine::GameObject* object = PlainButton(name, parent, caption, place);
        if constexpr (std::is_same_v<T, engine::Button>) {
            return object->GetComponent<engine::Button>();
        } else {
            return object->AddComponent<T>();
        }
    }
    // The caption a Button was made with (its child "Caption"), or null.
    static engine::Text* Caption(const engine::GameObject& button);

    // A control held while a pointer is down on it or one of `keys` is; its screen rectangle is where its
    // place lands on a screen of the reference resolution.
    static engine::PressControl* Control(const std::string& name, engine::GameObject* parent,
                                         const std::string& caption, const Place& place,
                                         std::vector<engine::Key> keys);

private:
    static engine::GameObject* HiddenContainer(engine::GameObject* owner);
    static engine::GameObject* PlainButton(const std::string& name, engine::GameObject* parent,
                                           const std::string& caption, const Place& place);
};

} // namespace kestrova
