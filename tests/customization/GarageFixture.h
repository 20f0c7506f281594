/** @file GarageFixture.h A menu scene with the garage over three buses and three drivers, and runs of the
 * game. */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/EventSystem.h"
#include "core/FacebookEvent.h"
#include "core/RequestSwitchPanelEvent.h"
#include "core/RequestSwitchPopUpEvent.h"
#include "core/SelectGarageEvent.h"
#include "core/SelectTypeOfCustomization.h"
#include "customization/CarCustomization.h"
#include "customization/CustomizationManager.h"
#include "customization/CustomizeBehaviour.h"
#include "customization/DriverCustomization.h"
#include "customization/GaragePanel.h"
#include "engine/media/Animation.h"
#include "engine/media/AnimationClip.h"
#include "engine/media/Material.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/CarController.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "flow/SaveScore.h"
#include "level/AnimatedPerson.h"
#include "services/MainManager.h"
#include "tests/support/EngineTest.h"
#include "ui/Panel.h"
#include "ui/Popup.h"
#include "ui/SwitchPanelScriptMenu.h"
#include "ui/SwitchPopupScript.h"

namespace garage_testing {

using engine::GameObject;
using Kind = TypeOfCustomization;
using Tarnwick::Events::EventSystem;

// The pop-ups asked for, other than none, in order.
class PopupRequests : public engine::Behaviour {
public:
    // The listener is added and removed with activation, so the event system does not keep a
    // callback into an object that has been switched off.
    void OnActivated() override {
        EventSystem::Instance().AddListener<Bus_UI::RequestSwitchPopUpEvent>(this, &PopupRequests::On);
    }
    void OnDeactivated() override {
        EventSystem::Instance().RemoveListener<Bus_UI::RequestSwitchPopUpEvent>(this, &PopupRequests::On);
    }
    // Only the two kinds the garage scene has pop-ups for are noted, under the same names
    // BuildMenu gives those pop-ups.
    void On(Bus_UI::RequestSwitchPopUpEvent& e) {
        if (e.TheTypeOfPopupToChangeTo == TypeOfPopup::RATE_GAME) {
            seen.push_back("RATE_GAME");
        } else if (e.TheTypeOfPopupToChangeTo == TypeOfPopup::NOT_ENOUGH_GOLD) {
            seen.push_back("NOT_ENOUGH_GOLD");
        }
    }
    std::vector<std::string> seen;
};

// The content, as every run of the game starts from it:
//   bus 0, owned, free; paints 0 (owned), 1 (100 gold), 2 (200 gold)
//   bus 1, 500 gold; paints 0 (owned), 1 (60 gold)
//   bus 2, 800 gold or a like of the social page; one paint, owned
//   driver 0, owned; driver 1, 300 gold; driver 2, 50 gold
// The menu scene holds the main menu and the garage under the menu's panel switcher, and the rating and
// not-enough-gold pop-ups under a pop-up switcher; it opens on the main menu.
class GarageTest : public testing_support::EngineTest {
protected:
    // Must stay 1, the scene number for which UtilityFunctions::IsInGame answers false.
    static constexpr int kMenu = 1;

    // The templates are made before StartGame because MakeContent takes them from the two vectors
    // by index. They are made once and serve every run of the game within a test.
    void SetUp() override {
        GameObject* listener = GameObject::Create("Pop-up requests");
        // Loading a scene would otherwise remove the listener, and the requests pointer has to
        // stay good through Restart.
        GetWorld().MarkPersistent(*listener);
        requests = listener->AddComponent<PopupRequests>();
        for (int i = 0; i < 3; ++i) {
            busTemplates.push_back(MakeBusTemplate(i));
            driverTemplates.push_back(MakeDriverTemplate(i));
        }
        Scenes().Register(0, "start-up", [](engine::Scene&) {});
        // The builder runs at each load of the menu, so garage and popups are filled again for
        // every run.
        Scenes().Register(kMenu, "menu", [this](engine::Scene&) { BuildMenu(); });
        StartGame();
    }

    // One run: the content's assets in the customization manager, the start-up sequence, the menu scene.
    void StartGame() {
        // The content goes in first, so that the start-up sequence finds the buses and drivers in
        // the manager; the menu scene comes last, because the garage shows what the manager has
        // selected.
        MakeContent();
        MainManager::InitializeManagers();
        Scenes().Load(kMenu);
        RunFrames(1);
        // Requests raised while the game was starting are dropped, so a test sees only those its
        // own steps cause.
        requests->seen.clear();
    }
    // The game closed and started again over the same preferences: nothing the managers held survives.
    void Restart() {
        // Both managers must be gone at once, not at the end of the frame, because StartGame asks
        // for their instances straight away and would otherwise get the old ones.
        engine::DestroyImmediate(&SaveScore::Instance().GetGameObject());
        engine::DestroyImmediate(&CustomizationManager::Instance().GetGameObject());
        StartGame();
    }

