/** @file ArtShapes.h Shapes the vehicle and figure generators share: side profiles drawn out across a width,
 * cylinders lying along the x axis, palettes picked by a number. */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/media/MeshBuilder.h"

namespace kestrova::art {

// A convex side profile, its points (z forward, y up) in order round the outline, drawn out from x0 to x1:
// the outline's edges become the faces along it and the two ends are flat caps. The way cars' and buses'
// noses, windscreens and tails slope, which boxes cannot.
void Prism(engine::MeshBuilder& builder, const std::vector<engine::Vector2>& profile, float x0, float x1,
           int subMesh);
// The same with the profile across the bus (x right, y up) drawn out along z from z0 to z1: a roof unit's
// rounded section.
void PrismAlongZ(engine::MeshBuilder& builder, const std::vector<engine::Vector2>& profile, float z0,
                 float z1, int subMesh);
// A cylinder whose axis runs along x through `centre`, `width` long: a wheel, a gauge's dial.
void CylinderX(engine::MeshBuilder& builder, const engine::Vector3& centre, float radius, float width,
               int sides, int subMesh);
// A cylinder whose axis runs along z through `centre`, `length` long.
void CylinderZ(engine::MeshBuilder& builder, const engine::Vector3& centre, float radius, float length,
               int sides, int subMesh);

// A small repeatable mixer: the same number always gives the same pick, so the same content looks the
// same on every run without touching the game's seeded random draws.
std::uint32_t Mix(std::uint32_t value);
const engine::Color& Pick(const std::vector<engine::Color>& palette, std::uint32_t value);

} // namespace kestrova::art
