/** @file CarCustomization.h One bus the player can own: its price, template, option lists and saved state. */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Handle.h"

// Holds what a bus offers (prices, template and option lists) together with what the player has
// done with it (ownership, current options and the copy made last). A caller makes a copy with one
// of the Instantiate methods, then changes it through the Customize methods, which work on that
// one copy only. The current options are kept twice, as an index for making and saving and as a
// pointer into the list for spotting a repeated choice. Those pointers and the cached list lengths
// both require that the lists are filled before first use and not resized afterwards.
class CustomizeBehaviour;
namespace engine {
class CarController;
class GameObject;
class Texture;
} // namespace engine

// An asset that lives for the whole run. Only the paint is chosen and saved; the other kinds show their
// current entry, which stays the first one.
class CarCustomization {
public:
    struct CarPaintCustomization {
        int paintCost = 0;
        engine::Color specularPaintColor{1.0f, 1.0f, 1.0f, 1.0f};
        engine::Color paintColor{1.0f, 1.0f, 1.0f, 1.0f};
        // Saved with the bus. CustomizePaint does not look at it, so a locked paint can be shown;
        // a caller that wants only owned paints must test it first.
        bool Unlocked = false;
        int PaintCost() const { return paintCost; }
        const engine::Color& SpecularPaintColor() const { return specularPaintColor; }
        const engine::Color& PaintColor() const { return paintColor; }
    };
    struct DecalCustomization {
        int decalCost = 0;
        // Shared with the body material, which gets this texture as its decal map.
        std::shared_ptr<engine::Texture> decalTextures;
        bool Unlocked = false;
        int DecalCost() const { return decalCost; }
        const std::shared_ptr<engine::Texture>& DecalTexture() const { return decalTextures; }
    };
    struct RoofAccesoryCustomization {
        int roofAccesoryCost = 0;
        // Copied for each bus, never placed itself; without one the roof gets an empty object.
        engine::Handle<engine::GameObject> roofAccesoryObject; // a template, or none
        bool Unlocked = false;
        int RoofAccesoryCost() const { return roofAccesoryCost; }
        const engine::Handle<engine::GameObject>& RoofAccesoryObject() const { return roofAccesoryObject; }
    };
    struct WheelCustomization {
        int wheelCost = 0;
        // One template serves all wheels of the bus: each wheel receives its own copy, placed
        // where the old wheel was.
        engine::Handle<engine::GameObject> wheelObject; // a template, or none
        bool Unlocked = false;
        int WheelCost() const { return wheelCost; }
        const engine::Handle<engine::GameObject>& WheelObject() const { return wheelObject; }
    };
    struct GlassCustomization {
        int glassCost = 0;
        std::shared_ptr<engine::Texture> glassTexture;
        bool Unlocked = false;
        int GlassCost() const { return glassCost; }
        const std::shared_ptr<engine::Texture>& GlassTexture() const { return glassTexture; }
    };
    struct NeonCustomization {
        int neonCost = 0;
        std::shared_ptr<engine::Texture> neonTexture;
        bool Unlocked = false;
        int NeonCost() const { return neonCost; }
        const std::shared_ptr<engine::Texture>& NeonTexture() const { return neonTexture; }
    };

    // --- Making the bus ------------------------------------------------------------------------------
    engine::GameObject* InstantiateCar(int selectedPaint, int selectedDecal, int selectedRoofAccesory,
                                       int selectedWheel, const engine::Color& wheelColor, int selectedGlass,
                                       int selectedNeon, const std::string& licensePlateText);
    // Builds the same copy as InstantiateCar and returns its controller, or null when no copy
    // could be made.
    engine::CarController* InstantiateCarController(int selectedPaint, int selectedDecal, int selectedRoofAccesory,
                                                    int selectedWheel, const engine::Color& wheelColor,
                                                    int selectedGlass, int selectedNeon,
                                                    const std::string& licensePlateText);
    // A bus dressed in the current options.
    engine::GameObject* QuickInstantiateCar();
    // Uses the stored indices, so a paint loaded from a save appears without being chosen again.
    engine::CarController* QuickInstantiateCarController();

    // --- Options, applied to the copy made last -------------------------------------------------------
    void CustomizeCar(bool reset, int selectedPaint, int selectedDecal, int selectedRoofAccesory, int selectedWheel,
                      const engine::Color& wheelColor, int selectedGlass, int selectedNeon,
                      const std::string& licensePlateText);
    // Reapplies paint, decal, roof piece and wheels from their stored indices, for instance after
    // loading has changed the paint index. It does nothing visible without a copy.
    void SetToCurrentCustomization();
    // With reset false a repeated choice costs nothing; with true it is applied again. The other
    // Customize methods treat reset the same way.
    void CustomizePaint(bool reset, int selectedPaint);
    void CustomizeDecal(bool reset, int selectedDecal);
    void CustomizeRoofAccesory(bool reset, int selectedRoofAccesory);
    void CustomizeWheels(bool reset, int selectedWheel);
    void CustomizeColorWheels(bool reset, const engine::Color& wheelcolor);
    void CustomizeLicensePlate(bool reset, const std::string& licensePlateText);
    // Destroys the copy made last and forgets the current options (their indices stay).
    void Reset();

