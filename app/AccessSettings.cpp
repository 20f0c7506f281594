/** @file AccessSettings.cpp */
#include "app/AccessSettings.h"

#include <algorithm>
#include <iterator>

#include "engine/store/PreferencesStore.h"

namespace kestrova {

namespace {

// Holds the accessibility choices in memory, fills them from the preferences store at set-up and
// writes each change back through Store, which also moves the version that readers watch. The
// on/off setters ignore a value that is already set, so neither the version nor the store is
// touched without a real change. SafeSignal, with HueOf and Like, is a plain mapping from colour
// to colour that uses no settings. Preferences gives null when the engine has no store; the
// choices then start from their defaults and live in memory only.
engine::PreferencesStore* Preferences() {
    engine::Engine& engine = engine::Engine::Current();
    return engine.HasPreferences() ? &engine.Preferences() : nullptr;
}

// Tests membership, not a range: 125 passes, 130 does not.
bool KnownScale(int percent) {
    return std::find(std::begin(AccessSettings::kTextScales), std::end(AccessSettings::kTextScales),
                     percent) != std::end(AccessSettings::kTextScales);
}

// Hue in degrees (0..360) and saturation of a colour, as the HSV model has them.
void HueOf(const engine::Color& c, float& hue, float& saturation) {
    const float high = std::max({c.r, c.g, c.b});
    const float low = std::min({c.r, c.g, c.b});
    const float range = high - low;
    // Black has a highest channel of 0, so the division is skipped and its saturation is 0.
    saturation = high > 0.0f ? range / high : 0.0f;
    hue = 0.0f;
    // Without a spread between the channels there is no hue to compute and the divisions below
    // would fail. The hue stays 0, which is also red's, so callers must look at the saturation
    // first.
    if (range <= 1e-6f) {
        return;
    }
    // Exact comparison works here because high is a copy of one of the three channels.
    if (high == c.r) {
        hue = 60.0f * ((c.g - c.b) / range);
    } else if (high == c.g) {
        hue = 60.0f * ((c.b - c.r) / range) + 120.0f;
    } else {
        hue = 60.0f * ((c.r - c.g) / range) + 240.0f;
    }
    // Reds that lean to blue come out negative: {1, 0, 0.5} gives -30, which becomes 330.
    if (hue < 0.0f) {
        hue += 360.0f;
    }
}

engine::Color Like(const engine::Color& safe, const engine::Color& original) {
    // As bright as the colour it stands for, so a dim lamp stays dim and a bright text stays bright.
    const float brightness = std::max({original.r, original.g, original.b});
    // A dim red {0.5, 0, 0, 1} with kSafeStop gives {0.5, 0.21, 0, 1}.
    return {safe.r * brightness, safe.g * brightness, safe.b * brightness, original.a};
}

} // namespace

// Writes the fields directly and not through the setters, so loading neither moves the version nor
// writes to the store.
void AccessSettings::OnSingletonSetUp() {
    if (engine::PreferencesStore* store = Preferences()) {
        safePalette_ = store->GetInt(kSafePalette) != 0;
        // An absent or hand-edited size shows the text as it was made.
        const int scale = store->HasKey(kTextScale) ? store->GetInt(kTextScale) : 100;
        textScale_ = KnownScale(scale) ? scale : 100;
        highContrast_ = store->GetInt(kHighContrast) != 0;
        oneThumb_ = store->GetInt(kOneThumb) != 0;
    }
}

void AccessSettings::Store(std::string_view key, int value) {
    // Moves even when there is no store, so readers still notice the change. The counter may wrap,
    // so compare versions for being different, not for being greater.
    ++version_;
    if (engine::PreferencesStore* store = Preferences()) {
        store->SetInt(key, value);
    }
}

void AccessSettings::SetSafePalette(bool on) {
    if (on != safePalette_) {
        safePalette_ = on;
        Store(kSafePalette, on ? 1 : 0);
    }
}

void AccessSettings::CycleTextScale() {
    const auto* at = std::find(std::begin(kTextScales), std::end(kTextScales), textScale_);
    // 100 goes to 125, 125 to 150, and 150 back to 100. The test for a value not found comes
    // first, because at + 1 must not be formed from the end pointer.
    textScale_ = (at == std::end(kTextScales) || at + 1 == std::end(kTextScales)) ? kTextScales[0] : at[1];
    Store(kTextScale, textScale_);
}

void AccessSettings::SetHighContrast(bool on) {
    if (on != highContrast_) {
        highContrast_ = on;
        Store(kHighContrast, on ? 1 : 0);
    }
}

void AccessSettings::SetOneThumb(bool on) {
    if (on != oneThumb_) {
        oneThumb_ = on;
        Store(kOneThumb, on ? 1 : 0);
    }
}

engine::Color AccessSettings::Signal(const engine::Color& color) const {
    return safePalette_ ? SafeSignal(color) : color;
}

engine::Color AccessSettings::SafeSignal(const engine::Color& color) {
    float hue = 0.0f;
    float saturation = 0.0f;
    HueOf(color, hue, saturation);
    // Greys, whites and pale tints carry no stop-or-go meaning.
    if (saturation < 0.45f) {
        return color;
    }
    // Red lies on both sides of 0 degrees, hence the two ends. An amber {1, 0.75, 0} has hue 45
    // and passes through. The replacements have hues of about 25.2 and 202.8, outside both bands,
    // so mapping a colour a second time leaves it as it is.
    if (hue < 25.0f || hue > 335.0f) {
        return Like(kSafeStop, color);
    }
    if (hue > 80.0f && hue < 170.0f) {
        return Like(kSafeGo, color);
    }
    return color;
}

std::string AccessSettings::PaletteCaption() const {
    return safePalette_ ? "Colours: Colour-blind safe" : "Colours: Standard";
}

std::string AccessSettings::TextScaleCaption() const {
    return "Text size: " + std::to_string(textScale_) + " %";
}

std::string AccessSettings::ContrastCaption() const {
    return highContrast_ ? "Contrast: High" : "Contrast: Normal";
}

std::string AccessSettings::OneThumbCaption() const {
    return oneThumb_ ? "One-thumb driving: On" : "One-thumb driving: Off";
}

} // namespace kestrova
