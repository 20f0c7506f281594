/** @file ControlFixture.h Controls on a scaled canvas tapped through pointer input, and a record of requests.
 */
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/EventSystem.h"
#include "core/PauseEvent.h"
#include "core/RequestSwitchPanelEvent.h"
#include "core/RequestSwitchPopUpEvent.h"
#include "core/RequestSwitchSceneEvent.h"
#include "core/SelectCameraEvent.h"
#include "core/SelectGarageEvent.h"
#include "core/SelectLevelEvent.h"
#include "core/SelectLevelPackEvent.h"
#include "core/SelectTutorialEvent.h"
#include "core/SelectTypeOfCustomization.h"
#include "core/SettingsEvent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiPointerInput.h"
#include "tests/support/EngineTest.h"
#include "tests/ui/UiFixture.h"

namespace ui_testing {

using engine::GameObject;
using Tarnwick::Events::EventSystem;

// Turns requests raised through the event system into lines of text, so that a test can tap a
// control and compare a list. ControlTest sets up the canvas, the pointer input and the recorder;
// Control adds something to tap, and a tap runs one frame, after which the raised events have
// reached RequestRecorder and stand in its list. The function here writes the part the selection
// events share: the index, then " add" and " stop" for the flags that are set, so index 3 with
// stopAtEnd gives "3 stop".
inline std::string Ids(const SelectIdEvent& e) {
    std::ostringstream line;
    line << e.index << (e.addToCurrentSelectedId ? " add" : "") << (e.stopAtEnd ? " stop" : "");
    return line.str();
}

// One line per request: what it asks for and with which values.
class RequestRecorder : public engine::Behaviour {
public:
    // Adding and removing go through the same list in Listen, so the event system is not left with
    // a pointer to a recorder that has been deactivated.
    void OnActivated() override { Listen(true); }
    void OnDeactivated() override { Listen(false); }

    void OnPanel(Bus_UI::RequestSwitchPanelEvent& e) {
        seen.push_back("panel " + NameOf(e.TheTypeOfPanelToChangeTo) + (e.Toggle ? " toggle" : ""));
    }
    void OnPopup(Bus_UI::RequestSwitchPopUpEvent& e) {
        seen.push_back("popup " + NameOf(e.TheTypeOfPopupToChangeTo) + (e.Toggle ? " toggle" : ""));
    }
    // The enum is written as its integer, so renumbering TypeOfScene changes the lines the tests
    // expect.
    void OnScene(Bus_UI::RequestSwitchSceneEvent& e) {
        seen.push_back("scene " + std::to_string(static_cast<int>(e.theTypeOfScene)));
    }
    // Scene and panel are written even when the button left them unset, as in "level 7 scene 0
    // panel NONE".
    void OnLevel(SelectLevelEvent& e) {
        seen.push_back("level " + Ids(e) + " scene " + std::to_string(static_cast<int>(e.GoToScene)) +
                       " panel " + NameOf(e.GoToPanel));
    }
    void OnPack(SelectLevelPackEvent& e) {
        // The std::string is needed: two plain character pointers cannot be joined with +.
        seen.push_back(std::string("pack ") + (e.IsNull ? "null " : "") + Ids(e));
    }
    void OnGarage(SelectGarageEvent& e) { seen.push_back("garage " + Ids(e)); }
    void OnCamera(Bus_UI::SelectCameraEvent& e) { seen.push_back("camera " + Ids(e)); }
    void OnTutorial(Bus_UI::SelectTutorialEvent& e) { seen.push_back("tutorial " + Ids(e)); }
    void OnCustomization(SelectTypeOfCustomization& e) {
        seen.push_back("customization " + std::to_string(static_cast<int>(e.TheTypeOfCustomizationSelected)));
    }
    void OnPause(Bus_UI::PauseEvent& e) {
        seen.push_back("pause " + std::to_string(static_cast<int>(e.SetPauseToActivity)));
    }
    void OnSettings(Bus_UI::SettingsEvent& e) {
        seen.push_back("settings " + std::to_string(static_cast<int>(e.SetSettingsToThisActivity)) + " of " +
                       std::to_string(static_cast<int>(e.TypeOfSettingsToInfluence)));
    }

