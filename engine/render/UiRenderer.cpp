/** @file UiRenderer.cpp
 *
 * [1] Setting up: the font, the shader, the buffers.
 * [2] Walking the canvases in drawing order, and the hit probes for the buttons' states.
 * [3] Geometry: rectangles, sprites, fills, raw images, texts, outlines.
 * [4] Drawing the batches.
 */
#include "engine/render/UiRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/math/Mathf.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/render/DistanceEdge.h"
#include "engine/render/GpuTextures.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

namespace {

// Draws the interface as one list of coloured triangles in screen units, split into batches by
// texture. Render keeps a fixed order: Collect lists the visible graphics and what lies under each
// pointer, FindButtonStates turns that into pressed and hovered buttons, the Emit methods append
// vertices, and Flush uploads and draws them. A batch owns the vertices from its start to the
// start of the next, so UseTexture has to come before the vertices it is meant for. Solid areas,
// rounded corners, shapes and text share the font's texture and so can share a batch. Nothing is
// drawn until Initialize has succeeded.
constexpr const char* kVertexShader = R"(#version 330 core
in vec2 position;
in vec2 uv;
in vec4 color;
uniform vec2 screenSize;
out vec2 fragmentUv;
out vec4 fragmentColor;
void main() {
    fragmentUv = uv;
    fragmentColor = color;
    gl_Position = vec4(position / screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Distance fields (text, corners, shapes) or plain textures, chosen per batch.
constexpr const char* kFragmentShader = "#version 330 core\n" KESTROVA_DISTANCE_EDGE_GLSL R"(
in vec2 fragmentUv;
in vec4 fragmentColor;
uniform sampler2D image;
uniform int distanceField;
out vec4 outColor;
void main() {
    if (distanceField != 0) {
        float d = texture(image, fragmentUv).r;
        float w = DistanceEdgeWidth(image, fragmentUv, d);
        outColor = vec4(fragmentColor.rgb, fragmentColor.a * smoothstep(0.5 - w, 0.5 + w, d));
    } else {
        outColor = texture(image, fragmentUv) * fragmentColor;
    }
}
)";

// Clamps first, because a larger value would wrap in the byte: 1.2 would give 306, stored as 50.
std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(value) * 255.0f));
}

// Maps a point at z = 0 and leaves out the perspective row, so the matrix is taken as affine.
// Column 3 is the shift, which is why the code below lowers an element by changing toScreen(1, 3).
Vector2 Apply(const Matrix4x4& m, float x, float y) {
    return {m(0, 0) * x + m(0, 1) * y + m(0, 3), m(1, 0) * x + m(1, 1) * y + m(1, 3)};
}

// Climbs from the graphic itself to the nearest active Button, so a label or icon inside a button
// counts as that button. An inactive one is passed over and the climb goes on. Null, as from a
// probe that hit nothing, gives null.
const Button* OwningButton(const UiGraphic* graphic) {
    if (graphic == nullptr) {
        return nullptr;
    }
    for (const Transform* at = &graphic->GetTransform(); at != nullptr; at = at->Parent()) {
        if (const Button* button = at->GetGameObject().GetComponent<Button>();
            button != nullptr && button->IsActive()) {
            return button;
        }
    }
    return nullptr;
}

// The width is in the element's own units, so the outline grows with the canvas scale.
constexpr float kOutlineCanvasUnits = 5.0f;
const Color kOutlineColor{1.0f, 0.86f, 0.25f, 1.0f};

} // namespace

// --- [1] Setting up ----------------------------------------------------------------------------------------

UiRenderer::UiRenderer(GpuTextures* sharedTextures) : textures_(sharedTextures) {
    // textures_ is the pointer used everywhere else; ownTextures_ is filled only when no cache is
    // shared, and then decides its lifetime. A shared cache must outlive this renderer.
    if (textures_ == nullptr) {
        ownTextures_ = std::make_unique<GpuTextures>();
        textures_ = ownTextures_.get();
    }
}

// A zero name was never created, so this body makes no OpenGL call for a renderer that was not
// initialised. Otherwise the context that made the objects has to be current.
UiRenderer::~UiRenderer() {
    if (vertexBuffer_ != 0) {
        glDeleteBuffers(1, &vertexBuffer_);
    }
    if (vertexArray_ != 0) {
        glDeleteVertexArrays(1, &vertexArray_);
    }
    if (sampler_ != 0) {
        glDeleteSamplers(1, &sampler_);
    }
}