    // "enter", "leave"; "tab car|paint|driver"; "next", "prev", "next stop", "show <i>"; "buy" taps the buy
    // button; "like" is the social-page button; "frame" runs one frame.
    void Step(const std::string& step) {
        // Words are split at spaces. A missing argument is left empty, so a plain next wraps at
        // the end while next stop halts there.
        std::istringstream words(step);
        std::string verb, argument;
        words >> verb >> argument;
        EventSystem& events = EventSystem::Instance();
        if (verb == "enter" || verb == "leave") {
            events.Raise(Bus_UI::RequestSwitchPanelEvent(
                verb == "enter" ? TypeOfPanel::GARAGE : TypeOfPanel::MAIN_MENU, false));
        } else if (verb == "tab") {
            // Any word other than car or paint selects the driver tab, so a misspelt tab is not
            // reported.
            const Kind kind = argument == "car"     ? Kind::Car
                              : argument == "paint" ? Kind::Paint
                                                    : Kind::Driver;
            events.Raise(SelectTypeOfCustomization(kind));
        } else if (verb == "next" || verb == "prev") {
            // The number is a step of 1 or -1 added to the current index; show below passes an
            // index to go to directly.
            events.Raise(SelectGarageEvent(verb == "next" ? 1 : -1, true, argument == "stop"));
        } else if (verb == "show") {
            // std::stoi throws when the argument is missing or is not a number, which ends the
            // test.
            events.Raise(SelectGarageEvent(std::stoi(argument), false, false));
        } else if (verb == "buy") {
            // The purchase goes through the button itself, so the garage's own click handling is
            // part of what is tested.
            garage->buyButton->Click();
        } else if (verb == "like") {
            events.Raise(Tarnwick::Events::FacebookEvent{});
        } else if (verb == "frame") {
            RunFrames(1);
        } else {
            // An unknown verb marks the test as failed, but the remaining steps still run.
            ADD_FAILURE() << "no garage step " << step;
        }
    }
    void Steps(const std::vector<std::string>& steps) {
        for (const std::string& step : steps) {
            Step(step);
        }
    }

    // "bus 1 shown 1, paint 0 shown 0, driver 0 shown 0; Car tab 1; buy for 500" — the manager's choice, what
    // the display copies are (- for none), the tab, and the offer: "buy for <price>", "owned", "+social".
    std::string State() const {
        // The manager's selection and the displayed copies are read from separate places, so the
        // line shows when they disagree, for instance bus 1 shown 0. Without a current bus the
        // paint index is written as -1.
        CustomizationManager& manager = CustomizationManager::Instance();
        const CarCustomization* bus = manager.CurrentCar();
        std::ostringstream line;
        line << "bus " << manager.SelectedCar() << " shown " << Shown(garage->carHolder.Get()) << ", paint "
             << (bus != nullptr ? bus->CurrentCarPaintIndex : -1) << " shown " << ShownPaint() << ", driver "
             << manager.SelectedDriver() << " shown " << Shown(garage->driverHolder.Get()) << "; "
             << TabName(garage->SelectedCustomization) << " tab " << garage->index << "; " << Offer();
        return line.str();
    }
    std::string Offer() const {
        // ActiveSelf reads each button's own flag, so the offer can be read even while the
        // garage's container is hidden.
        const bool price = garage->unlockButtonParent->ActiveSelf();
        const bool buy = garage->buyButton->GetGameObject().ActiveSelf();
        const bool play = garage->playButton->GetGameObject().ActiveSelf();
        // Price and buy button belong together and exclude the play button; any other mix gives
        // the out-of-step text, which no correct expectation matches. The first twelve characters
        // of the price text are cut off to leave the price, and substr throws if the text is
        // shorter than that.
        std::string offer = price && buy && !play
                                ? "buy for " + garage->unlockButtonText->GetText().substr(12)
                            : !price && !buy && play ? "owned"
                                                     : "buttons out of step";
        return garage->facebookButton->ActiveSelf() ? offer + " +social" : offer;
    }
    static std::string TabName(Kind kind) {
        return kind == Kind::Car      ? "Car"
               : kind == Kind::Paint  ? "Paint"
               : kind == Kind::Driver ? "Driver"
                                      : "other";
    }
    // The number in the name of the one copy under the holder, "-" for none.
    static std::string Shown(const engine::Transform* holder) {
        if (holder == nullptr || holder->Children().empty()) {
            return "-";
        }
        // Two copies under one holder mean that an earlier one has not gone yet, which can happen
        // until the end of a frame.
        if (holder->Children().size() > 1) {
            return "several";
        }
        const std::string& name = holder->Children()[0]->GetGameObject().Name(); // "Bus 1 (Copy)"
        // In Bus 1 (Copy) the space is at position 3, so the character at 4 is taken, giving 1.
        // Only one character is read, so this works for numbers up to 9.
        return name.substr(name.find(' ') + 1, 1);
    }
    // Which paint of the current bus the displayed copy wears, "-" for none.
    std::string ShownPaint() const {
        // The paint is found by colour: the copy's material is compared with the paints of the
        // current bus, whose colours must therefore differ. A copy wearing another bus's paint
        // gives a question mark, since green depends on the bus.
        const CarCustomization* bus = CustomizationManager::Instance().CurrentCar();
        const engine::CarController* copy = garage->theCar.Get();
        if (bus == nullptr || copy == nullptr) {
            return "-";
        }
        const auto* look = copy->GetGameObject().GetComponent<CustomizeBehaviour>();
        // Index 1 is the Paint material; MakeBusTemplate puts Glass at 0.
        const engine::Color colour = look->body->GetMaterial(1)->GetColor("_Color");
        for (std::size_t i = 0; i < bus->carPaints.size(); ++i) {
            if (bus->carPaints[i].paintColor == colour) {
                return std::to_string(i);
            }
        }
        return "?";
    }

