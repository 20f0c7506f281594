/** @file BusTemplate.h The template of one bus of the content: body, wheels, plates, seats, doors, views, the
 * arrow to the next stop and its sounds. */
#pragma once

#include "app/ContentSet.h"

namespace engine {
class AudioLibrary;
class CarController;
} // namespace engine

namespace kestrova {

// Made in the current world from the bus's content; its sounds from `clips` (none without). The template is
// complete: a scene that plays it adds nothing to it.
engine::CarController* MakeBusTemplate(const ContentSet::BusData& data, const engine::AudioLibrary* clips);

} // namespace kestrova
