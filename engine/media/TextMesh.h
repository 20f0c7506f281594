/** @file TextMesh.h Text placed in the 3D world (a licence plate, a sign); nothing is drawn yet. */
#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/media/TextAnchor.h"
#include "engine/scene/Component.h"

namespace engine {

// The text lies in the object's local X-Y plane, read from the -Z side, with its anchor point at the
// object's position. The character size scales the glyphs of the font in world units; it is a 3D object's
// licence plate, not interface text, so no canvas scaling applies.
class TextMesh : public Component {
public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    float CharacterSize() const { return characterSize_; }
    void SetCharacterSize(float size) { characterSize_ = size > 0.0f ? size : 0.0f; }
    // 0 means the font's own size.
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size > 0 ? size : 0; }
    TextAnchor Anchor() const { return anchor_; }
    void SetAnchor(TextAnchor anchor) { anchor_ = anchor; }

private:
    std::string text_;
    Color color_ = Color::White;
    float characterSize_ = 1.0f;
    int fontSize_ = 0;
    TextAnchor anchor_ = TextAnchor::UpperLeft;
};

} // namespace engine
