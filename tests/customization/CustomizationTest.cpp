/** @file CustomizationTest.cpp Buses and drivers: their save strings, the whole record, and dressing a bus copy. */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "customization/CarCustomization.h"
#include "customization/CustomizationManager.h"
#include "customization/CustomizeBehaviour.h"
#include "engine/media/Material.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/TextMesh.h"
#include "engine/physics/CarController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "level/AnimatedPerson.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Color;
using engine::GameObject;

// Paint i gets a red of 0.1 * (i + 1), so paint 0 has 0.1 and paint 2 has 0.3, and a colour alone
// tells which paint was applied. The paints start out locked and the current index starts at 0.
std::shared_ptr<CarCustomization> BusWithPaints(int paints) {
    auto bus = std::make_shared<CarCustomization>();
    for (int i = 0; i < paints; ++i) {
        CarCustomization::CarPaintCustomization paint;
        paint.paintColor = Color{0.1f * static_cast<float>(i + 1), 0.0f, 0.0f, 1.0f};
        bus->carPaints.push_back(paint);
    }
    return bus;
}

using BusSaveString = testing_support::EngineTest;

TEST_F(BusSaveString, WritesOwnershipAndPaints) {
    auto bus = BusWithPaints(3);
    EXPECT_EQ(bus->GetSaveString(), "") << "a bus the player does not own writes nothing";
    bus->Unlocked = true;
    bus->CurrentCarPaintIndex = 2;
    bus->carPaints[0].Unlocked = true;
    bus->carPaints[2].Unlocked = true;
    // The paint field is the current index followed by one flag per paint, joined by >: index 2,
    // then 1, 0, 1. One bar stands before it and six after, and those seven bars remain when the
    // bus has no paints.
    EXPECT_EQ(bus->GetSaveString(), "|2>1>0>1||||||");
    auto plain = BusWithPaints(0);
    plain->Unlocked = true;
    EXPECT_EQ(plain->GetSaveString(), "|||||||");
}

TEST_F(BusSaveString, ReadsWhatItCan) {
    struct Row {
        const char* text;
        bool unlocked;
        int currentPaint;
        const char* paints; // unlock flags of the three paints afterwards, starting from "1 0 1"
        int errors;
    };
    // In the fifth row x is not a number, so the index becomes 0; the flags 2 and true both read
    // as locked, which clears paint 0, and the final 1 leaves paint 2 unlocked, giving 001. An
    // empty text is not an error and leaves the bus unowned.
    const Row rows[] = {
        {"", false, 0, "101", 0},
        {"|1>0>1>1||||||", true, 1, "011", 0},
        {"|2>1||||||", true, 2, "101", 0},           // fewer parts: the others keep their flags
        {"|0>1>1>1>1>1||||||", true, 0, "111", 0},   // more parts than paints
        {"|x>2>true>1||||||", true, 0, "001", 0},    // only "1" unlocks
        {"|-3>1>1>1||||||", true, 0, "111", 0},      // a negative index names no paint
        {"|1>1|||", true, 0, "101", 1},              // wrong field count: only the ownership is taken
    };
    for (const Row& row : rows) {
        // A new bus for each row restores the starting flags 101, so no row depends on the one
        // before.
        auto bus = BusWithPaints(3);
        bus->carPaints[0].Unlocked = true;
        bus->carPaints[2].Unlocked = true;
        // Errors are counted per row, so the log has to be emptied before each read.
        log.Clear();
        bus->SetDataAccordingToSaveString(row.text);
        EXPECT_EQ(bus->Unlocked, row.unlocked) << row.text;
        EXPECT_EQ(bus->CurrentCarPaintIndex, row.currentPaint) << row.text;
        std::string flags;
        for (const auto& paint : bus->carPaints) {
            flags += paint.Unlocked ? '1' : '0';
        }
        EXPECT_EQ(flags, row.paints) << row.text;
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "String Array was not 7, save string is: "), row.errors)
            << row.text;
    }
}

