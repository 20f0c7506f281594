/** @file SignalArt.h The look of the junctions' lights, the level crossing's lights and its barrier gates. */
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class Mesh;
class MeshRenderer;
} // namespace engine

namespace kestrova::art {

class ArtPalette;

// A head has a lamp per colour behind dark glass: the glass is still and merged with the street; the lit
// lamps are renderers of their own over the glass, which the lights switch on and off (the game's handles),
// bright in their colour and glowing with it, so only the lit one shines.
//
// Frames: a light's post stands in the light's own frame (its +x faces the traffic coming to the stop line,
// its -z toward the lane), and the gate's in the gate's (its -x across the lane).
class SignalArt {
public:
    // Deep colours: a lit lamp is drawn over-bright (ArtPalette::Lamp), and a weak channel lit three times
    // over in full sun would wash the colour toward white.
    static const engine::Color kRedLamp;
    static const engine::Color kAmberLamp;
    static const engine::Color kGreenLamp;
    // Unlit glass, whatever its colour when lit.
    static const engine::Color kDarkGlass;
    // The heights (metres above the post's foot) of the three lamps of the roadside head, top to bottom.
    static constexpr float kTopLamp = 3.95f;
    static constexpr float kMiddleLamp = 3.62f;
    static constexpr float kBottomLamp = 3.29f;

    explicit SignalArt(ArtPalette& palette);

    // A junction's light: the pole, an arm out over the lane `reach` metres with a second head above it,
    // both heads with red over amber over green. The lit lamps' renderers are returned for the light's
    // handles (the red ones, then the green ones, a lamp per head).
    struct Lamps {
        std::vector<engine::MeshRenderer*> red;
        std::vector<engine::MeshRenderer*> green;
    };
    Lamps RoadLight(engine::GameObject* post, float reach) const;
    // The crossing's: a post with the cross sign and two red lamps side by side; returns the left and the
    // right lamp, which flash in turn.
    std::vector<engine::MeshRenderer*> CrossingLight(engine::GameObject* post) const;
    // The gate's post on `gate`, the striped boom `reach` long on `bar` (which the gate swings).
    void Gate(engine::GameObject* gate, engine::GameObject* bar, float reach) const;

private:
    // A head of three lamps centred at `at` in the post's space, into the post's still parts; its lamps'
    // renderers on `post`.
    void Head(engine::GameObject* post, const engine::Vector3& at, Lamps& lamps) const;

    ArtPalette& palette_;
    std::shared_ptr<engine::Mesh> lens_;
    std::shared_ptr<engine::Mesh> flatLens_;
};

} // namespace kestrova::art
