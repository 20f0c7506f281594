/** @file TouchLayout.cpp */
#include "app/TouchLayout.h"

#include <algorithm>

#include "app/UiKit.h"
#include "engine/scene/HandleVisitor.h"
#include "engine/ui/Screen.h"
#include "ui/Theme.h"

namespace kestrova {

// Keeps each control's full-size position beside a handle to it, and works out later positions and
// scales from that. Add forgets the last laid-out size, so the next OnFrame places the new control
// too.
void TouchLayout::Add(engine::RectTransform& control) {
    entries_.push_back({engine::Handle<engine::RectTransform>(&control), control.AnchoredPosition()});
    laidOutFor_ = {-1.0f, -1.0f};
}

float TouchLayout::FactorFor(float screenHeight) {
    // The canvas keeps its height: pixels per canvas unit.
    const float perUnit = screenHeight / kReferenceResolution.y;
    // Zero would be divided by below; written this way, NaN gets full size too.
    if (!(perUnit > 0.0f)) {
        return 1.0f;
    }
    // With 57 pixels at 360 tall, 720 gives 85 / 114, about 0.75; 1080 gives about 0.5, held at
    // 0.7.
    return std::clamp(kDesktopPixels / (Bus_UI::Theme::kTouchTarget * perUnit), kSmallestFactor, 1.0f);
}

void TouchLayout::VisitHandles(engine::HandleVisitor& visit) {
    engine::Behaviour::VisitHandles(visit);
    for (Entry& entry : entries_) {
        visit(entry.rect);
    }
}

void TouchLayout::OnFrame() {
    const engine::Vector2 screen = engine::Screen::Size();
    if (screen == laidOutFor_) {
        return;
    }
    laidOutFor_ = screen;
    const float factor = FactorFor(screen.y);
    for (Entry& entry : entries_) {
        if (engine::RectTransform* rect = entry.rect.Get()) {
            // From the stored place, not the current one, or the factors would multiply up with
            // each resize.
            rect->SetAnchoredPosition(entry.at * factor);
            rect->GetTransform().SetLocalScale({factor, factor, 1.0f});
        }
    }
}

} // namespace kestrova
