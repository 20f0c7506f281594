/** @file UiFixture.h Menu and driving scenes with panels and pop-ups, a record of the UI's events, names. */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "core/BackButtonEvent.h"
#include "core/EventSystem.h"
#include "core/PauseEvent.h"
#include "core/RequestSwitchPanelEvent.h"
#include "core/RequestSwitchPopUpEvent.h"
#include "core/SelectLevelPackEvent.h"
#include "core/SucceedSwitchLevelPackEvent.h"
#include "core/SucceededSwitchPanelEvent.h"
#include "engine/runtime/Input.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "level/LevelPack.h"
#include "tests/flow/FlowFixture.h"
#include "ui/Panel.h"
#include "ui/Popup.h"
#include "ui/SwitchPanelScript.h"
#include "ui/SwitchPanelScriptGame.h"
#include "ui/SwitchPanelScriptMenu.h"
#include "ui/SwitchPopupScript.h"

namespace ui_testing {

// The enum value is the index into the table, so the names must stand in the enum's declared
// order. A new enumerator needs its name at the same position; a value beyond the table reads past
// its end.
inline std::string NameOf(TypeOfPanel panel) {
    static const char* const names[] = {"NONE",
                                        "MAIN_MENU",
                                        "LEVEL_SELECT",
                                        "SHOP",
                                        "GARAGE",
                                        "GAME_SCREEN_PAUSE",
                                        "GAME_SCREEN_CONTROLS",
                                        "GAME_SCREEN_PASSENGERS",
                                        "GAME_SCREEN_WIN",
                                        "GAME_SCREEN_LOSE",
                                        "GO_BACK_SCREEN",
                                        "CUSTOMIZE_RIDE",
                                        "MAIN_MENU_TUTORIAL"};
    return names[static_cast<int>(panel)];
}

// Indexed by enum value in the same way as the panel names. Build also uses these strings as
// object names, so a renamed entry changes what a lookup by name finds.
inline std::string NameOf(TypeOfPopup popup) {
    static const char* const names[] = {"NONE", "RATE_GAME", "SETTINGS", "TUTORIAL", "NOT_ENOUGH_GOLD"};
    return names[static_cast<int>(popup)];
}

// Searches by running NameOf over the values from 0 to MAIN_MENU_TUTORIAL, so both directions
// share one table. An enumerator added after MAIN_MENU_TUTORIAL is not found until this bound
// moves with it.
inline TypeOfPanel PanelNamed(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(TypeOfPanel::MAIN_MENU_TUTORIAL); ++i) {
        if (NameOf(static_cast<TypeOfPanel>(i)) == name) {
            return static_cast<TypeOfPanel>(i);
        }
    }
    // A misspelt name fails the test without stopping it: the caller goes on with NONE, so Step
    // still raises a request for that.
    ADD_FAILURE() << "no panel named " << name;
    return TypeOfPanel::NONE;
}

inline TypeOfPopup PopupNamed(const std::string& name) {
    // The bound has to stay the last pop-up type, for the same reason as in PanelNamed.
    for (int i = 0; i <= static_cast<int>(TypeOfPopup::NOT_ENOUGH_GOLD); ++i) {
        if (NameOf(static_cast<TypeOfPopup>(i)) == name) {
            return static_cast<TypeOfPopup>(i);
        }
    }
    ADD_FAILURE() << "no pop-up named " << name;
    return TypeOfPopup::NONE;
}

