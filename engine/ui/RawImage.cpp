/** @file RawImage.cpp */
#include "engine/ui/RawImage.h"