class Record : public testing_support::EngineTest {
protected:
    // Two drivers and three buses with two paints each, all locked. The tests' save strings depend
    // on these counts, because every driver and every bus has its own place in the record.
    void SetUp() override {
        manager = &CustomizationManager::Instance();
        for (int i = 0; i < 2; ++i) {
            manager->drivers.push_back(std::make_shared<DriverCustomization>());
        }
        for (int i = 0; i < 3; ++i) {
            manager->carData.push_back(BusWithPaints(2));
        }
    }
    CustomizationManager* manager = nullptr;
};

TEST_F(Record, BothExamplesRoundTripByteForByte) {
    manager->drivers[0]->Unlocked = true;
    manager->carData[0]->Unlocked = true;
    manager->carData[0]->carPaints[0].Unlocked = true;
    // The four fields between the @ signs are the selected driver, the driver flags, the selected
    // bus and the bus strings, the lists being joined by dashes. Locked buses 1 and 2 write empty
    // entries, so only their dashes remain at the end.
    EXPECT_EQ(manager->GetCustomizationsSaveString(), "0@1-0@0@|0>1>0||||||--");

    // This selects driver 1 and bus 2 and unlocks both drivers. Bus 0 gets index 0 and one flag,
    // bus 1 has an empty entry, and bus 2 gets index 1 and one flag.
    const std::string second = "1@1-1@2@|0>1||||||--|1>1||||||";
    manager->SetCustomizationsSaveData(second);
    EXPECT_EQ(manager->SelectedDriver(), 1);
    EXPECT_EQ(manager->SelectedCar(), 2);
    EXPECT_TRUE(manager->drivers[1]->Unlocked);
    EXPECT_FALSE(manager->carData[1]->Unlocked) << "an empty entry leaves the bus as its asset defines it";
    EXPECT_EQ(manager->carData[2]->CurrentCarPaintIndex, 1);
    EXPECT_TRUE(manager->carData[2]->carPaints[0].Unlocked);
    // The paint lists of the example are one flag long, so the second paint keeps its own flag ("0").
    EXPECT_EQ(manager->GetCustomizationsSaveString(), "1@1-1@2@|0>1>0||||||--|1>1>0||||||");

    // With one paint per bus, the example reads back exactly as written.
    for (auto& bus : manager->carData) {
        bus->carPaints.resize(1);
        bus->carPaintLength = -5;
    }
    // Reading an empty entry does not lock a bus, so bus 1 has to be locked beforehand for its
    // entry to be written empty again.
    manager->carData[1]->Unlocked = false;
    manager->SetCustomizationsSaveData(second);
    // Bus 2 now has a single paint but its saved index is 1. The index comes back unchanged, so
    // reading does not limit it to the paints that exist.
    EXPECT_EQ(manager->GetCustomizationsSaveString(), second);
}

TEST_F(Record, BadRecordsChangeNothingAndDriverFlagsNeedAOne) {
    // Starting from 1 and not from the default 0 lets the loop tell an untouched selection from
    // one that was reset.
    manager->selectedCar = 1;
    // These split into too few fields, three fields and five fields; only four are accepted.
    for (const char* bad : {"", "1@1-1@2", "1@1@1@1@1"}) {
        log.Clear();
        manager->SetCustomizationsSaveData(bad);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, std::string("String Array was not 4, save string is: ") + bad), 1)
            << bad;
        EXPECT_EQ(manager->selectedCar, 1);
    }
    // Four fields, so this record is read. The unreadable x and y become 0, which moves the bus
    // selection away from 1. The flags 2 and true do not unlock, and the two flags beyond the
    // second driver are ignored.
    manager->SetCustomizationsSaveData("x@2-true-1-1@y@");
    EXPECT_EQ(manager->selectedDriver, 0);
    EXPECT_EQ(manager->selectedCar, 0);
    EXPECT_FALSE(manager->drivers[0]->Unlocked);
    EXPECT_FALSE(manager->drivers[1]->Unlocked);
}