// May be called again: the font and program are loaded anew, while the vertex array, buffer and
// sampler are made once. ready_ stays false until the end, so after a failure Render draws
// nothing.
bool UiRenderer::Initialize(const std::string& fontFolder) {
    ready_ = false;
    std::string path = fontFolder;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    if (!font_.Load(path + "DejaVuSans.ttf")) {
        return false;
    }
    // The shader gives its inputs no locations, and the set-up below feeds position, uv and color
    // as 0, 1 and 2, so this list has to keep that order.
    if (!program_.Build("Interface", kVertexShader, kFragmentShader, {"position", "uv", "color"})) {
        return false;
    }
    if (vertexArray_ == 0) {
        glGenVertexArrays(1, &vertexArray_);
        glGenBuffers(1, &vertexBuffer_);
        glBindVertexArray(vertexArray_);
        // Has to be bound before the pointers are set, as each glVertexAttribPointer call records
        // the buffer bound at that moment. Flush later resizes this same buffer, so the recorded
        // set-up stays valid.
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, u)));
        glEnableVertexAttribArray(2);
        // The bytes are normalised, so 255 reaches the shader as 1.0. This reads four bytes from r
        // on, so g, b and a must follow it directly in Vertex.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, r)));
        glBindVertexArray(0);
        // Interface pictures must not repeat at their edges, and most have no mipmaps.
        glGenSamplers(1, &sampler_);
        glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // A typical menu's worth, so the first frames do not grow them step by step.
    vertices_.reserve(16384);
    batches_.reserve(64);
    items_.reserve(512);
    canvases_.reserve(16);
    scratchGraphics_.reserve(8);
    probes_.reserve(16);
    pressed_.reserve(8);
    ready_ = true;
    return true;
}

Color UiRenderer::Tint(const Color& color, ButtonState state) {
    switch (state) {
    case ButtonState::Normal:
        return color;
    case ButtonState::Hovered:
    case ButtonState::Focused:
        // Towards white, so a dark button lights up as much as a light one.
        return {color.r + (1.0f - color.r) * 0.3f, color.g + (1.0f - color.g) * 0.3f,
                color.b + (1.0f - color.b) * 0.3f, color.a};
    case ButtonState::Pressed:
        return {color.r * 0.65f, color.g * 0.65f, color.b * 0.65f, color.a};
    case ButtonState::Disabled: {
        // The weights add up to 1, so the grey runs from 0.15 for black to 0.85 for white; pure
        // red gives 0.3 * 0.7 + 0.15 = 0.36.
        const float grey = (0.3f * color.r + 0.59f * color.g + 0.11f * color.b) * 0.7f + 0.15f;
        return {grey, grey, grey, color.a};
    }
    }
    return color;
}

// --- [2] Walking the canvases ------------------------------------------------------------------------------

void UiRenderer::Visit(const GameObject& object, const RectTransform::Frame& frame) {
    // One buffer serves every level of the recursion. That works because this object's graphics
    // are finished before the first child is visited and clears it.
    scratchGraphics_.clear();
    object.GetComponents<UiGraphic>(scratchGraphics_);
    for (UiGraphic* graphic : scratchGraphics_) {
        if (!graphic->IsActive()) {
            continue;
        }
        // Parents come before their children and siblings in their own order. Drawing follows this
        // list without a depth test, so a later item covers an earlier one.
        items_.push_back({graphic, frame});
        // The same rule as UiHitTest: the last element containing the point is the one on top.
        if (graphic->RaycastTarget()) {
            for (Probe& probe : probes_) {
                if (frame.Contains(probe.point)) {
                    probe.hit = graphic;
                }
            }
        }
    }
    for (Transform* child : object.GetTransform().Children()) {
        const GameObject& childObject = child->GetGameObject();
        if (!childObject.ActiveInHierarchy()) {
            continue;
        }
        // An inactive nested canvas hides everything below it, though its object is active.
        if (const Canvas* nested = childObject.GetComponent<Canvas>();
            nested != nullptr && !nested->IsActive()) {
            continue;
        }
        const auto* rect = childObject.GetComponent<RectTransform>();
        // A child without a RectTransform hands its parent's frame on unchanged, so the elements
        // below it are laid out as if it were not there.
        Visit(childObject, rect != nullptr ? rect->FrameIn(frame) : frame);
    }
}

// Fills items_ in drawing order. The probes have to exist before the walk, because Visit fills in
// their hits as it goes. Without a current engine all the lists stay empty.
void UiRenderer::Collect(const Vector2& screenSize) {
    items_.clear();
    probes_.clear();
    hoverProbe_ = -1;
    if (Engine::HasCurrent()) {
        const InputState& input = Engine::Current().GetInput();
        for (const Pointer& pointer : input.Pointers()) {
            if (pointer.held) {
                // Each held pointer adds a pair: where it is now, then where it was pressed.
                // FindButtonStates reads them back by position, so the order and the held test
                // must match there.
                probes_.push_back({pointer.position, nullptr});
                probes_.push_back({pointer.pressPosition, nullptr});
            }
        }
        Vector2 mouse;
        const Pointer* held = input.FindPointer(0);
        // While pointer 0 is held its pair already covers it, and no hover probe is added.
        if (input.MousePosition(mouse) && (held == nullptr || !held->held)) {
            // Taken before the push, so it is the index the new probe will have.
            hoverProbe_ = static_cast<int>(probes_.size());
            probes_.push_back({mouse, nullptr});
        }
    }
    canvases_.clear();
    if (!Engine::HasCurrent()) {
        return;
    }
    // The canvases keep their own list, made again only when one changes: no walk of the scene per frame.
    const std::vector<Canvas*>& roots = Canvas::ActiveRootCanvases();
    canvases_.assign(roots.begin(), roots.end());
    // Equal orders keep the order found, the later on top, as the hit test takes them. An insertion sort:
    // stable without std::stable_sort's scratch buffer, and there are only a few canvases.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* moving = canvases_[i];
        std::size_t at = i;
        // The strict comparison is what keeps equal orders in place: with orders 0, 1, 0 the last
        // canvas moves past the 1 and stops behind the first 0.
        for (; at > 0 && canvases_[at - 1]->SortingOrder() > moving->SortingOrder(); --at) {
            canvases_[at] = canvases_[at - 1];
        }
        canvases_[at] = moving;
    }
    for (const Canvas* canvas : canvases_) {
        Visit(canvas->GetGameObject(), canvas->RootFrame(screenSize));
    }
}