// Writes down the interface's traffic in order: "request GARAGE[ toggle]", "switched GARAGE",
// "popup request NONE[ toggle]", "pause on" / "pause off" / "pause flip", "select pack 0", "pack p0".
// Requests are written as this recorder sees them: one registered after a switcher sees its rewrite.
class UiRecorder : public engine::Behaviour {
public:
    // Listening starts with activation, so the recorder's place among the listeners depends on
    // when the component is added; UiTest::SetUp relies on this.
    void OnActivated() override {
        auto& events = Tarnwick::Events::EventSystem::Instance();
        events.AddListener<Bus_UI::RequestSwitchPanelEvent>(this, &UiRecorder::OnPanelRequest);
        events.AddListener<Bus_UI::SucceededSwitchPanelEvent>(this, &UiRecorder::OnSwitched);
        events.AddListener<Bus_UI::RequestSwitchPopUpEvent>(this, &UiRecorder::OnPopupRequest);
        events.AddListener<Bus_UI::PauseEvent>(this, &UiRecorder::OnPause);
        events.AddListener<SelectLevelPackEvent>(this, &UiRecorder::OnSelectPack);
        events.AddListener<SucceedSwitchLevelPackEvent>(this, &UiRecorder::OnPack);
    }
    // Mirrors OnActivated pair by pair. A listener left registered could be called after the
    // recorder is gone, so a newly recorded event needs a line in both methods.
    void OnDeactivated() override {
        auto& events = Tarnwick::Events::EventSystem::Instance();
        events.RemoveListener<Bus_UI::RequestSwitchPanelEvent>(this, &UiRecorder::OnPanelRequest);
        events.RemoveListener<Bus_UI::SucceededSwitchPanelEvent>(this, &UiRecorder::OnSwitched);
        events.RemoveListener<Bus_UI::RequestSwitchPopUpEvent>(this, &UiRecorder::OnPopupRequest);
        events.RemoveListener<Bus_UI::PauseEvent>(this, &UiRecorder::OnPause);
        events.RemoveListener<SelectLevelPackEvent>(this, &UiRecorder::OnSelectPack);
        events.RemoveListener<SucceedSwitchLevelPackEvent>(this, &UiRecorder::OnPack);
    }
    // The text is built at once, so a listener that changes the event afterwards does not alter
    // the line already written.
    void OnPanelRequest(Bus_UI::RequestSwitchPanelEvent& e) {
        seen.push_back("request " + NameOf(e.TheTypeOfPanelToChangeTo) + (e.Toggle ? " toggle" : ""));
    }
    void OnSwitched(Bus_UI::SucceededSwitchPanelEvent& e) {
        seen.push_back("switched " + NameOf(e.theTypeOfPanelItWasChangedTo));
    }
    void OnPopupRequest(Bus_UI::RequestSwitchPopUpEvent& e) {
        seen.push_back("popup request " + NameOf(e.TheTypeOfPopupToChangeTo) + (e.Toggle ? " toggle" : ""));
    }
    void OnPause(Bus_UI::PauseEvent& e) {
        // Two settings are matched by name and whatever remains is written as a flip, so a further
        // SetToActivity value would also read "pause flip".
        seen.push_back(e.SetPauseToActivity == SetToActivity::Active     ? "pause on"
                       : e.SetPauseToActivity == SetToActivity::Inactive ? "pause off"
                                                                         : "pause flip");
    }
    // Flags are appended in a fixed order after the index: index 1 with both
    // addToCurrentSelectedId and stopAtEnd gives "select pack 1 add stop". The index is written
    // even when IsNull is set, as in "select pack 0 null".
    void OnSelectPack(SelectLevelPackEvent& e) {
        std::ostringstream line;
        line << "select pack " << e.index << (e.IsNull ? " null" : "")
             << (e.addToCurrentSelectedId ? " add" : "") << (e.stopAtEnd ? " stop" : "");
        seen.push_back(line.str());
    }
    // The event may carry no pack; that is written as "pack none" instead of following the null
    // pointer.
    void OnPack(SucceedSwitchLevelPackEvent& e) {
        seen.push_back("pack " +
                       (e.SwitchedLevelPack != nullptr ? e.SwitchedLevelPack->NameOfPack() : "none"));
    }

    // Grows until somebody clears it. Open does so once per scene; a test may clear it between
    // steps to look at one step alone.
    std::vector<std::string> seen;
};

using Lines = std::vector<std::string>;

// Scene 1 is the menu, scene 2 the driving scene, each with its switcher over one panel per listed type
// (every container hidden at first) and a pop-up switcher over every pop-up. The recorder is persistent and
// made before any scene and before the game manager, so it hears requests before the switchers and the
// manager do.
class UiTest : public flow_testing::FlowTest {
protected:
    static constexpr int kMenu = 1;
    static constexpr int kDriving = 2;

