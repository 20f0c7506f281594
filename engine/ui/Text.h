/** @file Text.h A line or block of interface text: its string, colour, size and alignment. */
#pragma once

#include <string>

#include "engine/media/TextAnchor.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

// Laid out inside its rectangle, aligned to the given corner, edge or centre.
class Text : public UiGraphic {
public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // In canvas units; sizes below 1 are taken as 1.
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size > 1 ? size : 1; }
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }

private:
    std::string text_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
};

} // namespace engine