// A button is pressed while a pointer that went down on it is still over it. Sliding off lets it
// up, sliding back presses it again, and a press begun elsewhere does not count.
void UiRenderer::FindButtonStates() {
    pressed_.clear();
    hovered_ = nullptr;
    std::size_t probe = 0;
    if (Engine::HasCurrent()) {
        for (const Pointer& pointer : Engine::Current().GetInput().Pointers()) {
            if (!pointer.held) {
                continue;
            }
            const Button* over = OwningButton(probes_[probe].hit);
            const Button* down = OwningButton(probes_[probe + 1].hit);
            if (over != nullptr && over == down) {
                pressed_.push_back(over);
            }
            // Two held pointers use probes 0, 1 and 2, 3. One that is not held made no probes, so
            // it must not advance the count.
            probe += 2;
        }
    }
    if (hoverProbe_ >= 0) {
        hovered_ = OwningButton(probes_[static_cast<std::size_t>(hoverProbe_)].hit);
    }
}

// The order of the tests is the priority. A button that cannot be used stays grey even under a
// finger, and a pressed one looks pressed even when it has the focus.
UiRenderer::ButtonState UiRenderer::StateOf(const Button& button) const {
    if (!button.Interactable()) {
        return ButtonState::Disabled;
    }
    if (std::find(pressed_.begin(), pressed_.end(), &button) != pressed_.end()) {
        return ButtonState::Pressed;
    }
    if (&button == focused_) {
        return ButtonState::Focused;
    }
    if (&button == hovered_) {
        return ButtonState::Hovered;
    }
    return ButtonState::Normal;
}

// --- [3] Geometry ------------------------------------------------------------------------------------------

void UiRenderer::UseTexture(std::uint32_t texture, bool distanceField) {
    // Opens a batch at the current end of the vertices unless the last one already has this
    // texture and mode. A batch's count is settled when the next opens, or at the end of Render:
    // one begun at 0 with 12 vertices closes at 12, where the next begins.
    const int next = static_cast<int>(vertices_.size());
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        if (last.texture == texture && last.distanceField == distanceField) {
            return;
        }
        last.count = next - last.first;
        // A batch that received no vertices, such as a text whose glyphs were all culled, is taken
        // over instead of being left empty.
        if (last.count == 0) {
            last = {texture, distanceField, next, 0};
            return;
        }
    }
    batches_.push_back({texture, distanceField, next, 0});
}

