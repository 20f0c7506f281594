/** @file BoundButtonsTest.cpp The driving screen's buttons on keys: a bound key clicks the button a tap
 * would reach, one button per press, and nothing under a pop-up. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BoundButtons.h"
#include "app/ControlBindings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/platform/PlatformTestKit.h"

namespace {

using engine::Button;
using engine::GameObject;
using kestrova::ControlActions;

// "Open Doors" and "Close Doors" in one place, only one of them shown at a time, as the driving screen has
// them; "View" beside them.
class BoundKeys : public kestrova::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        kestrova::InstallControlBindings(GetEngine().Bindings(), nullptr);
        root = GameObject::Create("Canvas");
        root->AddComponent<engine::Canvas>()->SetScaleMode(engine::Canvas::ScaleMode::ConstantPixelSize);
        open = MakeButton("Open Doors", 100);
        close = MakeButton("Close Doors", 100);
        close->GetGameObject().SetActive(false);
        view = MakeButton("View", 300);
        // Opening shows the close button, as the passengers panel does.
        open->AddClickListener([this] {
            open->GetGameObject().SetActive(false);
            close->GetGameObject().SetActive(true);
        });
        close->AddClickListener([this] {
            close->GetGameObject().SetActive(false);
            open->GetGameObject().SetActive(true);
        });
        auto* bound = root->AddComponent<kestrova::BoundButtons>();
        bound->Bind(ControlActions::kDoors, open);
        bound->Bind(ControlActions::kDoors, close);
        bound->Bind(ControlActions::kCamera, view);
    }
    Button* MakeButton(const std::string& name, float x) {
        GameObject* object = GameObject::Create(name, &root->GetTransform());
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetPivot({0, 0});
        rect->SetAnchoredPosition({x, 100});
        rect->SetSizeDelta({150, 80});
        object->AddComponent<engine::Image>();
        auto* button = object->AddComponent<Button>();
        button->AddClickListener([this, name] { clicks.push_back(name); });
        return button;
    }
    void Tap(SDL_Scancode key) {
        PushKey(true, key);
        Frame();
        Frame();
        PushKey(false, key);
        Frame();
    }

    GameObject* root = nullptr;
    Button* open = nullptr;
    Button* close = nullptr;
    Button* view = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(BoundKeys, AKeyClicksTheShownButtonOfItsActionOncePerPress) {
    Tap(SDL_SCANCODE_E);
    EXPECT_EQ(clicks, std::vector<std::string>{"Open Doors"})
        << "the close button it showed is not clicked too";
    Tap(SDL_SCANCODE_E);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Open Doors", "Close Doors"}));
    Tap(SDL_SCANCODE_C);
    EXPECT_EQ(clicks.back(), "View");

    view->SetInteractable(false);
    Tap(SDL_SCANCODE_C);
    EXPECT_EQ(clicks.size(), 3u) << "a button that cannot be clicked is not";
    view->SetInteractable(true);

    // A pop-up's shade over everything: what it covers takes no key.
    GameObject* shade = GameObject::Create("Shade", &root->GetTransform());
    auto* rect = shade->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    shade->AddComponent<engine::Image>();
    Tap(SDL_SCANCODE_C);
    Tap(SDL_SCANCODE_E);
    EXPECT_EQ(clicks.size(), 3u);
}

} // namespace
