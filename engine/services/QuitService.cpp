/** @file QuitService.cpp */
#include "engine/services/QuitService.h"

namespace engine {

QuitService::~QuitService() = default;

} // namespace engine
