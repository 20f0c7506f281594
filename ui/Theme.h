/** @file Theme.h The interface's one look: its colours, type sizes and shapes, read by every screen's
 * builder. */
#pragma once

#include "engine/math/Color.h"

namespace Bus_UI {

// Every screen takes its colours from Colors() and its sizes from the constants here, so a screen built after
// SetColors (a high-contrast palette, say) comes out in the new colours everywhere at once.
//
// Sizes are canvas units of the 1080-unit-tall reference canvas, which a window scales by its height: on a
// 720-pixel-tall window a unit is 2/3 of a pixel, on a phone's 360 pixels 1/3. The smallest type (Caption)
// is 12 pixels tall there, and a touch target (kTouchTarget) is 9 mm at 160 dpi.
class Theme {
public:
    struct Palette {
        engine::Color text;        // words on panels and buttons
        engine::Color quietText;   // captions beside values
        engine::Color backdrop;    // a full-screen cover (the loading screen)
        engine::Color shade;       // dims the screen under a pop-up
        engine::Color bar;         // the top bar
        engine::Color panel;       // windows and boxes
        engine::Color panelRaised; // a box inside a window
        engine::Color button;      // an ordinary button's face
        engine::Color primary;     // the one button a screen leads to
        engine::Color control;     // the driving controls' faces
        engine::Color gas;         // the gas pedal
        engine::Color brake;       // the brake pedals
        engine::Color accent;      // gold, highlights, hints
        engine::Color good;        // done, on
        engine::Color bad;         // failed, late, losses
        engine::Color off;         // a switch that is off
        engine::Color locked;      // covers what cannot be chosen yet
        engine::Color icon;        // the generated icons' ink
    };

    static const Palette& Colors();
    static void SetColors(const Palette& palette);
    static Palette Standard();

    // Type sizes.
    static constexpr int kTitle = 96;
    static constexpr int kHeading = 64;
    static constexpr int kLarge = 52;
    static constexpr int kBody = 44;
    static constexpr int kSmall = 40;
    static constexpr int kCaption = 36;

    // Shapes.
    static constexpr float kButtonRadius = 26.0f;
    static constexpr float kPanelRadius = 40.0f;
    // How far a button stands above its lip, and sinks while pressed.
    static constexpr float kButtonDepth = 9.0f;
    // 57 pixels on a 360-pixel-tall window.
    static constexpr float kTouchTarget = 171.0f;
};

} // namespace Bus_UI
