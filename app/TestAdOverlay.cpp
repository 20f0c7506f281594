/** @file TestAdOverlay.cpp */
#include "app/TestAdOverlay.h"

#include "app/UiKit.h"

namespace kestrova {

// Builds a test ad from UiKit pieces on a canvas of its own and hands the root back. Nothing here
// removes it: the button only runs `close`, so the caller's callback has to take the canvas down.
engine::GameObject* MakeTestAdOverlay(AdFormat format, std::function<void()> close) {
    // Above the loading screen and every pop-up.
    constexpr int kAboveEverything = 1000;
    engine::GameObject* canvas = UiKit::Canvas("TestAdOverlay", kAboveEverything);
    UiKit::Picture("Backdrop", canvas, engine::Color(0.04f, 0.05f, 0.08f, 0.94f),
                   Place{{0.0f, 0.0f}, kReferenceResolution});
    // Only the title depends on the format; anything but Rewarded reads "Test ad".
    UiKit::Label("Title", canvas, format == AdFormat::Rewarded ? "Test rewarded ad" : "Test ad",
                 Place{{0.0f, 140.0f}, {1200.0f, 120.0f}}, 72);
    UiKit::Label("Note", canvas, "Served by the local test network", Place{{0.0f, 20.0f}, {1200.0f, 60.0f}},
                 36);
    engine::Button* button =
        UiKit::Button("Close", canvas, "Close", Place{{0.0f, -160.0f}, {360.0f, 110.0f}});
    button->AddClickListener(std::move(close));
    return canvas;
}

} // namespace kestrova
