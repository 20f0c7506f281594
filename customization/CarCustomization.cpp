/** @file CarCustomization.cpp */
#include "customization/CarCustomization.h"

#include <algorithm>

#include "core/SaveText.h"
#include "core/UtilityFunctions.h"
#include "customization/CustomizeBehaviour.h"
#include "engine/media/Material.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/TextMesh.h"
#include "engine/physics/CarController.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace {

// Makes a bus from its template, dresses the copy in the chosen options and turns ownership and
// paints into save text and back. InstantiateCar copies the template and stores the copy's
// CustomizeBehaviour in currentBehaviour; the Customize methods then find the body, roof piece,
// wheels and plate texts through it. Each of them skips an option that is already current unless
// reset is true, which a new copy needs because the current options were applied to an earlier
// one. Loading only sets indices and flags, so a loaded paint shows once a bus is made or
// SetToCurrentCustomization runs.
bool InRange(int index, int count) { return index >= 0 && index < count; }

// A replacement for `old`: a copy of `replacementTemplate`, or an empty object when there is none, in the old
// one's place under the old one's parent.
engine::GameObject* ReplaceInPlace(engine::GameObject& old, const engine::Handle<engine::GameObject>& replacementTemplate) {
    engine::Transform& place = old.GetTransform();
    // Without a template the empty object takes the old name and place, so the bus keeps a spot
    // where a later choice can go.
    engine::GameObject* made = replacementTemplate.IsValid() ? engine::Instantiate(*replacementTemplate.Get())
                                                             : engine::GameObject::Create(old.Name());
    engine::Transform& transform = made->GetTransform();
    // The parent comes first, because the local position, angles and scale below are relative to
    // it.
    transform.SetParent(place.Parent(), false);
    transform.SetLocalPosition(place.LocalPosition());
    transform.SetLocalEulerAngles(place.LocalEulerAngles());
    transform.SetLocalScale(place.LocalScale());
    return made;
}

} // namespace

CustomizeBehaviour* CarCustomization::CurrentBehaviour() const { return currentBehaviour.Get(); }

// --- Making the bus -----------------------------------------------------------------------------------