TEST_F(Record, InitializeFallsBackToTheFirstEntryForIndicesOutOfRange) {
    manager->selectedCar = 7;
    manager->selectedDriver = -2;
    manager->Initialize();
    EXPECT_EQ(manager->CurrentCar(), manager->carData[0].get());
    EXPECT_EQ(manager->CurrentDriver(), manager->drivers[0].get());
    // One warning is for bus 7 of three, the other for driver -2.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "does not exist"), 2);
    // Initialize can be called again and then follows the selection as it stands now.
    manager->selectedCar = 2;
    manager->Initialize();
    EXPECT_EQ(manager->CurrentCar(), manager->carData[2].get());
}

class DressedBus : public testing_support::EngineTest {
protected:
    // Builds a template bus with a body, two wheels, a roof, a licence plate and some empty slots,
    // then a bus record that points at it. Copies made by QuickInstantiateCar carry the same
    // parts.
    void SetUp() override {
        GameObject* root = GetWorld().CreateTemplate("Bus");
        controller = root->AddComponent<engine::CarController>();
        GameObject* body = GameObject::Create("Body", &root->GetTransform());
        auto* bodyRenderer = body->AddComponent<engine::MeshRenderer>();
        // The order matters: paint goes on the material at index 1, and the tests read the colour
        // back from there.
        bodyRenderer->SetSharedMaterials({engine::Material::Create("Glass"), engine::Material::Create("Paint")});
        auto* behaviour = root->AddComponent<CustomizeBehaviour>();
        behaviour->body = bodyRenderer;
        for (int i = 0; i < 2; ++i) {
            GameObject* wheel = GameObject::Create("Wheel", &root->GetTransform());
            // The wheels differ in x, and the roof below sits at a height of 3, so a replacement
            // that loses its placeholder's position can be noticed.
            wheel->GetTransform().SetLocalPosition({static_cast<float>(i), 0.0f, 1.0f});
            wheel->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({engine::Material::Create("Tyre")});
            behaviour->wheels.emplace_back(wheel->GetComponent<engine::MeshRenderer>());
        }
        behaviour->wheels.emplace_back(); // an empty slot
        GameObject* roof = GameObject::Create("Roof", &root->GetTransform());
        roof->GetTransform().SetLocalPosition({0.0f, 3.0f, 0.0f});
        behaviour->RoofAccesory = roof;
        auto* plate = GameObject::Create("Plate", &root->GetTransform())->AddComponent<engine::TextMesh>();
        // The second licence slot is empty on purpose, so writing the plate text has to skip it.
        behaviour->licenseTexts = {plate, {}};

        bus = BusWithPaints(3);
        bus->carTemplate = controller;
        // One roof option and one wheel option, both default-made and without a template, so
        // dressing a copy replaces its placeholders with empty objects.
        bus->roofAccesories.resize(1);
        bus->wheels.resize(1);
        bus->currentLicensePlateText = "KV 12";
    }
    engine::CarController* controller = nullptr;
    std::shared_ptr<CarCustomization> bus;
};

TEST_F(DressedBus, CopiesArePaintedOnTheirOwnMaterials) {
    bus->CurrentCarPaintIndex = 1;
    GameObject* first = bus->QuickInstantiateCar();
    ASSERT_NE(first, nullptr);
    CustomizeBehaviour* firstLook = first->GetComponent<CustomizeBehaviour>();
    EXPECT_EQ(bus->CurrentBehaviour(), firstLook);
    EXPECT_EQ(bus->CurrentCarPaint, &bus->carPaints[1]);
    EXPECT_EQ(firstLook->body->GetMaterial(1)->GetColor("_Color"), bus->carPaints[1].paintColor);

    GameObject* second = bus->QuickInstantiateCar();
    // Customizing acts on the latest copy, which is why the first one must still show paint 1
    // afterwards.
    bus->CustomizePaint(false, 2);
    CustomizeBehaviour* secondLook = second->GetComponent<CustomizeBehaviour>();
    EXPECT_EQ(secondLook->body->GetMaterial(1)->GetColor("_Color"), bus->carPaints[2].paintColor);
    EXPECT_EQ(firstLook->body->GetMaterial(1)->GetColor("_Color"), bus->carPaints[1].paintColor)
        << "painting one bus leaves the other as it was";
    EXPECT_NE(controller->GetGameObject().GetComponent<CustomizeBehaviour>()->body->SharedMaterials()[1]->GetColor(
                  "_Color"),
              bus->carPaints[2].paintColor)
        << "the template keeps its material";
    EXPECT_EQ(secondLook->licenseTexts[0]->GetText(), "KV 12");
}

