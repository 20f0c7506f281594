/** @file AccessScreen.cpp */
#include "app/AccessScreen.h"

#include <functional>
#include <string>
#include <vector>

#include "app/AccessSettings.h"
#include "app/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleVisitor.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kestrova {

namespace {

// Builds a panel of four setting buttons and a Done button that stays hidden until Open is called.
// Each setting button carries two callbacks, one that changes the shared AccessSettings instance
// and one that reads the caption back from it, so the screen keeps no copy of a setting. Open
// finds the buttons again by object name, so the names given in Build must be the ones Open
// compares. Showing and hiding touch only the container; the component itself sits on the canvas
// above it.
const engine::Color kShade{0.0f, 0.0f, 0.0f, 0.7f};
const engine::Color kWindow{0.12f, 0.16f, 0.22f, 0.98f};
const engine::Color kNote{0.85f, 0.88f, 0.92f, 1.0f};
constexpr float kRowStep = 130.0f;
constexpr float kFirstRow = 250.0f;

// A button whose caption says the setting's present value after every click.
void Toggle(engine::GameObject* window, const char* name, float y, const std::function<void()>& change,
            const std::function<std::string()>& caption) {
    engine::Button* button = UiKit::Button(name, window, caption(), {{0.0f, y}, {900.0f, 104.0f}});
    engine::Text* words = UiKit::Caption(button->GetGameObject());
    words->SetFontSize(44);
    // The listener outlives this call, while change and caption refer to temporaries made in
    // Build, so both are copied into it. The change has to run before the caption is asked for, or
    // the button would show the value from before the click.
    button->AddClickListener(words, [words, change, caption] {
        change();
        words->SetText(caption());
    });
}

} // namespace

AccessScreen* AccessScreen::Build() {
    engine::GameObject* canvas = UiKit::Canvas("Access Canvas", 40);
    auto* screen = canvas->AddComponent<AccessScreen>();
    engine::GameObject* container = UiKit::Fill("Access Screen", canvas);
    screen->container = container;
    container->AddComponent<engine::Image>()->SetColor(kShade);
    engine::GameObject* window =
        &UiKit::Picture("Access Window", container, kWindow, {{0.0f, 0.0f}, {1200.0f, 1000.0f}})
             ->GetGameObject();
    UiKit::Label("Access Title", window, "Accessibility", {{0.0f, 410.0f}, {900.0f, 90.0f}}, 56);
    // The rows land at y = 250, 120, -10 and -140. With buttons 104 high, a step of 130 leaves a
    // gap of 26 between them.
    float y = kFirstRow;
    Toggle(
        window, kPalette, y,
        [] { AccessSettings::Instance().SetSafePalette(!AccessSettings::Instance().SafePalette()); },
        [] { return AccessSettings::Instance().PaletteCaption(); });
    y -= kRowStep;
    Toggle(
        window, kTextSize, y, [] { AccessSettings::Instance().CycleTextScale(); },
        [] { return AccessSettings::Instance().TextScaleCaption(); });
    y -= kRowStep;
    Toggle(
        window, kContrast, y,
        [] { AccessSettings::Instance().SetHighContrast(!AccessSettings::Instance().HighContrast()); },
        [] { return AccessSettings::Instance().ContrastCaption(); });
    y -= kRowStep;
    Toggle(
        window, kOneThumb, y,
        [] { AccessSettings::Instance().SetOneThumb(!AccessSettings::Instance().OneThumb()); },
        [] { return AccessSettings::Instance().OneThumbCaption(); });
    UiKit::Label(
        "Access Note", window,
        "One-thumb driving keeps to the speed limit and brakes for lights and traffic; you steer and "
        "dock. Your own brake or gas always wins.",
        {{0.0f, -270.0f}, {1050.0f, 110.0f}}, 30)
        ->SetColor(kNote);
    engine::Button* done = UiKit::Button(kDone, window, "Done", {{0.0f, -410.0f}, {320.0f, 90.0f}});
    done->AddClickListener(screen, [screen] { screen->Close(); });
    // Hidden once its children are in place. The component is on the canvas, not on this object,
    // so hiding the container does not deactivate the component's own object.
    container->SetActive(false);
    return screen;
}

AccessScreen* AccessScreen::Find() {
    return engine::World::Current().FindObjectOfType<AccessScreen>();
}

// A handle added to the class needs its own visit here, after the base class has passed on its
// handles.
void AccessScreen::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(container);
}

void AccessScreen::Open() {
    if (engine::GameObject* shown = container.Get()) {
        // The captions say what is chosen now, whichever screen changed it last.
        std::vector<engine::Button*> buttons;
        // This search normally runs while the container is still inactive, because the captions
        // are put right before the panel is shown.
        shown->GetComponentsInChildren(buttons, true);
        const AccessSettings& settings = AccessSettings::Instance();
        for (engine::Button* button : buttons) {
            const std::string& name = button->GetGameObject().Name();
            engine::Text* words = UiKit::Caption(button->GetGameObject());
            if (words == nullptr) {
                continue;
            }
            // Name() is a std::string, so these comparisons are by text and not by pointer. The
            // Done button matches none of the names and keeps its caption.
            if (name == kPalette) {
                words->SetText(settings.PaletteCaption());
            } else if (name == kTextSize) {
                words->SetText(settings.TextScaleCaption());
            } else if (name == kContrast) {
                words->SetText(settings.ContrastCaption());
            } else if (name == kOneThumb) {
                words->SetText(settings.OneThumbCaption());
            }
        }
        shown->SetActive(true);
    }
}

void AccessScreen::Close() {
    if (engine::GameObject* shown = container.Get()) {
        shown->SetActive(false);
    }
}

// Reads the container's own active flag, the one Open and Close set. A container that no longer
// exists counts as closed.
bool AccessScreen::IsOpen() const {
    const engine::GameObject* shown = container.Get();
    return shown != nullptr && shown->ActiveSelf();
}

} // namespace kestrova