    // The index is not checked and must be 0 to 2. Fetch the reference again after Restart,
    // because MakeContent replaces the bus objects.
    CarCustomization& Bus(int i) const {
        return *CustomizationManager::Instance().carData[static_cast<std::size_t>(i)];
    }
    DriverCustomization& Driver(int i) const {
        return *CustomizationManager::Instance().drivers[static_cast<std::size_t>(i)];
    }
    // Names appear in the order the pop-ups were built, RATE_GAME before NOT_ENOUGH_GOLD, with a
    // comma between them, and the result is empty when none is visible.
    std::string ShownPopups() const {
        std::string shown;
        for (Bus_UI::Popup* popup : popups) {
            if (popup->IsVisable()) {
                shown += (shown.empty() ? "" : ",") + popup->GetGameObject().Name();
            }
        }
        return shown;
    }

    PopupRequests* requests = nullptr;
    // Points into the current menu scene, as do the pop-ups; a copy of either pointer taken before
    // Restart must not be used after it.
    Bus_UI::GaragePanel* garage = nullptr;
    std::vector<Bus_UI::Popup*> popups;
    std::vector<engine::CarController*> busTemplates;
    std::vector<Traffic::AnimatedPerson*> driverTemplates;

private:
    engine::CarController* MakeBusTemplate(int i) {
        // The number after the space is what Shown reads back from a copy's name, so the name has
        // to keep this form.
        GameObject* root = GetWorld().CreateTemplate("Bus " + std::to_string(i));
        auto* controller = root->AddComponent<engine::CarController>();
        root->AddComponent<engine::RigidBody>();
        GameObject* body = GameObject::Create("Body", &root->GetTransform());
        auto* renderer = body->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterials({engine::Material::Create("Glass"), engine::Material::Create("Paint")});
        root->AddComponent<CustomizeBehaviour>()->body = renderer;
        return controller;
    }
    Traffic::AnimatedPerson* MakeDriverTemplate(int i) {
        GameObject* root = GetWorld().CreateTemplate("Driver " + std::to_string(i));
        root->AddComponent<engine::Animation>()->SetPlayAutomatically(false);
        auto* figure = root->AddComponent<Traffic::AnimatedPerson>();
        // One short idle clip is enough for the figure to have something to play; the animation
        // itself does not start on its own.
        figure->idleAnimations = {engine::AnimationClip::Create("idle", 0.25f)};
        return figure;
    }

