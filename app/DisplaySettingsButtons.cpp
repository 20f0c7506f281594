/** @file DisplaySettingsButtons.cpp */
#include "app/DisplaySettingsButtons.h"

#include "app/AccessScreen.h"
#include "app/ControlsScreen.h"
#include "app/DisplaySettings.h"
#include "app/UiKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace kestrova {

namespace {

// As large as the settings' own switches above them.
constexpr int kCaptionSize = 44;
// Between the two buttons that share the last row, whose captions are smaller so that "Accessibility" fits
// its half of the row on one line.
constexpr float kRowGap = 20.0f;
constexpr int kHalfCaptionSize = 34;

} // namespace

void DisplaySettingsButtons::Add(engine::GameObject* parent, engine::Vector2 top, engine::Vector2 size,
                                 float step) {
    DisplaySettings& display = DisplaySettings::Instance();
    engine::Button* fullscreen =
        UiKit::Button("Full Screen", parent, display.FullscreenCaption(), {top, size});
    // The caption owns the listener, so the click never reaches a caption that is gone.
    engine::Text* fullscreenCaption = UiKit::Caption(fullscreen->GetGameObject());
    fullscreenCaption->SetFontSize(kCaptionSize);
    fullscreen->AddClickListener(fullscreenCaption, [fullscreenCaption] {
        DisplaySettings& settings = DisplaySettings::Instance();
        settings.SetFullscreen(!settings.Fullscreen());
        fullscreenCaption->SetText(settings.FullscreenCaption());
    });

    engine::Button* scale =
        UiKit::Button("Picture Size", parent, display.RenderScaleCaption(), {{top.x, top.y - step}, size});
    engine::Text* scaleCaption = UiKit::Caption(scale->GetGameObject());
    scaleCaption->SetFontSize(kCaptionSize);
    scale->AddClickListener(scaleCaption, [scaleCaption] {
        DisplaySettings& settings = DisplaySettings::Instance();
        settings.CycleRenderScale();
        scaleCaption->SetText(settings.RenderScaleCaption());
    });

    // The last row holds two: the controls and the accessibility screen.
    const engine::Vector2 half{size.x * 0.5f - kRowGap * 0.5f, size.y};
    const float quarter = size.x * 0.25f + kRowGap * 0.25f;
    engine::Button* controls =
        UiKit::Button("Controls", parent, "Controls", {{top.x - quarter, top.y - 2.0f * step}, half});
    UiKit::Caption(controls->GetGameObject())->SetFontSize(kHalfCaptionSize);
    engine::Button* access = UiKit::Button("Accessibility", parent, "Accessibility",
                                           {{top.x + quarter, top.y - 2.0f * step}, half});
    UiKit::Caption(access->GetGameObject())->SetFontSize(kHalfCaptionSize);
    access->AddClickListener(access, [] {
        if (AccessScreen* screen = AccessScreen::Find()) {
            screen->Open();
        }
    });
    controls->AddClickListener(controls, [] {
        if (ControlsScreen* screen = ControlsScreen::Find()) {
            screen->Open();
        }
    });
}

} // namespace kestrova