    // --- Saved state --------------------------------------------------------------------------------
    // Empty for a bus the player does not own; else eight "|"-separated fields of which only the second,
    // the paints ("<current index>" then ">1" or ">0" per paint), carries anything.
    std::string GetSaveString() const;
    // Accepts what GetSaveString wrote. Empty text leaves the bus as it is and does not lock one
    // that is already owned.
    void SetDataAccordingToSaveString(std::string_view saveString);
    std::string GetLicensePlateSaveString() const { return {}; }
    std::string GetPaintSaveString() const;
    std::string GetDecalSaveString() const { return {}; }
    std::string GetRoofAccesorySaveString() const { return {}; }
    std::string GetWheelSaveString() const { return {}; }
    std::string GetWheelColorSaveString() const { return {}; }
    std::string GetGlassSaveString() const { return {}; }
    std::string GetNeonSaveString() const { return {}; }
    // Only the paints are read back; the other fields carry nothing.
    void SetLicensePlateSaveData(std::string_view) {}
    // Changes the index and the unlocked flags but not the bus on screen or CurrentCarPaint.
    void SetPaintSaveData(std::string_view saveString);
    void SetDecalSaveData(std::string_view) {}
    void SetRoofAccesorySaveData(std::string_view) {}
    void SetWheelSaveData(std::string_view) {}
    void SetWheelColorSaveData(std::string_view) {}
    void SetGlassSaveData(std::string_view) {}
    void SetNeonSaveData(std::string_view) {}
    // Gives the digits that stringToBool reads back, the same ones that follow each ">" in the
    // paint field.
    static std::string boolToString(bool theBool) { return theBool ? "1" : "0"; }
    static bool stringToBool(std::string_view theString);

    // --- Properties ---------------------------------------------------------------------------------
    int CarCost() const { return carCost; }
    const engine::Handle<engine::CarController>& CarTemplate() const { return carTemplate; }
    const std::string& NameOfTheCar() const { return nameOfTheCar; }
    int LicensePlateCost() const { return licensePlateCost; }
    int WheelColorCost() const { return wheelColorCost; }
    const std::vector<CarPaintCustomization>& CarPaints() const { return carPaints; }
    // Meant for changes to an entry, such as its Unlocked flag. Adding or removing entries would
    // leave CurrentCarPaint dangling and the cached length wrong.
    std::vector<CarPaintCustomization>& CarPaints() { return carPaints; }
    const std::vector<DecalCustomization>& Decals() const { return decals; }
    const std::vector<RoofAccesoryCustomization>& RoofAccesories() const { return roofAccesories; }
    const std::vector<WheelCustomization>& Wheels() const { return wheels; }
    const std::vector<GlassCustomization>& Glasses() const { return glasses; }
    const std::vector<NeonCustomization>& Neons() const { return neons; }
    // Counted once, on first use, as the lists never change while the game runs.
    int CarPaintLength() const { return CachedCount(carPaintLength, carPaints.size()); }
    int DecalsLength() const { return CachedCount(decalsLength, decals.size()); }
    int RoofAccesoriesLength() const { return CachedCount(roofAccesoriesLength, roofAccesories.size()); }
    int WheelsLength() const { return CachedCount(wheelsLength, wheels.size()); }
    int GlassesLength() const { return CachedCount(glassesLength, glasses.size()); }
    int NeonsLength() const { return CachedCount(neonsLength, neons.size()); }
    // Null before the first copy is made and after Reset, so every user has to check it.
    CustomizeBehaviour* CurrentBehaviour() const;

    int carCost = 0;
    // The bus that InstantiateCar copies; when it is empty, no bus can be made.
    engine::Handle<engine::CarController> carTemplate;
    // Refers to the copy made last and is replaced with each new one, so only one copy at a time
    // can be customized.
    engine::Handle<CustomizeBehaviour> currentBehaviour;
    std::string nameOfTheCar;
    // Decides whether GetSaveString writes a record at all, and is set by loading any non-empty
    // one.
    bool Unlocked = false;
    bool UnlockableByLikingFacebook = false;
    std::string currentLicensePlateText;
    int licensePlateCost = 0;
    std::vector<CarPaintCustomization> carPaints;
    // Any negative value means "not counted yet". Zero would not do, as it is the valid length of
    // an empty list.
    mutable int carPaintLength = -5;
    std::vector<DecalCustomization> decals;
    mutable int decalsLength = -5;
    std::vector<RoofAccesoryCustomization> roofAccesories;
    mutable int roofAccesoriesLength = -5;
    std::vector<WheelCustomization> wheels;
    mutable int wheelsLength = -5;
    int wheelColorCost = 0;
    std::vector<GlassCustomization> glasses;
    mutable int glassesLength = -5;
    std::vector<NeonCustomization> neons;
    mutable int neonsLength = -5;

    // The only index that is saved. Loading can leave it past the end of the list; CustomizePaint
    // then ignores it and the copy keeps its template's paint.
    int CurrentCarPaintIndex = 0;
    // Points into carPaints and is null until a paint has really been put on a copy, so it can lag
    // behind the index after loading.
    const CarPaintCustomization* CurrentCarPaint = nullptr;
    int CurrentDecalIndex = 0;
    const DecalCustomization* CurrentDecal = nullptr;
    int CurrentRoofAccesoryIndex = 0;
    const RoofAccesoryCustomization* CurrentRoofAccesory = nullptr;
    int CurrentWheelIndex = 0;
    const WheelCustomization* CurrentWheel = nullptr;
    engine::Color CurrentWheelColor{0.0f, 0.0f, 0.0f, 0.0f};
    int CurrentGlassIndex = 0;
    const GlassCustomization* CurrentGlass = nullptr;
    int CurrentNeonIndex = 0;
    const NeonCustomization* CurrentNeon = nullptr;

private:
    static int CachedCount(int& cache, std::size_t size) {
        // With the cache at -5 and three paints, the first call stores 3; later calls return 3
        // without looking at the size. An empty list stores 0, which also counts as done.
        if (cache < 0) {
            cache = static_cast<int>(size);
        }
        return cache;
    }
};
