/** @file Clock.cpp */
#include "engine/services/Clock.h"

namespace engine {

Clock::~Clock() = default;

} // namespace engine
