/** @file GaragePanel.h The garage: browse, price and buy buses, their paints and drivers, on live models. */
#pragma once

#include "customization/TypeOfCustomization.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/Panel.h"

class CarCustomization;
struct SelectGarageEvent;
struct SelectTypeOfCustomization;
namespace engine {
class CarController;
}
namespace Tarnwick::Events {
struct FacebookEvent;
}
namespace Traffic {
class AnimatedPerson;
}

namespace Bus_UI {

struct SucceededSwitchPanelEvent;

// What the player looks at becomes the customization manager's current bus, paint or driver at once, owned
// or not, but only as a preview: a choice that is not owned falls back to the last owned one the player chose
// when the player changes tabs or leaves the garage, so the levels never drive what was not bought. Ownership
// reaches the save with each purchase and with each bus unlocked through the social page.
//
// The display copies exist only while the garage is the current panel. The component stays active while
// other panels are shown (only its container is hidden), so it hears every panel change.
class GaragePanel : public Panel {
public:
    // The price shown, and asked, when the tab has no item to sell.
    static constexpr int kNoPrice = 2147483647;

    GaragePanel() = default;
    GaragePanel(const GaragePanel&) = default;

    void VisitHandles(engine::HandleVisitor& visit) override;
    // Listens to the garage's events and to the buy button.
    void OnActivated() override;
    void OnDeactivated() override;
    // Runs the displayed driver's animation.
    void OnFrame() override;
    // Raises the rating request of an entry made this frame.
    void OnLateFrame() override;

    // Entering: perhaps the rating request, then the current tab with fresh display copies. Leaving: the
    // copies go; the manager's choice stays.
    void HandleChangePanelEvent(SucceededSwitchPanelEvent& e);
    void HandleSelectTypeOfCustomization(SelectTypeOfCustomization& e);
    // A browse step on the current tab, by the selection rule over the tab's list.
    void HandleGarageEvent(SelectGarageEvent& e);
    // Unlocks the current bus if following the social page pays for it, and saves that at once.
    void HandleFacebookButton(Tarnwick::Events::FacebookEvent& e);

    // Buys what the current tab shows when the player has more gold than it costs (equal is not enough);
    // otherwise asks for the not-enough-gold pop-up. An owned item is not bought again.
    void TryToBuy();
    void HandleChangeIndex(int newIndex);
    void ResetAll();
    void ResetCar();
    void ResetDriver();
    // Makes entry `_index` of the kind current and shows it; an index outside its list changes nothing.
    void HandleCustomization(int _index, TypeOfCustomization _theCustomization);
    // Price text and buttons for what the current tab shows.
    void ChangeUnlock();
    // Price and buy button when not owned, play button when owned; owned also hides the social button.
    void SwitchButtons(bool unlocked);
    void HandleChangeTypeOfCustomization(TypeOfCustomization typeOfCustomization, bool reset);

    engine::Handle<engine::Transform> carHolder;
    engine::Handle<engine::Transform> driverHolder;
    engine::Handle<engine::CarController> theCar;
    engine::Handle<Traffic::AnimatedPerson> theDriver;
    // Its clicks call TryToBuy while the panel is active.
    engine::Handle<engine::Button> buyButton;
    engine::Handle<engine::Button> playButton;
    engine::Handle<engine::GameObject> unlockButtonParent;
    engine::Handle<engine::Text> unlockButtonText;
    engine::Handle<engine::GameObject> facebookButton;
    engine::Handle<engine::Transform> highLight;
    engine::Handle<engine::Transform> carButton;
    engine::Handle<engine::Transform> colorButton;
    engine::Handle<engine::Transform> driverButton;
    int index = 0;
    TypeOfCustomization SelectedCustomization = TypeOfCustomization::Car;

private:
    // Whether the current tab's item is owned, and its price; a tab without an item (no such list, or an
    // empty one) has nothing to sell and counts as owned.
    struct Offer {
        bool owned = false;
        int price = kNoPrice;
        bool* unlock = nullptr;
    };
    Offer CurrentOffer() const;
    // The bus's current paint when owned, else paint 0.
    static int OwnedPaintOf(CarCustomization& bus);
    // Remembers the current bus, paint and driver as the owned choices where they are owned.
    void NoteOwnedChoices();
    // Puts the owned choices back in place of previews that were not bought.
    void KeepOwnedChoices();
    static void PlaceOn(engine::GameObject& copy, engine::Transform* holder);

    // What the panel is doing now, never configuration: a copy of the panel starts without it.
    struct RunState {
        RunState() = default;
        RunState(const RunState&) {}
        RunState& operator=(const RunState&) { return *this; }

        engine::Handle<engine::Button> buyConnectedTo;
        engine::Button::ListenerId buyListener = engine::Button::kNoListener;
        bool rateRequestPending = false;
        // Whether the garage is the current panel, and the last owned choices made in it.
        bool shown = false;
        int ownedCar = 0;
        int ownedDriver = 0;
        int ownedPaint = 0;
    };
    RunState run_;
};

} // namespace Bus_UI