    void SetUp() override {
        engine::GameObject* object = engine::GameObject::Create("UI recorder");
        // Without this the recorder would go away with a scene change, and the `recorder` pointer
        // and the lines gathered so far with it.
        GetWorld().MarkPersistent(*object);
        recorder = object->AddComponent<UiRecorder>();
        // Called for its effect, not its result: the manager comes into being here, after the
        // recorder has registered its listeners.
        GameManager::Instance();
        Scenes().Register(0, "start-up", [](engine::Scene&) {});
        // The lambda captures `this` and reads the panel list and starting values when the scene
        // is built, not now. A test can therefore change menuPanels or menuStart after SetUp, as
        // long as it does so before Open.
        Scenes().Register(kMenu, "menu", [this](engine::Scene&) {
            Build<Bus_UI::SwitchPanelScriptMenu>(menuPanels, menuStart, menuStartPopup);
        });
        Scenes().Register(kDriving, "driving", [this](engine::Scene&) {
            Build<Bus_UI::SwitchPanelScriptGame>(drivingPanels, drivingStart, drivingStartPopup);
        });
    }

    // Tutorial finished: the first level of the first pack completed, a pack selected.
    void FinishTutorial() {
        // Packs a test has already made are kept; only an empty list is filled. Such a first pack
        // needs at least one level, because LevelAt(0, 0) is dereferenced below.
        if (GameManager::Instance().AllLevelPacks().empty()) {
            MakePacks(2, 2);
        }
        LevelAt(0, 0)->Completed = true;
        GameManager::Instance().SetLevelPack(0);
    }

    // Loads the scene and runs its start; the record begins after it.
    void Open(int scene) {
        Scenes().Load(scene);
        RunFrames(1);
        // Drops what start-up itself recorded, so expected lines begin with the test's own first
        // step. A test about start-up events has to load the scene itself instead of calling Open.
        recorder->seen.clear();
    }

    // "NAME" or "NAME toggle" requests a panel; "popup NAME[ toggle]" a pop-up; "back" presses the back key
    // for one frame; "back event" raises BackButtonEvent.
    void Step(const std::string& step) {
        auto& events = Tarnwick::Events::EventSystem::Instance();
        std::istringstream words(step);
        std::string first, second, third;
        // Missing words leave their strings empty, which is how "back" is told from "back event".
        // "popup SETTINGS toggle" splits into "popup", "SETTINGS" and "toggle", while "GARAGE
        // toggle" has its toggle in the second word.
        words >> first >> second >> third;
        if (first == "back" && second.empty()) {
            Input().PressKey(engine::Key::Back);
            RunFrames(1);
            // The release gets a frame of its own, so that a following "back" is a new press and
            // not the same key still held. The steps that raise events run no frame.
            Input().ReleaseKey(engine::Key::Back);
            RunFrames(1);
        } else if (first == "back") {
            events.Raise(BackButtonEvent{});
        } else if (first == "popup") {
            events.Raise(Bus_UI::RequestSwitchPopUpEvent(PopupNamed(second), third == "toggle"));
        } else {
            // Any other first word is taken for a panel name, so a mistyped keyword shows up as a
            // failure from PanelNamed.
            events.Raise(Bus_UI::RequestSwitchPanelEvent(PanelNamed(first), second == "toggle"));
        }
    }
    void Steps(const std::vector<std::string>& steps) {
        for (const std::string& step : steps) {
            Step(step);
        }
    }

    // The shown panels of the loaded scene, by type, in order; "" when none is.
    std::string ShownPanels() const {
        // The order is that of the `panels` list, not the order in which they were opened: with
        // GARAGE and then SHOP shown in the menu, the result is "SHOP,GARAGE". Two names at once
        // mean that both panels are visible.
        std::string shown;
        for (Bus_UI::Panel* panel : panels) {
            if (panel->IsVisable()) {
                shown += (shown.empty() ? "" : ",") + NameOf(panel->MyType());
            }
        }
        return shown;
    }
    // Works like ShownPanels, in enum order. "NONE" is not expected here, since Build makes no
    // pop-up of that type; no open pop-up gives "".
    std::string ShownPopups() const {
        std::string shown;
        for (Bus_UI::Popup* popup : popups) {
            if (popup->IsVisable()) {
                shown += (shown.empty() ? "" : ",") + NameOf(popup->MyType());
            }
        }
        return shown;
    }

