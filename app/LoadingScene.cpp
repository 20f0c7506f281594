/** @file LoadingScene.cpp */
#include "app/LoadingScene.h"

#include "app/UiKit.h"
#include "flow/LoadingScreen.h"
#include "ui/Theme.h"

namespace kestrova {

void BuildLoadingScene() {
    engine::GameObject* canvas = UiKit::Canvas("Loading Screen", kLoadingScreenSortingOrder);
    auto* screen = canvas->AddComponent<LoadingScreen>();

    // A restart in place takes the container away and leaves the scene it came from on screen.
    engine::GameObject* container = UiKit::Fill("Loading Container", canvas);
    auto* cover = container->AddComponent<engine::Image>();
    cover->SetColor(Bus_UI::Theme::Colors().backdrop);
    UiKit::Label("Loading Title", container, "Kestrova", {{0.0f, 160.0f}, {900.0f, 140.0f}}, 96);
    engine::Text* loading =
        UiKit::Label("Loading Text", container, screen->baseText, {{0.0f, -80.0f}, {600.0f, 90.0f}}, 64);
    // Left-aligned from a fixed start, so the word stays put while its dots come and go.
    loading->SetAlignment(engine::TextAnchor::MiddleLeft);
    loading->GetRectTransform()->SetAnchoredPosition({120.0f, -80.0f});
    engine::Text* tap = UiKit::Label("Tap Text", container, "Tap anywhere to continue",
                                     {{0.0f, -80.0f}, {1200.0f, 90.0f}}, 56);

    // Last, so it lies over everything else of the screen; see-through, the words show under it.
    engine::GameObject* catcher = UiKit::Fill("Loading Screen Button", container);
    catcher->AddComponent<engine::Image>()->SetColor(engine::Color::Clear);
    auto* button = catcher->AddComponent<engine::Button>();

    screen->container = container;
    screen->loadingText = loading;
    screen->tabAnywhereText = tap;
    screen->theLoadingScreenButton = button;
}

} // namespace kestrova
