/** @file TextMesh.cpp */
#include "engine/media/TextMesh.h"
