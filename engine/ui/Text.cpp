/** @file Text.cpp */
#include "engine/ui/Text.h"