    // Grows with each request in the order of arrival. Nothing in the recorder empties it; a test
    // clears it before the taps it wants to compare.
    Lines seen;

private:
    void Listen(bool on) {
        EventSystem& events = EventSystem::Instance();
        // The event type travels in an empty tag object, because the lambda cannot deduce it from
        // the handler alone. One call thus serves both directions, and a new event needs one more
        // line below.
        auto both = [&](auto tag, auto handler) {
            using Event = typename decltype(tag)::type;
            if (on) {
                events.AddListener<Event>(this, handler);
            } else {
                events.RemoveListener<Event>(this, handler);
            }
        };
        both(std::type_identity<Bus_UI::RequestSwitchPanelEvent>{}, &RequestRecorder::OnPanel);
        both(std::type_identity<Bus_UI::RequestSwitchPopUpEvent>{}, &RequestRecorder::OnPopup);
        both(std::type_identity<Bus_UI::RequestSwitchSceneEvent>{}, &RequestRecorder::OnScene);
        both(std::type_identity<SelectLevelEvent>{}, &RequestRecorder::OnLevel);
        both(std::type_identity<SelectLevelPackEvent>{}, &RequestRecorder::OnPack);
        both(std::type_identity<SelectGarageEvent>{}, &RequestRecorder::OnGarage);
        both(std::type_identity<Bus_UI::SelectCameraEvent>{}, &RequestRecorder::OnCamera);
        both(std::type_identity<Bus_UI::SelectTutorialEvent>{}, &RequestRecorder::OnTutorial);
        both(std::type_identity<SelectTypeOfCustomization>{}, &RequestRecorder::OnCustomization);
        both(std::type_identity<Bus_UI::PauseEvent>{}, &RequestRecorder::OnPause);
        both(std::type_identity<Bus_UI::SettingsEvent>{}, &RequestRecorder::OnSettings);
    }
};

// A canvas made for 800 × 600 on a 1600 × 1200 screen (two pixels per unit), with pointer input. Controls
// are 160 × 60 units, stacked from the bottom left.
class ControlTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // A refused size ends SetUp here, with canvas and recorder still null; GoogleTest then
        // skips the test body.
        ASSERT_TRUE(engine::Screen::SetSize({1600, 1200}));
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>()->SetReferenceResolution({800, 600});
        GameObject::Create("Input")->AddComponent<engine::UiPointerInput>();
        // Created before a test adds its first control, so requests raised while controls are
        // being set up are recorded as well.
        recorder = GameObject::Create("Recorder")->AddComponent<RequestRecorder>();
    }

    GameObject* Control(const std::string& name) {
        GameObject* object = GameObject::Create(name, &canvas->GetTransform());
        auto* rect = object->AddComponent<engine::RectTransform>();
        // With anchors and pivot at the bottom left, the anchored position is the control's lower
        // left corner measured from the canvas's.
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetPivot({0, 0});
        // Steps of 70 leave 10 units between controls 60 high: the third, with controls at 2,
        // covers 150 to 210 in height.
        rect->SetAnchoredPosition({10, 10 + 70.0f * static_cast<float>(controls++)});
        rect->SetSizeDelta({160, 60});
        object->AddComponent<engine::Image>();
        object->AddComponent<engine::Button>();
        return object;
    }

    // A finger down and up on the control's middle, then one frame.
    void Tap(const GameObject& control) { TapAt(engine::UiPointerInput::ScreenCentreOf(control)); }
    void TapAt(engine::Vector2 pixels) {
        // Press and release share one pointer number and one point, so they make a single tap that
        // ends where it began.
        Input().PressPointer(3, pixels);
        Input().ReleasePointer(3, pixels);
        RunFrames(1);
    }

    GameObject* canvas = nullptr;
    RequestRecorder* recorder = nullptr;
    // GoogleTest builds a new fixture for each test, so the first control of a test lies at height
    // 10. Tests that tap fixed pixels depend on this.
    int controls = 0;
};

} // namespace ui_testing