engine::GameObject* CarCustomization::InstantiateCar(int selectedPaint, int selectedDecal, int selectedRoofAccesory,
                                                     int selectedWheel, const engine::Color& wheelColor,
                                                     int selectedGlass, int selectedNeon,
                                                     const std::string& licensePlateText) {
    engine::CarController* controller = carTemplate.Get();
    // The callers get null for a bus without a template, and currentBehaviour keeps pointing at
    // the earlier copy.
    if (controller == nullptr) {
        engine::Log::Error("The bus \"" + nameOfTheCar + "\" has no template to make it from");
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(controller->GetGameObject());
    // From here on the options apply to this copy. An earlier copy is not destroyed; it merely
    // stops being the one that is customized. A template lacking the component gets a new one,
    // after an error line.
    currentBehaviour = UtilityFunctions::ForceSaveComponent<CustomizeBehaviour>(copy);
    // Reset is true because the new copy still wears the template's looks, even where the
    // requested option equals the current one.
    CustomizeCar(true, selectedPaint, selectedDecal, selectedRoofAccesory, selectedWheel, wheelColor, selectedGlass,
                 selectedNeon, licensePlateText);
    return copy;
}

engine::CarController* CarCustomization::InstantiateCarController(int selectedPaint, int selectedDecal,
                                                                  int selectedRoofAccesory, int selectedWheel,
                                                                  const engine::Color& wheelColor, int selectedGlass,
                                                                  int selectedNeon,
                                                                  const std::string& licensePlateText) {
    engine::GameObject* copy = InstantiateCar(selectedPaint, selectedDecal, selectedRoofAccesory, selectedWheel,
                                              wheelColor, selectedGlass, selectedNeon, licensePlateText);
    // Null when no copy was made, so callers must check the result before using the controller.
    return copy != nullptr ? copy->GetComponent<engine::CarController>() : nullptr;
}

engine::GameObject* CarCustomization::QuickInstantiateCar() {
    // The wheel colour and plate text are passed as references to this object's own fields, so the
    // Customize methods later assign those fields to themselves, which changes nothing.
    return InstantiateCar(CurrentCarPaintIndex, CurrentDecalIndex, CurrentRoofAccesoryIndex, CurrentWheelIndex,
                          CurrentWheelColor, CurrentGlassIndex, CurrentNeonIndex, currentLicensePlateText);
}

engine::CarController* CarCustomization::QuickInstantiateCarController() {
    return InstantiateCarController(CurrentCarPaintIndex, CurrentDecalIndex, CurrentRoofAccesoryIndex,
                                    CurrentWheelIndex, CurrentWheelColor, CurrentGlassIndex, CurrentNeonIndex,
                                    currentLicensePlateText);
}

// --- Options --------------------------------------------------------------------------------------------

void CarCustomization::CustomizeCar(bool reset, int selectedPaint, int selectedDecal, int selectedRoofAccesory,
                                    int selectedWheel, const engine::Color& wheelColor, int /*selectedGlass*/,
                                    int /*selectedNeon*/, const std::string& licensePlateText) {
    CustomizePaint(reset, selectedPaint);
    CustomizeDecal(reset, selectedDecal);
    CustomizeRoofAccesory(reset, selectedRoofAccesory);
    // Must run before the wheel colour: it swaps the wheel objects, and a colour set earlier would
    // go away with the old ones.
    CustomizeWheels(reset, selectedWheel);
    CustomizeColorWheels(reset, wheelColor);
    CustomizeLicensePlate(reset, licensePlateText);
}

void CarCustomization::SetToCurrentCustomization() {
    // Reset is true because the index may have been loaded or may already be current; without it
    // an option that is already current would be skipped.
    CustomizePaint(true, CurrentCarPaintIndex);
    CustomizeDecal(true, CurrentDecalIndex);
    CustomizeRoofAccesory(true, CurrentRoofAccesoryIndex);
    CustomizeWheels(true, CurrentWheelIndex);
}

namespace {
// The painted material of the current copy's body, or null when the body lacks that material.
engine::Material* BodyMaterial(CustomizeBehaviour* behaviour) {
    if (behaviour == nullptr) {
        return nullptr;
    }
    engine::MeshRenderer* body = behaviour->body.Get();
    // The material number comes from the behaviour's data, so it is checked against the body's
    // real count before use.
    if (body == nullptr || !InRange(behaviour->bodyMaterialNumber, body->MaterialCount())) {
        return nullptr;
    }
    return body->GetMaterial(behaviour->bodyMaterialNumber);
}
} // namespace

void CarCustomization::CustomizePaint(bool reset, int selectedPaint) {
    // An index outside the list changes nothing, so the previous paint stays: with three paints, 0
    // to 2 are accepted and 3 or -1 is ignored.
    if (!InRange(selectedPaint, CarPaintLength())) {
        return;
    }
    const CarPaintCustomization& paint = carPaints[static_cast<std::size_t>(selectedPaint)];
    // Compares addresses within the list, not colours, so two entries of the same colour still
    // count as different paints.
    if (!reset && &paint == CurrentCarPaint) {
        return;
    }
    engine::Material* material = BodyMaterial(CurrentBehaviour());
    // Leaves before the choice is recorded. A paint that could not be shown is therefore not
    // current, and the next call tries it again even without reset.
    if (material == nullptr) {
        return;
    }
    CurrentCarPaintIndex = selectedPaint;
    CurrentCarPaint = &paint;
    material->SetColor("_Color", paint.paintColor);
}

void CarCustomization::CustomizeDecal(bool reset, int selectedDecal) {
    if (!InRange(selectedDecal, DecalsLength())) {
        return;
    }
    const DecalCustomization& decal = decals[static_cast<std::size_t>(selectedDecal)];
    if (!reset && &decal == CurrentDecal) {
        return;
    }
    // Decal and paint share the same body material and set different properties of it, so neither
    // undoes the other.
    engine::Material* material = BodyMaterial(CurrentBehaviour());
    if (material == nullptr) {
        return;
    }
    CurrentDecalIndex = selectedDecal;
    CurrentDecal = &decal;
    material->SetTexture("_DecalMap", decal.decalTextures);
}

void CarCustomization::CustomizeRoofAccesory(bool reset, int selectedRoofAccesory) {
    if (!InRange(selectedRoofAccesory, RoofAccesoriesLength())) {
        return;
    }
    const RoofAccesoryCustomization& option = roofAccesories[static_cast<std::size_t>(selectedRoofAccesory)];
    if (!reset && &option == CurrentRoofAccesory) {
        return;
    }
    // Unlike paint and decal, the choice is recorded before the copy is looked up, so it is kept
    // for the next bus even when there is none now.
    CurrentRoofAccesoryIndex = selectedRoofAccesory;
    CurrentRoofAccesory = &option;
    CustomizeBehaviour* behaviour = CurrentBehaviour();
    engine::GameObject* old = behaviour != nullptr ? behaviour->RoofAccesory.Get() : nullptr;
    if (old == nullptr) {
        return;
    }
    // The behaviour must point at the new object before the old one goes, since the next change
    // looks here for the object to replace.
    behaviour->RoofAccesory = ReplaceInPlace(*old, option.roofAccesoryObject);
    engine::Destroy(old);
}

void CarCustomization::CustomizeWheels(bool reset, int selectedWheel) {
    if (!InRange(selectedWheel, WheelsLength())) {
        return;
    }
    const WheelCustomization& option = wheels[static_cast<std::size_t>(selectedWheel)];
    if (!reset && &option == CurrentWheel) {
        return;
    }
    CurrentWheelIndex = selectedWheel;
    CurrentWheel = &option;
    CustomizeBehaviour* behaviour = CurrentBehaviour();
    if (behaviour == nullptr) {
        return;
    }
    // Counts down without letting the unsigned slot wrap: the test sees the value before the
    // decrement, so four wheels give 3, 2, 1, 0 and an empty list gives none.
    for (std::size_t slot = behaviour->wheels.size(); slot-- > 0;) {
        engine::MeshRenderer* wheel = behaviour->wheels[slot].Get();
        if (wheel == nullptr) {
            continue;
        }
        engine::GameObject& old = wheel->GetGameObject();
        engine::GameObject* made = ReplaceInPlace(old, option.wheelObject);
        // Later colour and wheel changes go through these slots, so each must refer to the new
        // wheel's renderer and not to the one being destroyed.
        behaviour->wheels[slot] = made->GetComponent<engine::MeshRenderer>();
        // Comes last because ReplaceInPlace reads the parent and placement from the old wheel.
        engine::Destroy(&old);
    }
}

void CarCustomization::CustomizeColorWheels(bool reset, const engine::Color& wheelcolor) {
    if (!reset && wheelcolor == CurrentWheelColor) {
        return;
    }
    // Stored even without a copy, so that the next quick-made bus gets this colour.
    CurrentWheelColor = wheelcolor;
    CustomizeBehaviour* behaviour = CurrentBehaviour();
    if (behaviour == nullptr) {
        return;
    }
    for (const auto& handle : behaviour->wheels) {
        if (engine::MeshRenderer* wheel = handle.Get()) {
            // Colours every material of the wheel, not just one slot as the body paint does.
            for (const auto& material : wheel->Materials()) {
                material->SetMainColor(wheelcolor);
            }
        }
    }
}

void CarCustomization::CustomizeLicensePlate(bool reset, const std::string& licensePlateText) {
    if (!reset && licensePlateText == currentLicensePlateText) {
        return;
    }
    currentLicensePlateText = licensePlateText;
    CustomizeBehaviour* behaviour = CurrentBehaviour();
    if (behaviour == nullptr) {
        return;
    }
    // A bus can show its plate in several places; all of them get the same text, and empty handles
    // are skipped.
    for (const auto& handle : behaviour->licenseTexts) {
        if (engine::TextMesh* text = handle.Get()) {
            text->SetText(licensePlateText);
        }
    }
}

void CarCustomization::Reset() {
    if (CustomizeBehaviour* behaviour = CurrentBehaviour()) {
        // Destroys the object carrying the behaviour, which is the whole copy and not just the
        // component.
        engine::Destroy(&behaviour->GetGameObject());
    }
    currentBehaviour.Reset();
    // A null pointer matches no list entry, so the next choice is applied even without reset.
    CurrentCarPaint = nullptr;
    CurrentDecal = nullptr;
    CurrentWheel = nullptr;
    CurrentGlass = nullptr;
    CurrentNeon = nullptr;
    currentLicensePlateText.clear();
    CurrentWheelColor = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
}

// --- Saved state ----------------------------------------------------------------------------------------

std::string CarCustomization::GetPaintSaveString() const {
    if (carPaints.empty()) {
        return {};
    }
    // With three paints, the second one current and the first two unlocked, the text is "1>1>1>0".
    std::string text = std::to_string(CurrentCarPaintIndex);
    for (const CarPaintCustomization& paint : carPaints) {
        text += paint.Unlocked ? ">1" : ">0";
    }
    return text;
}

std::string CarCustomization::GetSaveString() const {
    // The empty string itself marks a bus that is not owned; loading it changes nothing.
    if (!Unlocked) {
        return {};
    }
    // The order is the record's format and must match the field numbers in
    // SetDataAccordingToSaveString. Empty fields still get their separator, so the paint example
    // above becomes "|1>1>1>0||||||", which splits into eight.
    const std::string fields[] = {GetLicensePlateSaveString(), GetPaintSaveString(),    GetDecalSaveString(),
                                  GetRoofAccesorySaveString(), GetWheelSaveString(),    GetWheelColorSaveString(),
                                  GetGlassSaveString(),        GetNeonSaveString()};
    std::string text = fields[0];
    for (std::size_t i = 1; i < std::size(fields); ++i) {
        text += "|";
        text += fields[i];
    }
    return text;
}

void CarCustomization::SetDataAccordingToSaveString(std::string_view saveString) {
    if (saveString.empty()) {
        return;
    }
    // Any non-empty text means the bus is owned. This is set before the field count is checked, so
    // a record of the wrong length still unlocks the bus but leaves its paints as they were.
    Unlocked = true;
    std::vector<std::string_view> fields = SaveText::Split(saveString, '|');
    if (fields.size() != 8) {
        engine::Log::Error("String Array was not 7, save string is: " + std::string(saveString));
        return;
    }
    SetLicensePlateSaveData(fields[0]);
    SetPaintSaveData(fields[1]);
    SetDecalSaveData(fields[2]);
    SetRoofAccesorySaveData(fields[3]);
    SetWheelSaveData(fields[4]);
    SetWheelColorSaveData(fields[5]);
    SetGlassSaveData(fields[6]);
    SetNeonSaveData(fields[7]);
}

void CarCustomization::SetPaintSaveData(std::string_view saveString) {
    std::vector<std::string_view> parts = SaveText::Split(saveString, '>');
    // A negative index names no paint, and written back it would put a "-" into the record, whose buses are
    // separated by "-": it reads as 0.
    CurrentCarPaintIndex = std::max(0, SaveText::IntOr(parts[0], 0));
    // Part 0 is the index, so flag k belongs to paint k - 1. The loop ends with the shorter list:
    // surplus flags are dropped, and paints without a flag keep the state they had.
    for (std::size_t k = 1; k < parts.size() && k - 1 < carPaints.size(); ++k) {
        carPaints[k - 1].Unlocked = stringToBool(parts[k]);
    }
}

// Only a number equal to 1 means unlocked; 0, 2 or text that falls back to 0 all mean locked.
bool CarCustomization::stringToBool(std::string_view theString) { return SaveText::IntOr(theString, 0) == 1; }