TEST_F(DressedBus, PaintRulesForSameIndexResetAndMissingMaterial) {
    GameObject* copy = bus->QuickInstantiateCar();
    engine::Material* paint = copy->GetComponent<CustomizeBehaviour>()->body->GetMaterial(1);
    // Blue matches none of the three paints, which are all shades of red, so it stays visible
    // until a paint is really applied again.
    paint->SetColor("_Color", Color::Blue);
    bus->CustomizePaint(false, 0);
    EXPECT_EQ(paint->GetColor("_Color"), Color::Blue) << "the current paint again does nothing";
    bus->CustomizePaint(true, 0);
    EXPECT_EQ(paint->GetColor("_Color"), bus->carPaints[0].paintColor) << "reset applies it again";
    // Index 5 is beyond the three paints, so the selection stays at 0.
    bus->CustomizePaint(false, 5);
    EXPECT_EQ(bus->CurrentCarPaintIndex, 0);

    // The body has materials 0 and 1 only. Even a reset must then leave both the index and the
    // paint pointer on the old paint, so that the two keep agreeing.
    copy->GetComponent<CustomizeBehaviour>()->bodyMaterialNumber = 4;
    bus->CustomizePaint(true, 2);
    EXPECT_EQ(bus->CurrentCarPaintIndex, 0) << "no such material: the paint is not taken";
    EXPECT_EQ(bus->CurrentCarPaint, &bus->carPaints[0]);
}

TEST_F(DressedBus, OptionsWithoutTemplatesLeaveEmptyObjectsInPlace) {
    GameObject* copy = bus->QuickInstantiateCar();
    RunFrames(1); // the replaced placeholders go at the end of the frame
    CustomizeBehaviour* look = copy->GetComponent<CustomizeBehaviour>();
    ASSERT_NE(look->RoofAccesory.Get(), nullptr);
    EXPECT_EQ(look->RoofAccesory->GetTransform().Parent(), &copy->GetTransform());
    EXPECT_FLOAT_EQ(look->RoofAccesory->GetTransform().LocalPosition().y, 3.0f);
    EXPECT_EQ(copy->GetTransform().Find("Roof"), &look->RoofAccesory->GetTransform()) << "exactly one roof object";
    int wheels = 0;
    for (engine::Transform* child : copy->GetTransform().Children()) {
        wheels += child->GetGameObject().Name() == "Wheel" ? 1 : 0;
    }
    // The list has three slots, but the empty one produces no object, so two wheels stand under
    // the copy.
    EXPECT_EQ(wheels, 2);
    for (const auto& slot : look->wheels) {
        EXPECT_FALSE(slot.IsValid()) << "an empty wheel object has no renderer to colour";
    }
    // With no renderer to colour, the chosen colour is still remembered.
    bus->CustomizeColorWheels(true, Color::Red);
    EXPECT_EQ(bus->CurrentWheelColor, Color::Red);
}

TEST_F(DressedBus, ResetDestroysTheCopyAndForgetsTheOptions) {
    GameObject* copy = bus->QuickInstantiateCar();
    // The copy is gone after the next frame and its raw pointer with it; the handle can still be
    // asked whether the object exists.
    engine::Handle<GameObject> handle(copy);
    bus->Reset();
    RunFrames(1);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(bus->CurrentBehaviour(), nullptr);
    EXPECT_EQ(bus->CurrentCarPaint, nullptr);
    // The fixture set a plate text, so an empty one here shows that Reset cleared it.
    EXPECT_EQ(bus->currentLicensePlateText, "");
    EXPECT_EQ(bus->CurrentWheelColor, Color::White);
    EXPECT_EQ(bus->CurrentCarPaintIndex, 0);
}

} // namespace
