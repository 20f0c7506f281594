/** @file ScreenTextFit.h What a player would call a cut or crowded word on the screens shown now: measured as
 * the interface draws the words, at a text size, without a window. */
#pragma once

#ifdef KESTROVA_HAS_WINDOW

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/FontAtlas.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app_testing {

// Every shown text of the loaded scenes laid out as the renderer lays it at `scale` on a screen of `size`:
// one line for each word that reaches off the screen, out of the box or button it is drawn on (its nearest
// shown picture above it; sideways only, since a caption may rise over a box's rounded edge), or into another
// word drawn on the same box. Empty when all is well.
inline std::vector<std::string> CrowdedWords(engine::FontAtlas& font, const engine::Vector2& size,
                                             float scale) {
    struct Placed {
        std::string name;
        engine::Rect ink;
        const engine::GameObject* backing = nullptr;
    };
    auto screenRect = [](const engine::RectTransform::Frame& frame, const engine::Rect& local) {
        engine::Vector2 low{1e9f, 1e9f};
        engine::Vector2 high{-1e9f, -1e9f};
        for (const engine::Vector2 corner :
             {local.Min(), local.Max(), engine::Vector2{local.x, local.Max().y},
              engine::Vector2{local.Max().x, local.y}}) {
            const engine::Vector3 at = frame.toScreen.MultiplyPoint3x4({corner.x, corner.y, 0.0f});
            low = {std::min(low.x, at.x), std::min(low.y, at.y)};
            high = {std::max(high.x, at.x), std::max(high.y, at.y)};
        }
        return engine::Rect::FromMinMax(low, high);
    };
    std::vector<engine::Text*> texts;
    engine::World::Current().FindObjectsOfType(texts);
    std::vector<Placed> placed;
    std::vector<std::string> problems;
    engine::TextLayout layout;
    // Half a pixel of smoothing either side of an outline is not a cut.
    constexpr float kSlack = 1.0f;
    // Two words read as two where a pixel lies between their outlines.
    constexpr float kWordGap = 1.0f;
    for (const engine::Text* text : texts) {
        if (text->GetText().empty() || text->GetColor().a <= 0.0f) {
            continue;
        }
        const engine::GameObject& object = text->GetGameObject();
        const auto frame = engine::RectTransform::ScreenFrameOf(object, size);
        layout.LayScaled(font, text->GetText(), static_cast<float>(text->FontSize()), scale, frame.rect,
                         text->Alignment());
        if (!(layout.InkBounds().width > 0.0f)) {
            continue;
        }
        Placed word{object.Name() + " \"" + text->GetText() + "\"", screenRect(frame, layout.InkBounds()),
                    nullptr};
        if (word.ink.x < -kSlack || word.ink.y < -kSlack || word.ink.x + word.ink.width > size.x + kSlack ||
            word.ink.y + word.ink.height > size.y + kSlack) {
            problems.push_back(word.name + " reaches off the screen");
        }
        // The box a word is drawn on: the nearest picture above it, or else a picture laid under it beside it
        // (a panel's window is often its words' sibling), the first of those that holds the word's middle.
        auto boxOf = [&](const engine::GameObject& above) -> std::optional<engine::Rect> {
            const auto* image = above.GetComponent<engine::Image>();
            if (image == nullptr || !image->Enabled() || image->GetColor().a <= 0.0f ||
                !above.ActiveInHierarchy()) {
                return std::nullopt;
            }
            const auto aboveFrame = engine::RectTransform::ScreenFrameOf(above, size);
            const engine::Rect box = screenRect(aboveFrame, aboveFrame.rect);
            // A shade over the whole screen is no box.
            if (box.width >= size.x - 1.0f && box.height >= size.y - 1.0f) {
                return std::nullopt;
            }
            return box;
        };
        std::optional<engine::Rect> box;
        for (const engine::Transform* at = object.GetTransform().Parent(); at != nullptr && !box;
             at = at->Parent()) {
            if ((box = boxOf(at->GetGameObject()))) {
                word.backing = &at->GetGameObject();
            }
        }
        if (!box && object.GetTransform().Parent() != nullptr) {
            for (const engine::Transform* sibling : object.GetTransform().Parent()->Children()) {
                if (&sibling->GetGameObject() == &object) {
                    break;
                }
                const std::optional<engine::Rect> under = boxOf(sibling->GetGameObject());
                if (under && under->Contains(word.ink.Center())) {
                    box = under;
                    word.backing = &sibling->GetGameObject();
                }
            }
        }
        if (box &&
            (word.ink.x < box->x - kSlack || word.ink.x + word.ink.width > box->x + box->width + kSlack)) {
            problems.push_back(word.name + " reaches out of " + word.backing->Name());
        }
        for (const Placed& other : placed) {
            if (other.backing != word.backing || word.backing == nullptr) {
                continue;
            }
            const engine::Rect& p = word.ink;
            const engine::Rect& q = other.ink;
            const bool apart = p.x + p.width + kWordGap <= q.x || q.x + q.width + kWordGap <= p.x ||
                               p.y + p.height + kWordGap <= q.y || q.y + q.height + kWordGap <= p.y;
            if (!apart) {
                problems.push_back(word.name + " runs into " + other.name);
            }
        }
        placed.push_back(std::move(word));
    }
    return problems;
}

} // namespace app_testing

#endif
