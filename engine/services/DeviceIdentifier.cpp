/** @file DeviceIdentifier.cpp */
#include "engine/services/DeviceIdentifier.h"

namespace engine {

DeviceIdentifier::~DeviceIdentifier() = default;

} // namespace engine