    // New bus and driver objects are made for each run, so purchases and selections can only come
    // back through the saved preferences.
    void MakeContent() {
        CustomizationManager& manager = CustomizationManager::Instance();
        manager.carData.clear();
        manager.drivers.clear();
        manager.carDataLength = manager.driverLength = -5;
        const int busCosts[] = {0, 500, 800};
        // One list per bus, matched by position with the bus costs above; the length of a list is
        // the number of paints, so bus 1 has two.
        const std::vector<std::vector<int>> paintCosts = {{0, 100, 200}, {0, 60}, {0}};
        for (int i = 0; i < 3; ++i) {
            auto bus = std::make_shared<CarCustomization>();
            bus->nameOfTheCar = "Bus " + std::to_string(i);
            bus->carCost = busCosts[i];
            bus->carTemplate = busTemplates[static_cast<std::size_t>(i)];
            bus->Unlocked = i == 0;
            bus->UnlockableByLikingFacebook = i == 2;
            int p = 0;
            for (int cost : paintCosts[static_cast<std::size_t>(i)]) {
                CarCustomization::CarPaintCustomization paint;
                paint.paintCost = cost;
                // Red counts the paints and green the buses: paint 1 of bus 1 gets red 0.2 and
                // green 0.2. No two paints in the content share a colour, which ShownPaint relies
                // on.
                paint.paintColor =
                    engine::Color{0.1f * static_cast<float>(++p), 0.2f * static_cast<float>(i), 0.5f, 1.0f};
                // A free paint is owned from the start, even on a bus that still has to be bought.
                paint.Unlocked = cost == 0;
                bus->carPaints.push_back(paint);
            }
            manager.carData.push_back(bus);
        }
        const int driverCosts[] = {0, 300, 50};
        for (int i = 0; i < 3; ++i) {
            auto driver = std::make_shared<DriverCustomization>();
            driver->driver = driverTemplates[static_cast<std::size_t>(i)];
            driver->driverCost = driverCosts[i];
            // Only driver 0 is owned; the cheap driver 2 and the dear driver 1 give purchases on
            // both sides of a small purse.
            driver->Unlocked = i == 0;
            manager.drivers.push_back(driver);
        }
    }

    void BuildMenu() {
        // The old entries belong to the scene that was just replaced, so they must go before new
        // ones are added.
        popups.clear();
        GameObject* canvas = GameObject::Create("Canvas");
        auto* mainMenu =
            GameObject::Create("Main menu", &canvas->GetTransform())->AddComponent<Bus_UI::Panel>();
        mainMenu->myType = TypeOfPanel::MAIN_MENU;
        mainMenu->container = GameObject::Create("Container", &mainMenu->GetTransform());
        // The containers start hidden, and showing one is left to the switchers built at the end.
        mainMenu->container->SetActive(false);

        GameObject* object = GameObject::Create("Garage", &canvas->GetTransform());
        GameObject* container = GameObject::Create("Container", &object->GetTransform());
        container->SetActive(false);
        // The container pointer is captured by value; everything made through this helper is shown
        // and hidden together with the garage.
        auto child = [container](const std::string& name) {
            return GameObject::Create(name, &container->GetTransform());
        };
        // The component is added first and its fields are filled afterwards, all before StartGame
        // runs the first frame.
        garage = object->AddComponent<Bus_UI::GaragePanel>();
        garage->myType = TypeOfPanel::GARAGE;
        garage->container = container;
        garage->carHolder = &child("Bus stand")->GetTransform();
        // A stand away from the origin makes it noticeable when a copy is not placed at its
        // holder.
        garage->carHolder->SetPosition({4.0f, 1.0f, 2.0f});
        garage->driverHolder = &child("Driver stand")->GetTransform();
        garage->buyButton = child("Buy")->AddComponent<engine::Button>();
        garage->playButton = child("Play")->AddComponent<engine::Button>();
        garage->unlockButtonParent = child("Price");
        garage->unlockButtonText =
            GameObject::Create("Price text", &garage->unlockButtonParent->GetTransform())
                ->AddComponent<engine::Text>();
        garage->facebookButton = child("Like us");
        garage->carButton = &child("Bus tab")->GetTransform();
        garage->colorButton = &child("Paint tab")->GetTransform();
        garage->driverButton = &child("Driver tab")->GetTransform();
        // The highlight begins under the bus tab.
        garage->highLight = &GameObject::Create("Highlight", garage->carButton.Get())->GetTransform();

        GameObject* switchers = GameObject::Create("Switchers");
        auto* panels = switchers->AddComponent<Bus_UI::SwitchPanelScriptMenu>();
        // Both panels already exist here, and the switcher finds them through this list, so a new
        // panel has to be added to it.
        panels->allPanels = {mainMenu, garage};
        panels->startingPanel = TypeOfPanel::MAIN_MENU;
        auto* popupSwitcher = switchers->AddComponent<Bus_UI::SwitchPopupScript>();
        for (TypeOfPopup type : {TypeOfPopup::RATE_GAME, TypeOfPopup::NOT_ENOUGH_GOLD}) {
            auto* popup = GameObject::Create(type == TypeOfPopup::RATE_GAME ? "RATE_GAME" : "NOT_ENOUGH_GOLD",
                                             &canvas->GetTransform())
                              ->AddComponent<Bus_UI::Popup>();
            popup->myType = type;
            popup->container = GameObject::Create("Container", &popup->GetTransform());
            popup->container->SetActive(false);
            // The switcher needs the pop-up to be able to show it, while the fixture's own list
            // serves ShownPopups; both have to be filled.
            popupSwitcher->allPopups.emplace_back(popup);
            popups.push_back(popup);
        }
    }
};

} // namespace garage_testing