bool UiRenderer::OffScreen(const Matrix4x4& toScreen, const Rect& local) const {
    // All four corners are mapped because the element may be turned. The test uses the upright box
    // around them, so a turned element near a screen corner can be kept though none of it shows,
    // but a visible one is not dropped.
    const Vector2 corners[4] = {Apply(toScreen, local.x, local.y),
                                Apply(toScreen, local.x + local.width, local.y),
                                Apply(toScreen, local.x, local.y + local.height),
                                Apply(toScreen, local.x + local.width, local.y + local.height)};
    float minX = corners[0].x;
    float maxX = corners[0].x;
    float minY = corners[0].y;
    float maxY = corners[0].y;
    for (const Vector2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // Touching the edge from outside counts as off. The negated tests drop elements without width
    // or height, and extents that are NaN.
    return maxX <= 0.0f || maxY <= 0.0f || minX >= screenSize_.x || minY >= screenSize_.y ||
           !(maxX - minX > 0.0f) || !(maxY - minY > 0.0f);
}

// Adds two triangles that share the diagonal from p0 to p2, six vertices because there is no index
// buffer. A uv with a negative extent mirrors the picture, since the extent is simply added to its
// start.
void UiRenderer::EmitQuad(const Matrix4x4& toScreen, const Rect& local, const Rect& uv, const Color& color) {
    const std::uint8_t r = ToByte(color.r);
    const std::uint8_t g = ToByte(color.g);
    const std::uint8_t b = ToByte(color.b);
    const std::uint8_t a = ToByte(color.a);
    const Vector2 p0 = Apply(toScreen, local.x, local.y);
    const Vector2 p1 = Apply(toScreen, local.x + local.width, local.y);
    const Vector2 p2 = Apply(toScreen, local.x + local.width, local.y + local.height);
    const Vector2 p3 = Apply(toScreen, local.x, local.y + local.height);
    const Vertex v0{p0.x, p0.y, uv.x, uv.y, r, g, b, a};
    const Vertex v1{p1.x, p1.y, uv.x + uv.width, uv.y, r, g, b, a};
    const Vertex v2{p2.x, p2.y, uv.x + uv.width, uv.y + uv.height, r, g, b, a};
    const Vertex v3{p3.x, p3.y, uv.x, uv.y + uv.height, r, g, b, a};
    vertices_.push_back(v0);
    vertices_.push_back(v1);
    vertices_.push_back(v2);
    vertices_.push_back(v0);
    vertices_.push_back(v2);
    vertices_.push_back(v3);
}

namespace {

// Where a ray from `centre` (inside or on the unit square) at `angle` radians leaves the square.
Vector2 Leave(const Vector2& centre, float angle) {
    const float dx = std::cos(angle);
    const float dy = std::sin(angle);
    // The smallest distance to a side the ray is heading for. Directions almost parallel to an
    // axis skip that axis instead of dividing by nearly zero. From the middle at 0 degrees, t is
    // 0.5 and the ray leaves at (1, 0.5).
    float t = 1e9f;
    if (dx > 1e-6f) {
        t = std::min(t, (1.0f - centre.x) / dx);
    } else if (dx < -1e-6f) {
        t = std::min(t, -centre.x / dx);
    }
    if (dy > 1e-6f) {
        t = std::min(t, (1.0f - centre.y) / dy);
    } else if (dy < -1e-6f) {
        t = std::min(t, -centre.y / dy);
    }
    // Clamping removes the small rounding error that could put the point just outside the square.
    return {Mathf::Clamp01(centre.x + dx * t), Mathf::Clamp01(centre.y + dy * t)};
}

} // namespace

// Draws the filled share of an image with the texture the caller has already chosen. Position and
// uv are cut by the same fractions, so the picture is uncovered rather than squeezed. A straight
// fill is one quad, a radial one a fan of triangles.
void UiRenderer::EmitFill(const Image& image, const RectTransform::Frame& frame, const Rect& uv,
                          const Color& color) {
    const float amount = image.FillAmount();
    if (amount <= 0.0f) {
        return;
    }
    const Rect& rect = frame.rect;
    // The origin indexes the four-entry tables below, so it has to stay within 0..3.
    const int origin = std::clamp(image.FillOrigin(), 0, 3);
    auto part = [&](float x0, float y0, float x1, float y1) {
        EmitQuad(
            frame.toScreen,
            Rect(rect.x + rect.width * x0, rect.y + rect.height * y0, rect.width * (x1 - x0),
                 rect.height * (y1 - y0)),
            Rect(uv.x + uv.width * x0, uv.y + uv.height * y0, uv.width * (x1 - x0), uv.height * (y1 - y0)),
            color);
    };
    switch (image.FillMethod()) {
    case Image::Fill::Horizontal:
        // Origin 1 fills from the right, or from the top in a vertical fill: an amount of 0.25
        // covers 0.75 to 1. Other origins start at the left or the bottom.
        origin == 1 ? part(1.0f - amount, 0.0f, 1.0f, 1.0f) : part(0.0f, 0.0f, amount, 1.0f);
        return;
    case Image::Fill::Vertical:
        origin == 1 ? part(0.0f, 1.0f - amount, 1.0f, 1.0f) : part(0.0f, 0.0f, 1.0f, amount);
        return;
    default:
        break;
    }
    // Radial fills: a fan from the centre, through every corner the swept angle passes, in the unit square.
    constexpr float kPi = 3.14159265358979f;
    constexpr float kDegrees = kPi / 180.0f;
    Vector2 centre;
    float start = 0.0f;
    float total = 0.0f;
    const bool clockwise = image.FillClockwise();
    if (image.FillMethod() == Image::Fill::Radial90) {
        // The fan turns about a corner. inward points along the diagonal into the square, and the
        // sweep starts 45 degrees to one side: origin 0 clockwise starts at 90 degrees, up the
        // left side, and ends at 0, along the bottom.
        const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        const float inward[4] = {45.0f, -45.0f, -135.0f, 135.0f};
        centre = corners[origin];
        start = (inward[origin] + (clockwise ? 45.0f : -45.0f)) * kDegrees;
        total = 90.0f * kDegrees;
    } else if (image.FillMethod() == Image::Fill::Radial180) {
        // The fan turns about the middle of a side. From the bottom, clockwise, it starts at 90 +
        // 90 = 180 degrees, pointing left, and passes over the top to the right.
        const Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        const float inward[4] = {90.0f, 0.0f, -90.0f, 180.0f};
        centre = edges[origin];
        start = (inward[origin] + (clockwise ? 90.0f : -90.0f)) * kDegrees;
        total = 180.0f * kDegrees;
    } else {
        // Origins 0 to 3 start at the bottom, left, top and right.
        const float starts[4] = {-90.0f, 180.0f, 90.0f, 0.0f};
        centre = {0.5f, 0.5f};
        start = starts[origin] * kDegrees;
        total = 360.0f * kDegrees;
    }
    // Angles are measured in the unit square and stretched with the rectangle, so 45 degrees from
    // the centre points at the corner of a wide bar too.
    const float sweep = total * amount;
    const float direction = clockwise ? -1.0f : 1.0f;
    // The corners as angles past the start, in the direction of the sweep.
    float cornerAngles[4];
    int cornerCount = 0;
    for (const Vector2& corner : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
        const Vector2 d = corner - centre;
        // The corner the fan turns about has no direction from itself, so it is left out.
        if (std::fabs(d.x) < 1e-6f && std::fabs(d.y) < 1e-6f) {
            continue;
        }
        // Clockwise from the top (90 degrees), the corner at 45 is 45 past the start, and the one
        // at 135 comes out as -45, which the lines below turn into 315.
        float past = (std::atan2(d.y, d.x) - start) * direction;
        past = std::fmod(past, 2.0f * kPi);
        if (past < 0.0f) {
            past += 2.0f * kPi;
        }
        // A corner right at the start or the end is already a point of the fan, and adding it
        // would make a triangle without area.
        if (past > 1e-5f && past < sweep - 1e-5f) {
            cornerAngles[cornerCount++] = past;
        }
    }
    // At most four: an insertion sort by hand (g++ 12 at -O3 misreads std::sort's bounds on so small an
    // array).
    for (int i = 1; i < cornerCount; ++i) {
        for (int j = i; j > 0 && cornerAngles[j] < cornerAngles[j - 1]; --j) {
            std::swap(cornerAngles[j], cornerAngles[j - 1]);
        }
    }
    // The Rect only carries four numbers here: x and y are the local position, while width and
    // height hold the texture coordinates.
    auto toLocal = [&](const Vector2& unit, Rect& quadPoint) {
        quadPoint = Rect(rect.x + rect.width * unit.x, rect.y + rect.height * unit.y,
                         uv.x + uv.width * unit.x, uv.y + uv.height * unit.y);
    };
    const std::uint8_t r = ToByte(color.r);
    const std::uint8_t g = ToByte(color.g);
    const std::uint8_t b = ToByte(color.b);
    const std::uint8_t a = ToByte(color.a);
    auto vertex = [&](const Vector2& unit) {
        Rect at;
        toLocal(unit, at);
        const Vector2 p = Apply(frame.toScreen, at.x, at.y);
        vertices_.push_back({p.x, p.y, at.width, at.height, r, g, b, a});
    };
    // One triangle for each corner passed and one up to the end of the sweep. A full circle fill
    // at 0.25, clockwise from the top, sweeps 90 degrees past one corner, so two triangles cover
    // the upper right quarter.
    Vector2 previous = Leave(centre, start);
    for (int i = 0; i <= cornerCount; ++i) {
        const float past = i < cornerCount ? cornerAngles[i] : sweep;
        const Vector2 next = Leave(centre, start + direction * past);
        vertex(centre);
        vertex(previous);
        vertex(next);
        previous = next;
    }
}

// Draws an image as a rounded face, as a font shape, or as a sprite or plain area. The state tint
// comes from a Button on the same object, so pictures further inside a button keep their colour.
// sink is a drop in screen units, not in the element's own.
void UiRenderer::EmitImage(const Image& image, const RectTransform::Frame& frame, float sink) {
    Color color = image.GetColor();
    const std::shared_ptr<Sprite>& sprite = image.GetSprite();
    const bool plain = sprite == nullptr || sprite->GetTexture() == nullptr;
    // Rounded corners and the lip belong to images without a picture in simple mode; a sprite or a
    // fill ignores both settings.
    const bool shaped = plain && image.DrawMode() == Image::Mode::Simple &&
                        (image.CornerRadius() > 0.0f || image.Depth() > 0.0f);
    bool focusedHere = false;
    if (const Button* button = image.GetGameObject().GetComponent<Button>();
        button != nullptr && button->IsActive()) {
        const ButtonState state = StateOf(*button);
        color = Tint(color, state);
        focusedHere = button == focused_;
    }
    if (shaped) {
        EmitShaped(image, frame, color, sink, focusedHere);
        return;
    }
    if (image.Shape() != nullptr) {
        RectTransform::Frame at = frame;
        // Screen y runs upwards, so subtracting lowers the shape.
        at.toScreen(1, 3) -= sink;
        if (focusedHere) {
            EmitOutline(at, kOutlineColor);
        }
        const Rect uv = font_.ShapeUv(*image.Shape());
        if (uv.width > 0.0f) {
            UseTexture(font_.TextureName(), true);
            EmitQuad(at.toScreen, at.rect, uv, color);
        }
        return;
    }
    if (sink > 0.0f) {
        RectTransform::Frame lowered = frame;
        lowered.toScreen(1, 3) -= sink;
        // Calls itself once with the drop already in the frame and a sink of 0, so it goes no
        // deeper. The colour is read and tinted afresh there, not tinted twice.
        EmitImage(image, lowered, 0.0f);
        return;
    }
    // The outline shows where the navigation is in every state, on a greyed button too.
    if (focusedHere) {
        EmitOutline(frame, kOutlineColor);
    }
    Rect uv = font_.SolidUv();
    if (sprite != nullptr && sprite->GetTexture() != nullptr) {
        UseTexture(textures_->Get(sprite->GetTexture()), false);
        uv = sprite->UvRect();
        // Sampled no nearer its edge than the middle of its border texels, a sprite of a sheet never shows
        // its neighbours' pixels blended in (the texture's own edges clamp anyway).
        const Texture& sheet = *sprite->GetTexture();
        if (sheet.Width() > 0 && sheet.Height() > 0 && sprite->Size().x > 1.0f && sprite->Size().y > 1.0f) {
            // Half a texel comes off each side: in a sheet 256 wide that is 0.5 / 256 of the uv
            // range, and a sprite 64 texels wide then spans 63. One that is a single texel wide
            // would shrink to nothing, hence the size test.
            const float halfU = 0.5f / static_cast<float>(sheet.Width());
            const float halfV = 0.5f / static_cast<float>(sheet.Height());
            uv = Rect(uv.x + halfU, uv.y + halfV, uv.width - 2.0f * halfU, uv.height - 2.0f * halfV);
        }
    } else {
        // The solid patch of the font's texture serves plain areas, so they join the batch of the
        // text around them.
        UseTexture(font_.TextureName(), true);
    }
    if (image.DrawMode() == Image::Mode::Filled) {
        EmitFill(image, frame, uv, color);
    } else {
        EmitQuad(frame.toScreen, frame.rect, uv, color);
    }
}

// Puts the shape together from up to three solid pieces and four corner patches that meet without
// overlapping; a translucent colour would show darker wherever two pieces covered the same pixels.
// The font's texture must already be in use.
void UiRenderer::EmitRounded(const Matrix4x4& toScreen, const Rect& local, float radius, const Color& color) {
    // Corners cannot take more than half a side: a 100 by 40 rectangle with radius 30 gets 20, its
    // upper and lower corners meet, and the side bands disappear.
    const float r = std::min({radius, local.width * 0.5f, local.height * 0.5f});
    const Rect solid = font_.SolidUv();
    if (!(r > 0.0f)) {
        EmitQuad(toScreen, local, solid, color);
        return;
    }
    const float x0 = local.x;
    const float y0 = local.y;
    const float x1 = local.x + local.width;
    const float y1 = local.y + local.height;
    // The middle column, then the two side bands between the corners.
    EmitQuad(toScreen, Rect(x0 + r, y0, local.width - 2.0f * r, local.height), solid, color);
    if (local.height > 2.0f * r) {
        EmitQuad(toScreen, Rect(x0, y0 + r, r, local.height - 2.0f * r), solid, color);
        EmitQuad(toScreen, Rect(x1 - r, y0 + r, r, local.height - 2.0f * r), solid, color);
    }
    // The patch is the bottom left corner; a negative extent mirrors it for the others.
    const Rect c = font_.CornerUv();
    const Rect flippedX(c.x + c.width, c.y, -c.width, c.height);
    const Rect flippedY(c.x, c.y + c.height, c.width, -c.height);
    const Rect flippedXY(c.x + c.width, c.y + c.height, -c.width, -c.height);
    EmitQuad(toScreen, Rect(x0, y0, r, r), c, color);
    EmitQuad(toScreen, Rect(x1 - r, y0, r, r), flippedX, color);
    EmitQuad(toScreen, Rect(x0, y1 - r, r, r), flippedY, color);
    EmitQuad(toScreen, Rect(x1 - r, y1 - r, r, r), flippedXY, color);
}

// Draws from back to front: focus outline, lip, face. There is no depth test, so this order alone
// decides what covers what.
void UiRenderer::EmitShaped(const Image& image, const RectTransform::Frame& frame, const Color& color,
                            float sink, bool focused) {
    UseTexture(font_.TextureName(), true);
    const Rect& rect = frame.rect;
    const float radius = image.CornerRadius();
    const float depth = image.Depth();
    if (focused) {
        const float t = kOutlineCanvasUnits;
        // The outline is a larger rounded area behind the face and lip. Around a face 40 high with
        // a depth of 6 it starts 11 below the bottom and is 56 high, which leaves 5 showing above
        // and below.
        EmitRounded(
            frame.toScreen,
            Rect(rect.x - t, rect.y - t - depth, rect.width + 2.0f * t, rect.height + depth + 2.0f * t),
            radius + t, kOutlineColor);
    }
    // A pressed face drops by the full depth and takes the lip's place, so no lip is drawn then.
    if (depth > 0.0f && !(sink > 0.0f)) {
        // The lip: the face's own colour in shadow, showing below the face by the depth. Only its bottom
        // shows, so only that much is drawn: up to where the face's sides are straight, which hides its top
        // corners, and software rasterisers fill no face twice.
        const Color lip{color.r * 0.55f, color.g * 0.55f, color.b * 0.55f, color.a};
        // With depth 6, radius 10 and height 40 this is 6 + 20 + 1 = 27, so the lip reaches from
        // -6 to 21. Its top corners begin at 11, behind the face's straight sides, which begin at
        // 10.
        const float shown = std::min(rect.height, depth + 2.0f * std::min(radius, rect.height * 0.5f) + 1.0f);
        EmitRounded(frame.toScreen, Rect(rect.x, rect.y - depth, rect.width, shown), radius, lip);
    }
    if (sink > 0.0f) {
        // The drop is in screen units, so it goes into the matrix; added to the rectangle it would
        // be scaled again.
        Matrix4x4 lowered = frame.toScreen;
        lowered(1, 3) -= sink;
        EmitRounded(lowered, rect, radius, color);
    } else {
        EmitRounded(frame.toScreen, rect, radius, color);
    }
}

// Tells how far an item moves down with its button, in screen units. It is zero unless the button
// is pressed and its own Image has a depth, so labels and icons move by as much as the face.
float UiRenderer::SinkOf(const Item& item, const Button* owner) const {
    if (owner == nullptr) {
        return 0.0f;
    }
    const Image* face = owner->GetGameObject().GetComponent<Image>();
    if (face == nullptr || !(face->Depth() > 0.0f) || StateOf(*owner) != ButtonState::Pressed) {
        return 0.0f;
    }
    // The depth is in the button's units; the item's map scales the same canvas units (a tween's turn
    // aside), so its vertical column gives pixels per unit.
    const float perUnit = std::hypot(item.frame.toScreen(0, 1), item.frame.toScreen(1, 1));
    return face->Depth() * perUnit;
}

// The uv rectangle is used as it is. Where it goes beyond 0..1 the picture's edge is drawn out,
// not repeated, because Flush binds a clamping sampler. Without a texture the area is filled with
// the image's colour.
void UiRenderer::EmitRawImage(const RawImage& image, const RectTransform::Frame& frame) {
    if (image.GetTexture() != nullptr) {
        UseTexture(textures_->Get(image.GetTexture()), false);
        EmitQuad(frame.toScreen, frame.rect, image.UvRect(), image.GetColor());
    } else {
        UseTexture(font_.TextureName(), true);
        EmitQuad(frame.toScreen, frame.rect, font_.SolidUv(), image.GetColor());
    }
}

void UiRenderer::EmitText(const Text& text, const RectTransform::Frame& frame) {
    // Leaves before UseTexture, so an empty text does not split the batches around it.
    if (text.GetText().empty()) {
        return;
    }
    // Canvas units in the element's own frame: the frame's map carries the canvas's scale factor (and any
    // tween's), so the glyphs come out at font size × scale factor pixels.
    LayText(text, frame.rect);
    UseTexture(font_.TextureName(), true);
    Color color = text.GetColor();
    if (highContrast_) {
        // Weighs the channels by how bright they look: a yellow of (1, 0.9, 0) comes to 0.83 and
        // turns white, while a text below 0.5 turns black and gets no shadow.
        const bool light = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b >= 0.5f;
        // Faint text is raised to an alpha of at least 0.9, but one that is fully transparent
        // stays hidden.
        const float a = std::max(color.a, 0.9f) * (color.a > 0.0f ? 1.0f : 0.0f);
        color = light ? Color{1.0f, 1.0f, 1.0f, a} : Color{0.0f, 0.0f, 0.0f, a};
        if (light) {
            const Color shadow{0.0f, 0.0f, 0.0f, 0.9f * a};
            // Never under 1.5 units, which holds up to font size 25; size 40 gives 2.4. The
            // shadows are all added before the first glyph, so none falls on a neighbouring
            // letter.
            const float offset = std::max(1.5f, 0.06f * static_cast<float>(text.FontSize()));
            for (const TextLayout::PlacedGlyph& glyph : layout_.Glyphs()) {
                const Rect moved(glyph.quad.x + offset, glyph.quad.y - offset, glyph.quad.width,
                                 glyph.quad.height);
                if (!OffScreen(frame.toScreen, moved)) {
                    EmitQuad(frame.toScreen, moved, glyph.uv, shadow);
                }
            }
        }
    }
    for (const TextLayout::PlacedGlyph& glyph : layout_.Glyphs()) {
        if (!OffScreen(frame.toScreen, glyph.quad)) {
            EmitQuad(frame.toScreen, glyph.quad, glyph.uv, color);
        }
    }
}

// Takes effect with the next text laid out, since each one is laid again every time it is drawn or
// measured.
void UiRenderer::SetTextStyle(float scale, bool highContrast) {
    textScale_ = std::clamp(scale, 1.0f, 2.0f);
    highContrast_ = highContrast;
}

// Drawing and TextScreenBounds both lay text here, so measured bounds match what appears. Each
// call overwrites layout_, so its glyphs must be used before the next text is laid.
void UiRenderer::LayText(const Text& text, const Rect& box) {
    layout_.LayScaled(font_, text.GetText(), static_cast<float>(text.FontSize()), textScale_, box,
                      text.Alignment());
}

// Four strips lie just outside the rectangle and leave the face uncovered. The bottom and top
// strips include the corners and the side ones do not, so none overlap.
void UiRenderer::EmitOutline(const RectTransform::Frame& frame, const Color& color) {
    UseTexture(font_.TextureName(), true);
    const Rect& r = frame.rect;
    const float t = kOutlineCanvasUnits;
    const Rect solid = font_.SolidUv();
    EmitQuad(frame.toScreen, Rect(r.x - t, r.y - t, r.width + 2.0f * t, t), solid, color);
    EmitQuad(frame.toScreen, Rect(r.x - t, r.y + r.height, r.width + 2.0f * t, t), solid, color);
    EmitQuad(frame.toScreen, Rect(r.x - t, r.y, t, r.height), solid, color);
    EmitQuad(frame.toScreen, Rect(r.x + r.width, r.y, t, r.height), solid, color);
}

// Lays the text as drawing would and returns the screen box of its ink, empty when no font is
// loaded or nothing has ink. The drop of a pressed button and the high contrast shadow are not
// included.
Rect UiRenderer::TextScreenBounds(const Text& text, const Vector2& screenSize) {
    if (!font_.Loaded()) {
        return {};
    }
    const RectTransform::Frame frame = RectTransform::ScreenFrameOf(text.GetGameObject(), screenSize);
    LayText(text, frame.rect);
    const Rect ink = layout_.InkBounds();
    if (!(ink.width > 0.0f)) {
        return {};
    }
    // The starting corners lie far beyond any screen, so the first mapped point replaces both. All
    // four are mapped because the frame may be turned.
    Vector2 lo{1e30f, 1e30f};
    Vector2 hi{-1e30f, -1e30f};
    for (const Vector2& c :
         {Vector2{ink.x, ink.y}, Vector2{ink.x + ink.width, ink.y}, Vector2{ink.x, ink.y + ink.height},
          Vector2{ink.x + ink.width, ink.y + ink.height}}) {
        const Vector2 p = Apply(frame.toScreen, c.x, c.y);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::FromMinMax(lo, hi);
}

// --- [4] Drawing -------------------------------------------------------------------------------------------

void UiRenderer::Render(int framebufferWidth, int framebufferHeight) {
    // Cleared before the checks, so a frame that draws nothing reports zeros instead of the last
    // frame's counts.
    stats_ = {};
    if (!ready_ || framebufferWidth <= 0 || framebufferHeight <= 0) {
        return;
    }
    // Layout, pointers and vertices use this size, while the viewport uses the framebuffer's. The
    // two may differ, as the shader works with fractions of the screen.
    screenSize_ = Screen::Size();
    Collect(screenSize_);
    // Needs the hits that Collect left in the probes, and has to come before any geometry, because
    // tints and drops depend on its result.
    FindButtonStates();
    vertices_.clear();
    batches_.clear();
    for (const Item& item : items_) {
        // Texts may overflow their rectangle (or have none), so their glyphs are culled one by one instead.
        // Only while something is held can anything sink: the search for the owning button waits till then.
        const Button* owner = pressed_.empty() ? nullptr : OwningButton(item.graphic);
        const float sink = SinkOf(item, owner);
        if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
            if (sink > 0.0f) {
                RectTransform::Frame lowered = item.frame;
                lowered.toScreen(1, 3) -= sink;
                EmitText(*text, lowered);
            } else {
                EmitText(*text, item.frame);
            }
            continue;
        }
        // Pictures must cover some of the screen: the rest costs nothing on the GPU.
        if (OffScreen(item.frame.toScreen, item.frame.rect)) {
            continue;
        }
        if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
            // The button's own image is given the drop as a value, so EmitShaped can leave out the
            // lip. Other images inside the button are moved whole and keep their own lip.
            const bool ownFace = owner != nullptr && &owner->GetGameObject() == &image->GetGameObject();
            if (sink > 0.0f && !ownFace) {
                RectTransform::Frame lowered = item.frame;
                lowered.toScreen(1, 3) -= sink;
                EmitImage(*image, lowered, 0.0f);
            } else {
                EmitImage(*image, item.frame, sink);
            }
        } else if (const auto* raw = dynamic_cast<const RawImage*>(item.graphic)) {
            EmitRawImage(*raw, item.frame);
        }
    }
    // No later UseTexture call closes the last batch, so its count is settled here.
    if (!batches_.empty()) {
        batches_.back().count = static_cast<int>(vertices_.size()) - batches_.back().first;
    }
    Flush(framebufferWidth, framebufferHeight);
}

