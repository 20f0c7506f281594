/** @file UiRenderer.h Draws the interface: every root canvas of the loaded scenes, over the picture. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/GlProgram.h"
#include "engine/render/RenderStats.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Button;
class Canvas;
class GpuTextures;
class Image;
class RawImage;
class Text;
class UiGraphic;

// A reader of the canvas tree: it draws what the scene holds and changes none of it. Canvases draw in
// increasing sorting order and each tree depth first (a child over its parent, a later sibling over an
// earlier one), the order UiHitTest hits in, so what shows on top is what a tap reaches. Each element goes
// through its ScreenFrame, so offsets, turns and scales of running tweens show.
//
// Buttons show their state on their own Image, from Input and the same hit rules: hovered (the mouse over it,
// not held), pressed (a pointer went down on it and is still held over it), disabled (not interactable:
// greyed) and focused (as hovered, with an outline), which the menu navigation sets. A focused button that
// is pressed or disabled keeps that state's tint and still gets the outline. A raised button (Image::Depth)
// stands on a lip darker than its face; pressed, its face and everything on it sink onto the lip.
//
// Rounded corners (Image::CornerRadius) cost no extra draw call: the corners are squares of a quarter disc
// kept in the font's atlas, drawn by the text shader beside the plain rectangles, seven quads in all. So do
// shapes (Image::Shape, the generated icons): distance fields placed in the same atlas on first use.
//
// Costs: one vertex buffer filled per frame and one draw call per change of texture (plain rectangles and
// text share the font's atlas), so a menu is a handful of draw calls. Buffers are kept, so a steady frame
// allocates nothing. Needs a current OpenGL 3.3 core context from Initialize on, and for the destructor.
class UiRenderer {
public:
    // `sharedTextures` is borrowed (the scene pass's copies, so an image shown in both is uploaded once);
    // without it the renderer keeps its own.
    explicit UiRenderer(GpuTextures* sharedTextures = nullptr);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Loads DejaVuSans.ttf from the folder and builds the shader. False, with the reason logged once, when
    // the font is missing or damaged or the shader does not build; Render then draws nothing.
    [[nodiscard]] bool Initialize(const std::string& fontFolder);
    bool Ready() const { return ready_; }

    // Called once per rendered frame after the scene, over whatever is on screen. The interface is laid out
    // on Screen::Size() (the pixels pointers are reported in) and stretched over the framebuffer. Leaves
    // depth testing off and blending on.
    void Render(int framebufferWidth, int framebufferHeight);

    // The button the keyboard or controller navigation is on, or null. Only compared, never followed, so a
    // button destroyed meanwhile does no harm.
    void SetFocusedButton(const Button* button) { focused_ = button; }

    // Every text at `scale` times its font size (1 to 2), brought back toward its own size wherever the larger
    // text would not fit its box; with `highContrast`, text in plain white or black, whichever its colour is
    // nearer, the light ones over a dark shadow, so they read on any picture.
    void SetTextStyle(float scale, bool highContrast);

    const RenderStats& Stats() const { return stats_; }
    FontAtlas& Font() { return font_; }

    // Where a Text's glyphs land on a screen of this size: the box around their outlines, in screen pixels
    // from the bottom left, for the text as Render draws it. Empty for a text without visible characters.
    Rect TextScreenBounds(const Text& text, const Vector2& screenSize);

    // The tint a button's Image is drawn with in each state.
    enum class ButtonState { Normal, Hovered, Pressed, Disabled, Focused };
    static Color Tint(const Color& color, ButtonState state);

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    struct Batch {
        std::uint32_t texture = 0;
        bool distanceField = false;
        int first = 0;
        int count = 0;
    };
    struct Item {
        UiGraphic* graphic = nullptr;
        RectTransform::Frame frame;
    };
    struct Probe {
        Vector2 point;
        UiGraphic* hit = nullptr;
    };

    void Collect(const Vector2& screenSize);
    void Visit(const GameObject& object, const RectTransform::Frame& frame);
    void FindButtonStates();
    ButtonState StateOf(const Button& button) const;

    void UseTexture(std::uint32_t texture, bool distanceField);
    void EmitQuad(const Matrix4x4& toScreen, const Rect& local, const Rect& uv, const Color& color);
    // `sink`: screen pixels the image is drawn lower by (its button is pressed), from SinkOf.
    void EmitImage(const Image& image, const RectTransform::Frame& frame, float sink);
    // A rounded or raised plain rectangle: its focus outline, its lip and its face.
    void EmitShaped(const Image& image, const RectTransform::Frame& frame, const Color& color, float sink,
                    bool focused);
    void EmitRawImage(const RawImage& image, const RectTransform::Frame& frame);
    void EmitText(const Text& text, const RectTransform::Frame& frame);
    // Lays the text out in its box at the text scale, smaller where that would overflow the box.
    void LayText(const Text& text, const Rect& box);
    void EmitFill(const Image& image, const RectTransform::Frame& frame, const Rect& uv, const Color& color);
    void EmitOutline(const RectTransform::Frame& frame, const Color& color);
    // A rectangle of `color` with corners of `radius` (local units), in the atlas's batch.
    void EmitRounded(const Matrix4x4& toScreen, const Rect& local, float radius, const Color& color);
    // How far, in screen pixels, the item's pressed raised button (`owner`, the nearest active button at or
    // above it) moves it down; 0 when it does not.
    float SinkOf(const Item& item, const Button* owner) const;
    bool OffScreen(const Matrix4x4& toScreen, const Rect& local) const;
    void Flush(int framebufferWidth, int framebufferHeight);

    std::unique_ptr<GpuTextures> ownTextures_;
    GpuTextures* textures_ = nullptr;
    FontAtlas font_;
    TextLayout layout_;
    GlProgram program_;
    std::uint32_t vertexArray_ = 0;
    std::uint32_t vertexBuffer_ = 0;
    std::uint32_t sampler_ = 0;
    std::size_t bufferBytes_ = 0;
    bool ready_ = false;

    Vector2 screenSize_;
    std::vector<Canvas*> canvases_;
    std::vector<UiGraphic*> scratchGraphics_;
    std::vector<Item> items_;
    std::vector<Probe> probes_;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    // The probe each state reads: -1 when there is none.
    int hoverProbe_ = -1;
    std::vector<const Button*> pressed_;
    const Button* hovered_ = nullptr;
    const Button* focused_ = nullptr;
    float textScale_ = 1.0f;
    bool highContrast_ = false;
    RenderStats stats_;
};

} // namespace engine