    // The order here becomes the order of `panels`, and so of the names ShownPanels returns.
    std::vector<TypeOfPanel> menuPanels = {TypeOfPanel::MAIN_MENU,      TypeOfPanel::LEVEL_SELECT,
                                           TypeOfPanel::SHOP,           TypeOfPanel::GARAGE,
                                           TypeOfPanel::GO_BACK_SCREEN, TypeOfPanel::MAIN_MENU_TUTORIAL};
    std::vector<TypeOfPanel> drivingPanels = {
        TypeOfPanel::GAME_SCREEN_PAUSE, TypeOfPanel::GAME_SCREEN_CONTROLS,
        TypeOfPanel::GAME_SCREEN_PASSENGERS, TypeOfPanel::GAME_SCREEN_WIN, TypeOfPanel::GAME_SCREEN_LOSE};
    // Copied into the switcher's startingPanel by Build. It should be one of the types listed for
    // the scene, or there is no panel object for it.
    TypeOfPanel menuStart = TypeOfPanel::MAIN_MENU;
    TypeOfPanel drivingStart = TypeOfPanel::GAME_SCREEN_CONTROLS;
    TypeOfPopup menuStartPopup = TypeOfPopup::NONE;
    TypeOfPopup drivingStartPopup = TypeOfPopup::NONE;

    // Not owned: the component belongs to its game object, which persists across scene loads.
    UiRecorder* recorder = nullptr;
    // Null until the menu or driving scene is first built, then replaced by each build. Do not
    // keep a copy across a scene load, since it would still refer to the earlier scene's switcher.
    Bus_UI::SwitchPanelScript* switcher = nullptr;
    Bus_UI::SwitchPopupScript* popupSwitcher = nullptr;
    std::vector<Bus_UI::Panel*> panels;
    std::vector<Bus_UI::Popup*> popups;

private:
    // Switcher is the concrete script of the scene; it must derive from SwitchPanelScript and
    // offer allPanels and startingPanel. The caller names it explicitly, as no argument reveals
    // it.
    template <class Switcher>
    void Build(const std::vector<TypeOfPanel>& types, TypeOfPanel start, TypeOfPopup startPopup) {
        // The pointers left from an earlier build belong to that scene's objects, so both lists
        // start again and describe only the scene built last.
        panels.clear();
        popups.clear();
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        for (TypeOfPanel type : types) {
            engine::GameObject* object = engine::GameObject::Create(NameOf(type), &canvas->GetTransform());
            engine::GameObject* container = engine::GameObject::Create("Container", &object->GetTransform());
            // Only the child container is switched off. The Panel component sits on the parent
            // object, which stays active while its content is hidden.
            container->SetActive(false);
            auto* panel = object->AddComponent<Bus_UI::Panel>();
            panel->myType = type;
            panel->container = container;
            panels.push_back(panel);
        }
        // Starts at 1 to pass over NONE, which has value 0; with NOT_ENOUGH_GOLD at 4 this makes
        // four pop-ups.
        for (int i = 1; i <= static_cast<int>(TypeOfPopup::NOT_ENOUGH_GOLD); ++i) {
            const auto type = static_cast<TypeOfPopup>(i);
            engine::GameObject* object = engine::GameObject::Create(NameOf(type), &canvas->GetTransform());
            engine::GameObject* container = engine::GameObject::Create("Container", &object->GetTransform());
            container->SetActive(false);
            auto* popup = object->AddComponent<Bus_UI::Popup>();
            popup->myType = type;
            popup->container = container;
            popups.push_back(popup);
        }
        // The switchers come after the panels and pop-ups so that their lists can be filled at
        // once. All their fields are set before Open runs its frame, which is when their start
        // needs them.
        engine::GameObject* switchers = engine::GameObject::Create("Switchers");
        auto* panelSwitcher = switchers->AddComponent<Switcher>();
        for (Bus_UI::Panel* panel : panels) {
            panelSwitcher->allPanels.emplace_back(panel);
        }
        panelSwitcher->startingPanel = start;
        switcher = panelSwitcher;
        popupSwitcher = switchers->AddComponent<Bus_UI::SwitchPopupScript>();
        for (Bus_UI::Popup* popup : popups) {
            popupSwitcher->allPopups.emplace_back(popup);
        }
        popupSwitcher->startingPopUp = startPopup;
    }
};

} // namespace ui_testing