void UiRenderer::Flush(int framebufferWidth, int framebufferHeight) {
    // Returns before any OpenGL state is touched.
    if (vertices_.empty()) {
        return;
    }
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    if (bytes > bufferBytes_) {
        // At least doubling means that an interface growing bit by bit does not enlarge the buffer
        // every frame: with room for 1000 bytes and 1100 needed, it goes to 2000.
        bufferBytes_ = std::max(bytes, bufferBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes_), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphaning: the driver hands over fresh storage while the last frame's draws still read the old.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

    glViewport(0, 0, framebufferWidth, framebufferHeight);
    // State left by earlier drawing could hide parts of the interface: depth would compete with
    // the drawing order, and culling would drop elements mirrored by a negative scale.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that drawing over an opaque target leaves it opaque: 0.5 over 1
    // gives 0.5 + 0.5 = 1, where the colour's factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    // The shader divides by this to reach clip space: on a screen 1920 wide, x = 480 becomes 480 /
    // 1920 * 2 - 1 = -0.5.
    glUniform2f(program_.Uniform("screenSize"), screenSize_.x, screenSize_.y);
    glUniform1i(program_.Uniform("image"), 0);
    const int distanceField = program_.Uniform("distanceField");
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& batch : batches_) {
        // The last batch can be empty, when everything after its UseTexture call was culled.
        if (batch.count <= 0) {
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        // A bound sampler overrides the texture's own filtering and wrapping. Pictures need that;
        // the font's texture is sampled with its own settings, hence 0.
        glBindSampler(0, batch.distanceField ? 0 : sampler_);
        glUniform1i(distanceField, batch.distanceField ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
        ++stats_.drawCalls;
        stats_.triangles += static_cast<std::uint64_t>(batch.count / 3);
    }
    // Left bound, the sampler would go on overriding whatever texture is drawn from unit 0 next.
    // The blend, depth, culling and scissor settings stay as set above, so later drawing has to
    // choose its own.
    glBindSampler(0, 0);
    glBindVertexArray(0);
}

} // namespace engine
