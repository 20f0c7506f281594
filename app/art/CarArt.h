/** @file CarArt.h The look of a traffic car: hatchback, saloon, taxi or van, with wheels and lamps. */
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
} // namespace engine

namespace Traffic {
class TrafficCar;
} // namespace Traffic

namespace kestrova::art {

class CarLooks;

enum class CarBody { Hatchback, Saloon, Taxi, Van };

// Builds the car's body inside `size` (width, height, length; origin on the ground under its centre, z
// forward), so the look fills the car's collider and no more, and the CarLooks that turns its wheels and
// lights its brake lamps. `paint` is the template's colour; every use of a copy takes one of many others
// (a taxi keeps its yellow). Adds no collider; the same arguments give the same meshes.
CarLooks* BuildCarArt(engine::GameObject* root, CarBody body, const engine::Vector3& size,
                      const engine::Color& paint, Traffic::TrafficCar* car);

} // namespace kestrova::art
