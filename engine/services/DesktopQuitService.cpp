/** @file DesktopQuitService.cpp The service is all inline; this keeps the header/source pairing. */
#include "engine/services/DesktopQuitService.h"
