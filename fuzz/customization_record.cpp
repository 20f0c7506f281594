/** @file customization_record.cpp Fuzzes the reader of the bus-and-driver record and its per-bus strings. */
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "customization/CustomizationManager.h"
#include "engine/runtime/Engine.h"
#include "fuzz/FuzzQuietLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        engine::Engine engine;
        CustomizationManager& manager = CustomizationManager::Instance();
        for (int i = 0; i < 3; ++i) {
            manager.drivers.push_back(std::make_shared<DriverCustomization>());
            auto bus = std::make_shared<CarCustomization>();
            bus->carPaints.resize(static_cast<std::size_t>(i));
            manager.carData.push_back(bus);
        }
        manager.SetCustomizationsSaveData(text);
        manager.Initialize();
        // What was read is written in the canonical form, which reads back to the same record.
        std::string written = manager.GetCustomizationsSaveString();
        manager.SetCustomizationsSaveData(written);
        if (manager.GetCustomizationsSaveString() != written) {
            __builtin_trap();
        }
        manager.carData[2]->SetDataAccordingToSaveString(text);
    }
    return 0;
}
