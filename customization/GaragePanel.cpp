/** @file GaragePanel.cpp */
#include "customization/GaragePanel.h"

#include <string>

#include "audio/AudioManager.h"
#include "core/EventSystem.h"
#include "core/FacebookEvent.h"
#include "core/RequestSwitchPopUpEvent.h"
#include "core/SelectGarageEvent.h"
#include "core/SelectTypeOfCustomization.h"
#include "core/SucceededSwitchPanelEvent.h"
#include "core/UtilityFunctions.h"
#include "customization/CarCustomization.h"
#include "customization/CustomizationManager.h"
#include "customization/DriverCustomization.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CarController.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/World.h"
#include "flow/SaveScore.h"
#include "level/AnimatedPerson.h"

namespace Bus_UI {

using Tarnwick::Events::EventSystem;
using Tarnwick::Events::FacebookEvent;

namespace {

// Runs the garage as a preview over the customization manager. Tab and browse events lead to
// HandleCustomization, which makes an entry current in the manager and, for a bus or driver,
// replaces the display copy; ChangeUnlock then sets price and buttons from CurrentOffer. TryToBuy
// reads the same offer and unlocks the item through the pointer in it. Meanwhile run_ remembers
// the last owned bus, driver and paint, which replace locked previews on a tab change or on
// leaving. The manager must therefore be updated before the offer is read.
bool InRange(int i, int count) {
    return i >= 0 && i < count;
}

// The bus's current paint as an entry of its list that can be unlocked, or null when it has none.
CarCustomization::CarPaintCustomization* CurrentPaintOf(CarCustomization& bus) {
    if (bus.CurrentCarPaint == nullptr || !InRange(bus.CurrentCarPaintIndex, bus.CarPaintLength())) {
        return nullptr;
    }
    auto& paint = bus.CarPaints()[static_cast<std::size_t>(bus.CurrentCarPaintIndex)];
    // Index and pointer are stored separately, so a paint counts when both name the same entry:
    // index 2 with a pointer to entry 0 gives null, and callers then treat the bus as having no
    // paint to sell.
    return &paint == bus.CurrentCarPaint ? &paint : nullptr;
}

} // namespace

void GaragePanel::VisitHandles(engine::HandleVisitor& visit) {
    Panel::VisitHandles(visit);
    visit(carHolder, driverHolder, theCar, theDriver, buyButton, playButton, unlockButtonParent,
          unlockButtonText, facebookButton, highLight, carButton, colorButton, driverButton);
}

void GaragePanel::OnActivated() {
    EventSystem& events = EventSystem::Instance();
    events.AddListener<SucceededSwitchPanelEvent>(this, &GaragePanel::HandleChangePanelEvent);
    events.AddListener<SelectTypeOfCustomization>(this, &GaragePanel::HandleSelectTypeOfCustomization);
    events.AddListener<SelectGarageEvent>(this, &GaragePanel::HandleGarageEvent);
    events.AddListener<FacebookEvent>(this, &GaragePanel::HandleFacebookButton);
    if (engine::Button* button = buyButton.Get()) {
        run_.buyListener = button->AddClickListener(this, [this] { TryToBuy(); });
        // The button that was connected is kept beside the listener id, so OnDeactivated takes the
        // listener off that same button even if buyButton points elsewhere by then.
        run_.buyConnectedTo = button;
    }
}

void GaragePanel::OnDeactivated() {
    EventSystem& events = EventSystem::Instance();
    events.RemoveListener<SucceededSwitchPanelEvent>(this, &GaragePanel::HandleChangePanelEvent);
    events.RemoveListener<SelectTypeOfCustomization>(this, &GaragePanel::HandleSelectTypeOfCustomization);
    events.RemoveListener<SelectGarageEvent>(this, &GaragePanel::HandleGarageEvent);
    events.RemoveListener<FacebookEvent>(this, &GaragePanel::HandleFacebookButton);
    if (engine::Button* button = run_.buyConnectedTo.Get()) {
        button->RemoveClickListener(run_.buyListener);
    }
    run_.buyConnectedTo.Reset();
    run_.buyListener = engine::Button::kNoListener;
}

void GaragePanel::OnFrame() {
    if (Traffic::AnimatedPerson* driver = theDriver.Get()) {
        driver->AnimatedPersonUpdate();
    }
}

void GaragePanel::OnLateFrame() {
    // Asked for when the garage opened, but raised only now: the panel switcher closes every pop-up right
    // after announcing a panel change, and would close this one in the same breath.
    if (run_.rateRequestPending) {
        // Cleared before raising, so one entry into the garage gives one request and not one per
        // frame.
        run_.rateRequestPending = false;
        EventSystem::Instance().Raise(RequestSwitchPopUpEvent(TypeOfPopup::RATE_GAME, false));
    }
}

// --- Entering and leaving ---------------------------------------------------------------------------------

void GaragePanel::HandleChangePanelEvent(SucceededSwitchPanelEvent& e) {
    // This also runs for changes between two other panels. The shown flag limits the fallback to a
    // real exit; otherwise choices noted in an earlier visit could replace what the manager holds
    // now. Dropping the pending request keeps the pop-up from appearing over another panel.
    if (e.theTypeOfPanelItWasChangedTo != MyType()) {
        run_.rateRequestPending = false;
        if (run_.shown) {
            KeepOwnedChoices();
        }
        run_.shown = false;
        ResetCar();
        ResetDriver();
        return;
    }
    // Done once per visit, before browsing can put a locked item in the manager, so there is an
    // owned choice to fall back to. A repeated announcement of the garage does not take the note
    // again.
    if (!run_.shown) {
        NoteOwnedChoices();
    }
    run_.shown = true;
    SaveScore& save = SaveScore::Instance();
    if (save.AmountOfLogins() > 1 && !save.AlreadyAskedForRating() && save.AskForRating()) {
        save.SetAlreadyAskedForRating(true);
        run_.rateRequestPending = true;
    }
    // None has no list and no tab button, so opening with it would build the models but leave
    // nothing to browse.
    if (SelectedCustomization == TypeOfCustomization::None) {
        SelectedCustomization = TypeOfCustomization::Car;
    }
    // The reset flag gets past the same-tab test. It is needed because leaving destroyed both
    // copies, and reopening on the same tab must build them again.
    HandleChangeTypeOfCustomization(SelectedCustomization, true);
}

void GaragePanel::ResetAll() {
    ResetCar();
    ResetDriver();
}

void GaragePanel::ResetCar() {
    if (engine::CarController* car = theCar.Get()) {
        // Destroyed at once, so the old model is gone before HandleCustomization puts the next one
        // on the same holder.
        engine::DestroyImmediate(&car->GetGameObject());
    }
    theCar.Reset();
}

void GaragePanel::ResetDriver() {
    if (Traffic::AnimatedPerson* driver = theDriver.Get()) {
        engine::DestroyImmediate(&driver->GetGameObject());
    }
    theDriver.Reset();
}

// --- Tabs and browsing
// --------------------------------------------------------------------------------------

void GaragePanel::HandleSelectTypeOfCustomization(SelectTypeOfCustomization& e) {
    HandleChangeTypeOfCustomization(e.TheTypeOfCustomizationSelected, false);
}

void GaragePanel::HandleChangeTypeOfCustomization(TypeOfCustomization typeOfCustomization, bool reset) {
    // Choosing the tab that is already open does nothing, so a locked preview on it stays on show.
    if (typeOfCustomization == SelectedCustomization && !reset) {
        return;
    }
    CustomizationManager& manager = CustomizationManager::Instance();
    // Whatever tab comes next, a bus or driver that is not owned is dropped; only the paint waits until its
    // own tab is left.
    if (theCar.Get() == nullptr) {
        // With no copy on show, as on entry, the manager's selection is built. With a copy of a
        // locked bus on show, the owned bus replaces it: locked bus 3 with ownedCar 1 brings back
        // bus 1. The driver below follows the same rule.
        HandleCustomization(manager.SelectedCar(), TypeOfCustomization::Car);
    } else if (const CarCustomization* bus = manager.CurrentCar(); bus != nullptr && !bus->Unlocked) {
        HandleCustomization(run_.ownedCar, TypeOfCustomization::Car);
    }
    if (theDriver.Get() == nullptr) {
        HandleCustomization(manager.SelectedDriver(), TypeOfCustomization::Driver);
    } else if (const DriverCustomization* driver = manager.CurrentDriver();
               driver != nullptr && !driver->Unlocked) {
        HandleCustomization(run_.ownedDriver, TypeOfCustomization::Driver);
    }
    // SelectedCustomization still holds the tab being left, as it is assigned further down; moving
    // that assignment up would break this test. It also has to follow the bus step, because
    // ownedPaint is an index into the paints of the bus that is current by now.
    if (SelectedCustomization == TypeOfCustomization::Paint) {
        if (CarCustomization* bus = manager.CurrentCar();
            bus != nullptr && (bus->CurrentCarPaint == nullptr || !bus->CurrentCarPaint->Unlocked)) {
            HandleCustomization(run_.ownedPaint, TypeOfCustomization::Paint);
        }
    }

    // The browse index is read from the manager after the fallbacks above, so the next step starts
    // from the item really on show and not from a dropped preview.
    engine::Transform* tabButton = nullptr;
    switch (typeOfCustomization) {
    case TypeOfCustomization::Driver:
        tabButton = driverButton.Get();
        index = manager.SelectedDriver();
        break;
    case TypeOfCustomization::Paint: {
        tabButton = colorButton.Get();
        const CarCustomization* bus = manager.CurrentCar();
        index = bus != nullptr ? bus->CurrentCarPaintIndex : 0;
        break;
    }
    case TypeOfCustomization::Car:
        tabButton = carButton.Get();
        index = manager.SelectedCar();
        break;
    default:
        // A kind without a tab keeps the previous tab and index; just the price and buttons are
        // refreshed.
        ChangeUnlock();
        return;
    }
    SelectedCustomization = typeOfCustomization;
    if (engine::Transform* marker = highLight.Get(); marker != nullptr && tabButton != nullptr) {
        marker->SetParent(tabButton, false);
    }
    ChangeUnlock();
}

void GaragePanel::HandleGarageEvent(SelectGarageEvent& e) {
    CustomizationManager& manager = CustomizationManager::Instance();
    // The open tab decides which list bounds the step. Zero remains for a tab without a list, and
    // for paints when no bus is current.
    int count = 0;
    switch (SelectedCustomization) {
    case TypeOfCustomization::Driver:
        count = manager.DriverLength();
        break;
    case TypeOfCustomization::Paint:
        count = manager.CurrentCar() != nullptr ? manager.CurrentCar()->CarPaintLength() : 0;
        break;
    case TypeOfCustomization::Car:
        count = manager.CarDataLength();
        break;
    default:
        break;
    }
    HandleChangeIndex(UtilityFunctions::CalculateSelectedId(e.index, e.stopAtEnd, 0, count,
                                                            e.addToCurrentSelectedId, index));
}

void GaragePanel::HandleChangeIndex(int newIndex) {
    index = newIndex;
    // Must come before ChangeUnlock, which reads the manager's current item; the other way round,
    // the price and buttons would describe the previous one.
    HandleCustomization(index, SelectedCustomization);
    ChangeUnlock();
}

void GaragePanel::HandleCustomization(int _index, TypeOfCustomization _theCustomization) {
    CustomizationManager& manager = CustomizationManager::Instance();
    switch (_theCustomization) {
    case TypeOfCustomization::Driver: {
        // Checked before ResetDriver, so a bad index keeps the present model and selection. An
        // empty list refuses every index here.
        if (!InRange(_index, manager.DriverLength())) {
            return;
        }
        ResetDriver();
        DriverCustomization* driver = manager.Drivers()[static_cast<std::size_t>(_index)].get();
        manager.SetCurrentDriver(driver);
        manager.SetSelectedDriver(_index);
        // A locked driver is made current but not remembered: browsing from owned driver 1 to
        // locked driver 3 leaves ownedDriver at 1.
        if (driver->Unlocked) {
            run_.ownedDriver = _index;
        }
        // The manager has already changed by this point, so when no copy can be made the selection
        // stands and theDriver stays empty.
        if (Traffic::AnimatedPerson* copy = driver->InstantiateDriverClass()) {
            PlaceOn(copy->GetGameObject(), driverHolder.Get());
            copy->SetToIdle();
            theDriver = copy;
        }
        break;
    }
    case TypeOfCustomization::Car: {
        if (!InRange(_index, manager.CarDataLength())) {
            return;
        }
        ResetCar();
        CarCustomization* bus = manager.CarData()[static_cast<std::size_t>(_index)].get();
        manager.SetCurrentCar(bus);
        manager.SetSelectedCar(_index);
        if (bus->Unlocked) {
            run_.ownedCar = _index;
            // Paint indices belong to one bus's list, so the remembered paint has to change
            // together with the remembered bus.
            run_.ownedPaint = OwnedPaintOf(*bus);
        }
        if (engine::CarController* copy = bus->QuickInstantiateCarController()) {
            // A model to look at: nothing drives it and physics leaves it where it is put.
            engine::GameObject& object = copy->GetGameObject();
            engine::RigidBody* body = copy->rigid.Get();
            if (body == nullptr) {
                // The controller's own link may be empty, in which case the body is looked up on
                // the copy itself.
                body = object.GetComponent<engine::RigidBody>();
            }
            if (body != nullptr) {
                body->SetKinematic(true);
            }
            copy->SetEnabled(false);
            PlaceOn(object, carHolder.Get());
            theCar = copy;
        }
        break;
    }
    case TypeOfCustomization::Paint:
        if (CarCustomization* bus = manager.CurrentCar()) {
            bus->CustomizePaint(false, _index);
            // The paint is read back after the change, so an index that led to no valid paint is
            // not remembered. The bus must be owned too, since ownedPaint goes with ownedCar; a
            // paint on a locked bus would later be applied to a different one.
            if (const CarCustomization::CarPaintCustomization* paint = CurrentPaintOf(*bus);
                paint != nullptr && paint->Unlocked && bus->Unlocked) {
                run_.ownedPaint = _index;
            }
        }
        break;
    default:
        break;
    }
}

int GaragePanel::OwnedPaintOf(CarCustomization& bus) {
    const CarCustomization::CarPaintCustomization* paint = CurrentPaintOf(bus);
    return paint != nullptr && paint->Unlocked ? bus.CurrentCarPaintIndex : 0;
}

// Locked items are skipped, which leaves the earlier note in place: with ownedCar 1 and locked bus
// 3 current, ownedCar stays 1. Callers that unlock something must set its flag first.
void GaragePanel::NoteOwnedChoices() {
    CustomizationManager& manager = CustomizationManager::Instance();
    if (CarCustomization* bus = manager.CurrentCar(); bus != nullptr && bus->Unlocked) {
        run_.ownedCar = manager.SelectedCar();
        run_.ownedPaint = OwnedPaintOf(*bus);
    }
    if (const DriverCustomization* driver = manager.CurrentDriver(); driver != nullptr && driver->Unlocked) {
        run_.ownedDriver = manager.SelectedDriver();
    }
}

void GaragePanel::KeepOwnedChoices() {
    // What is on show is a preview: the levels drive the last bus, paint and driver the player owns and
    // chose.
    CustomizationManager& manager = CustomizationManager::Instance();
    // Index and pointer are set directly instead of through HandleCustomization, which would build
    // a display copy while the garage is closing. They must change together, as the levels and the
    // save may read either.
    if (const CarCustomization* bus = manager.CurrentCar();
        bus != nullptr && !bus->Unlocked && InRange(run_.ownedCar, manager.CarDataLength())) {
        manager.SetCurrentCar(manager.CarData()[static_cast<std::size_t>(run_.ownedCar)].get());
        manager.SetSelectedCar(run_.ownedCar);
    }
    // Comes after the bus is restored, so the paint test applies to the bus that will be driven.
    // If that bus already wears an owned paint, nothing is repainted.
    if (CarCustomization* bus = manager.CurrentCar()) {
        if (const CarCustomization::CarPaintCustomization* paint = CurrentPaintOf(*bus);
            paint == nullptr || !paint->Unlocked) {
            bus->CustomizePaint(false, run_.ownedPaint);
        }
    }
    if (const DriverCustomization* driver = manager.CurrentDriver();
        driver != nullptr && !driver->Unlocked && InRange(run_.ownedDriver, manager.DriverLength())) {
        manager.SetCurrentDriver(manager.Drivers()[static_cast<std::size_t>(run_.ownedDriver)].get());
        manager.SetSelectedDriver(run_.ownedDriver);
    }
    ChangeUnlock();
}

void GaragePanel::PlaceOn(engine::GameObject& copy, engine::Transform* holder) {
    engine::Transform& transform = copy.GetTransform();
    if (holder != nullptr) {
        transform.SetParent(holder, false);
    }
    // Set after parenting, so the copy sits exactly at the holder's origin, unrotated and at scale
    // one. Without a holder the same values apply relative to whatever parent the copy has.
    transform.SetLocalPose(engine::Vector3::Zero, engine::Quaternion::Identity);
    transform.SetLocalScale(engine::Vector3::One);
}

// --- Price, buttons and buying
// ------------------------------------------------------------------------------

GaragePanel::Offer GaragePanel::CurrentOffer() const {
    CustomizationManager& manager = CustomizationManager::Instance();
    switch (SelectedCustomization) {
    case TypeOfCustomization::Driver:
        if (DriverCustomization* driver = manager.CurrentDriver()) {
            return {driver->Unlocked, driver->DriverCost(), &driver->Unlocked};
        }
        return {true, kNoPrice, nullptr};
    case TypeOfCustomization::Paint: {
        CarCustomization* bus = manager.CurrentCar();
        if (CarCustomization::CarPaintCustomization* paint =
                bus != nullptr ? CurrentPaintOf(*bus) : nullptr) {
            return {paint->Unlocked, paint->PaintCost(), &paint->Unlocked};
        }
        return {true, kNoPrice, nullptr};
    }
    case TypeOfCustomization::Car:
        if (CarCustomization* bus = manager.CurrentCar()) {
            return {bus->Unlocked, bus->CarCost(), &bus->Unlocked};
        }
        return {true, kNoPrice, nullptr};
    default:
        // With no tab selected the offer is not owned, and its null flag sends TryToBuy to the
        // pop-up instead of a purchase.
        return {false, kNoPrice, nullptr};
    }
}

void GaragePanel::ChangeUnlock() {
    const Offer offer = CurrentOffer();
    if (engine::Text* text = unlockButtonText.Get()) {
        text->SetText("Unlock for: " + std::to_string(offer.price));
    }
    bool social = false;
    if (SelectedCustomization == TypeOfCustomization::Car) {
        const CarCustomization* bus = CustomizationManager::Instance().CurrentCar();
        // Offered for a bus that the social page can unlock, as long as the save does not record
        // the like yet.
        social =
            bus != nullptr && bus->UnlockableByLikingFacebook && !SaveScore::Instance().LikedOnFaceBook();
    }
    // Has to precede SwitchButtons, which hides the button again for an owned bus; in the other
    // order an owned bus could still show it.
    UtilityFunctions::ChangeActiveState(facebookButton.Get(), social);
    SwitchButtons(offer.owned);
}

void GaragePanel::SwitchButtons(bool unlocked) {
    UtilityFunctions::ChangeActiveState(unlockButtonParent.Get(), !unlocked);
    if (engine::Button* button = buyButton.Get()) {
        UtilityFunctions::ChangeActiveState(&button->GetGameObject(), !unlocked);
    }
    if (engine::Button* button = playButton.Get()) {
        UtilityFunctions::ChangeActiveState(&button->GetGameObject(), unlocked);
    }
    if (unlocked) {
        // This can hide the social button but not show it. Showing depends on the bus and the
        // save, which ChangeUnlock looks at.
        UtilityFunctions::ChangeActiveState(facebookButton.Get(), false);
    }
}

void GaragePanel::TryToBuy() {
    const Offer offer = CurrentOffer();
    if (offer.owned) {
        return;
    }
    SaveScore& save = SaveScore::Instance();
    // At a price of 100, 100 gold is refused and 101 buys and leaves 1. The null test also stops
    // an offer without an item, before the flag is written through.
    if (save.Money() <= offer.price || offer.unlock == nullptr) {
        EventSystem::Instance().Raise(RequestSwitchPopUpEvent(TypeOfPopup::NOT_ENOUGH_GOLD, false));
        return;
    }
    save.SetMoney(save.Money() - offer.price);
    *offer.unlock = true;
    // Follows the unlock because NoteOwnedChoices skips locked items. Without it the new item
    // would count as a mere preview and be replaced by the older choice on leaving the tab or
    // garage.
    NoteOwnedChoices();
    save.SaveCustomizationData();
    AudioManager::Instance().PlayBuySound();
    // The value is given directly because offer.owned was copied before the purchase and is still
    // false.
    SwitchButtons(true);
}

void GaragePanel::HandleFacebookButton(FacebookEvent& /*e*/) {
    CarCustomization* bus = CustomizationManager::Instance().CurrentCar();
    // The open tab is not consulted: the event concerns the manager's current bus even while
    // drivers or paints are being browsed.
    if (bus == nullptr || !bus->UnlockableByLikingFacebook) {
        return;
    }
    if (!bus->Unlocked) {
        bus->Unlocked = true;
        NoteOwnedChoices();
        // Written now: nothing else would write it before the game is closed unless a purchase follows.
        SaveScore::Instance().SaveCustomizationData();
    }
    // Outside the branch above, so the buttons are refreshed for a bus that was already owned as
    // well, without writing the save again.
    ChangeUnlock();
}

} // namespace Bus_UI
