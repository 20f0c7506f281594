/** @file Reachability.cpp */
#include "engine/services/Reachability.h"

namespace engine {

Reachability::~Reachability() = default;

} // namespace engine
