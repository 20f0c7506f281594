/** @file Theme.cpp */
#include "ui/Theme.h"

namespace Bus_UI {

namespace {

// Holds the one palette that all readers share, created from the standard colours on first use.
// Replacing it assigns into the same object, so references from Colors() stay valid and see the
// new values, while colours already copied out keep the old ones.
Theme::Palette& Current() {
    static Theme::Palette palette = Theme::Standard();
    return palette;
}

} // namespace

Theme::Palette Theme::Standard() {
    // A night-blue ground with one warm accent; white words keep a contrast of at least 4.5:1 on every face.
    Palette p;
    p.text = {1.0f, 1.0f, 1.0f, 1.0f};
    p.quietText = {0.78f, 0.83f, 0.90f, 1.0f};
    p.backdrop = {0.07f, 0.10f, 0.16f, 1.0f};
    p.shade = {0.0f, 0.0f, 0.0f, 0.6f};
    p.bar = {0.06f, 0.09f, 0.14f, 0.92f};
    p.panel = {0.11f, 0.15f, 0.22f, 0.96f};
    p.panelRaised = {0.17f, 0.22f, 0.31f, 1.0f};
    p.button = {0.15f, 0.35f, 0.62f, 1.0f};
    // Read as sRGB, this gives white words about 4.6:1, so a slightly lighter orange would break
    // the 4.5:1 rule.
    p.primary = {0.76f, 0.33f, 0.05f, 1.0f};
    p.control = {0.12f, 0.14f, 0.18f, 0.82f};
    p.gas = {0.14f, 0.50f, 0.26f, 0.88f};
    p.brake = {0.66f, 0.16f, 0.14f, 0.88f};
    p.accent = {0.98f, 0.78f, 0.20f, 1.0f};
    p.good = {0.16f, 0.48f, 0.24f, 1.0f};
    p.bad = {0.92f, 0.26f, 0.20f, 1.0f};
    p.off = {0.40f, 0.41f, 0.45f, 1.0f};
    p.locked = {0.07f, 0.08f, 0.10f, 0.82f};
    p.icon = {1.0f, 1.0f, 1.0f, 1.0f};
    return p;
}

const Theme::Palette& Theme::Colors() {
    return Current();
}

void Theme::SetColors(const Palette& palette) {
    Current() = palette;
}

} // namespace Bus_UI
