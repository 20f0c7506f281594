/** @file NotificationService.cpp */
#include "engine/services/NotificationService.h"

namespace engine {

NotificationService::~NotificationService() = default;

} // namespace engine
