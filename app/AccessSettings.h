/** @file AccessSettings.h How the player wants the game made easier to read and to drive: a colour-blind-safe
 * palette, the interface's text size and contrast, and the one-thumb driving assist. */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Singleton.h"
#include "engine/math/Color.h"

namespace kestrova {

// Kept in the preferences store under keys of its own, read when the manager is first used and written when a
// value changes, as the window's settings are. Whatever shows a value reads it when Version() moves, so a
// change shows at once; none of them changes the game's rules.
class AccessSettings : public Singleton<AccessSettings> {
public:
    static constexpr std::string_view kSafePalette = "AccessSafePalette";
    static constexpr std::string_view kTextScale = "AccessTextScale";
    static constexpr std::string_view kHighContrast = "AccessHighContrast";
    static constexpr std::string_view kOneThumb = "AccessOneThumb";
    // The interface's text at this many percent of its own size.
    static constexpr int kTextScales[] = {100, 125, 150};

    // The safe palette's pair for stop and go: told apart by people who cannot tell red from green (they
    // differ in blue and in lightness too), and each still carries its shape.
    static constexpr engine::Color kSafeStop{1.0f, 0.42f, 0.0f, 1.0f};
    static constexpr engine::Color kSafeGo{0.0f, 0.62f, 1.0f, 1.0f};

    AccessSettings() = default;
    AccessSettings(const AccessSettings&) = default;

    void OnSingletonSetUp();

    bool SafePalette() const { return safePalette_; }
    void SetSafePalette(bool on);
    int TextScalePercent() const { return textScale_; }
    // To the next of kTextScales, after the last back to the first.
    void CycleTextScale();
    bool HighContrast() const { return highContrast_; }
    void SetHighContrast(bool on);
    // The one-thumb driving assist: off unless the player turns it on.
    bool OneThumb() const { return oneThumb_; }
    void SetOneThumb(bool on);

    // A stop-and-go colour as the palette shows it: under the safe palette a red becomes kSafeStop and a
    // green kSafeGo, keeping the colour's alpha and roughly its lightness; everything else is left as it is.
    engine::Color Signal(const engine::Color& color) const;
    // As Signal would under the safe palette, whatever is chosen.
    static engine::Color SafeSignal(const engine::Color& color);

    std::uint32_t Version() const { return version_; }
    std::string PaletteCaption() const;
    std::string TextScaleCaption() const;
    std::string ContrastCaption() const;
    std::string OneThumbCaption() const;

private:
    void Store(std::string_view key, int value);

    bool safePalette_ = false;
    int textScale_ = 100;
    bool highContrast_ = false;
    bool oneThumb_ = false;
    std::uint32_t version_ = 0;
};

} // namespace kestrova
