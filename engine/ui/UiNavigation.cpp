/** @file UiNavigation.cpp */
#include "engine/ui/UiNavigation.h"

#include <cmath>
#include <limits>

#include "engine/runtime/Input.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleVisitor.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiPointerInput.h"

namespace engine {

namespace {

// Up is positive y, as screen points count from the bottom left.
Vector2 Unit(UiNavigation::Direction direction) {
    switch (direction) {
    case UiNavigation::Direction::Up:
        return {0.0f, 1.0f};
    case UiNavigation::Direction::Down:
        return {0.0f, -1.0f};
    case UiNavigation::Direction::Left:
        return {-1.0f, 0.0f};
    case UiNavigation::Direction::Right:
        return {1.0f, 0.0f};
    }
    return {0.0f, 0.0f};
}

} // namespace

// The held direction and its timers are left at their defaults too, so a copy does not go on
// repeating a direction held on the original.
UiNavigation::UiNavigation(const UiNavigation& other)
    : Behaviour(other), confirm_(other.confirm_), suspended_(other.suspended_) {
    for (int i = 0; i < 4; ++i) {
        actions_[i] = other.actions_[i];
    }
}

void UiNavigation::SetActions(std::string up, std::string down, std::string left, std::string right,
                              std::string confirm) {
    actions_[0] = std::move(up);
    actions_[1] = std::move(down);
    actions_[2] = std::move(left);
    actions_[3] = std::move(right);
    confirm_ = std::move(confirm);
}

// Checked at each call: a button that is destroyed or stops being clickable reads as no focus at
// once, even before OnFrame drops the handle.
Button* UiNavigation::Focused() const {
    Button* button = focused_.Get();
    return button != nullptr && button->IsClickable() ? button : nullptr;
}

bool UiNavigation::Reachable(Button& button) const {
    if (!button.IsClickable()) {
        return false;
    }
    // Only the middle is tested, so a button whose centre is covered by another tap-catching
    // element is out of reach even if its edges show.
    const Vector2 centre = UiPointerInput::ScreenCentreOf(button.GetGameObject());
    return UiHitTest::Find(Screen::Size(), centre).button == &button;
}

void UiNavigation::CollectCandidates() {
    // Both lists hold plain pointers that are good only for the current move, so they are filled
    // afresh each time and must not be read later.
    buttons_.clear();
    candidates_.clear();
    World::Current().FindObjectsOfType<Button>(buttons_);
    for (Button* button : buttons_) {
        if (Reachable(*button)) {
            candidates_.push_back(button);
        }
    }
}

Button* UiNavigation::Move(Direction direction) {
    CollectCandidates();
    Button* from = Focused();
    // A focused button that has since been covered, by a pop-up for example, is no starting point;
    // the move then begins again from the middle of the screen.
    if (from != nullptr && !Reachable(*from)) {
        from = nullptr;
    }
    const Vector2 screenCentre = Screen::Size() * 0.5f;
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    if (from == nullptr) {
        // The first press: the button nearest the middle of the screen, whatever the direction.
        for (Button* button : candidates_) {
            // Squared distances order the buttons as true distances would, without a square root.
            const float score =
                (UiPointerInput::ScreenCentreOf(button->GetGameObject()) - screenCentre).SqrMagnitude();
            if (score < bestScore) {
                best = button;
                bestScore = score;
            }
        }
    } else {
        const Vector2 origin = UiPointerInput::ScreenCentreOf(from->GetGameObject());
        const Vector2 unit = Unit(direction);
        for (Button* button : candidates_) {
            if (button == from) {
                continue;
            }
            const Vector2 offset = UiPointerInput::ScreenCentreOf(button->GetGameObject()) - origin;
            // Along is the distance in the pressed direction, across the distance to its side.
            // Pressing Right with a button at offset (100, 30) gives 100 and 30, so a score of
            // 160; one straight ahead at 150 scores 150 and wins, though it is farther away.
            const float along = offset.x * unit.x + offset.y * unit.y;
            const float across = std::fabs(offset.x * unit.y - offset.y * unit.x);
            // Within 45 degrees of the direction; off to the side counts double, so a button straight ahead
            // wins over a nearer one at an angle.
            if (along <= 0.5f || across > along) {
                // The half pixel also rules out a button whose centre lies on the focused one's.
                continue;
            }
            const float score = along + 2.0f * across;
            if (score < bestScore) {
                best = button;
                bestScore = score;
            }
        }
    }
    // With no button found the handle is untouched, so the earlier focus is returned if it is
    // still clickable.
    if (best != nullptr) {
        focused_ = Handle<Button>(best);
    }
    return Focused();
}

bool UiNavigation::Confirm() {
    Button* button = Focused();
    return button != nullptr && button->Click();
}

void UiNavigation::OnFrame() {
    // Dropping the handle, not just hiding it, keeps the focus from coming back by itself when the
    // button becomes clickable again.
    if (focused_.Get() != nullptr && Focused() == nullptr) {
        ClearFocus();
    }
    if (suspended_ && suspended_()) {
        ClearFocus();
        // Forgets the held direction too, so one kept down through the suspension does not repeat
        // afterwards; it has to be pressed anew.
        heldDirection_ = -1;
        return;
    }
    if (Input::AnyPointerPressed()) {
        ClearFocus();
    }
    int pressed = -1;
    // Stops at the first action found, so two directions pressed in one frame make a single move,
    // with up before down, left and right.
    for (int i = 0; i < 4 && pressed < 0; ++i) {
        if (Input::ActionPressed(actions_[i])) {
            pressed = i;
        }
    }
    if (pressed >= 0) {
        heldDirection_ = pressed;
        heldSeconds_ = 0.0f;
        nextRepeat_ = kRepeatDelay;
        // The cast relies on actions_ and Direction having the same order.
        Move(static_cast<Direction>(pressed));
    } else if (heldDirection_ >= 0) {
        if (!Input::ActionHeld(actions_[heldDirection_])) {
            heldDirection_ = -1;
        } else {
            heldSeconds_ += Time::UnscaledDelta();
            if (heldSeconds_ >= nextRepeat_) {
                // Counted on from the last due time, not from the time held, so late frames do not
                // add up: repeats fall due at 0.45, 0.60, 0.75 s and so on, at most one a frame.
                nextRepeat_ += kRepeatInterval;
                Move(static_cast<Direction>(heldDirection_));
            }
        }
    }
    // Read after the moves, so a direction and Confirm in the same frame click the newly focused
    // button.
    if (Input::ActionPressed(confirm_)) {
        Confirm();
    }
}

void UiNavigation::OnDeactivated() {
    ClearFocus();
    heldDirection_ = -1;
}

void UiNavigation::VisitHandles(HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(focused_);
}

} // namespace engine
