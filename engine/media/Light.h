/** @file Light.h The sun: a directional light with a colour, an intensity and whether it casts shadows. */
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// Shines along its transform's forward (+Z), everywhere at once, as sunlight does. The renderer lights the
// scene with the first active one it meets; a scene without any gets a default sun from above and behind.
// The intensity is kept at zero or more, so a light never takes light away.
class Light : public Behaviour {
public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    // A multiplier on the colour; 1 is full daylight.
    float Intensity() const { return intensity_; }
    void SetIntensity(float intensity);
    bool CastsShadows() const { return castsShadows_; }
    void SetCastsShadows(bool casts) { castsShadows_ = casts; }
    // The way the light travels, in world space (unit length).
    Vector3 Direction() const;

private:
    Color color_{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity_ = 1.0f;
    bool castsShadows_ = true;
};

} // namespace engine
