/** @file AccessScreen.h The screen where the player makes the game easier to read and to drive: colours,
 * text size, contrast and one-thumb driving. */
#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

namespace engine {
class GameObject;
}

namespace kestrova {

// Drawn over everything on a canvas of its own, opened from the settings pop-ups as the controls screen is.
// Each button switches one of AccessSettings and says what is chosen now; every change is stored and shown
// at once.
class AccessScreen : public engine::Behaviour {
public:
    // Object names of its buttons.
    static constexpr const char* kPalette = "Access Colours";
    static constexpr const char* kTextSize = "Access Text Size";
    static constexpr const char* kContrast = "Access Contrast";
    static constexpr const char* kOneThumb = "Access One Thumb";
    static constexpr const char* kDone = "Close Access";

    AccessScreen() = default;
    AccessScreen(const AccessScreen&) = default;

    // Builds the screen, hidden, on its own canvas in the scene being built; the one instance of that scene.
    static AccessScreen* Build();
    // The screen of the loaded scenes, or null.
    static AccessScreen* Find();

    void Open();
    void Close();
    bool IsOpen() const;

    void VisitHandles(engine::HandleVisitor& visit) override;

    engine::Handle<engine::GameObject> container;
};

} // namespace kestrova
