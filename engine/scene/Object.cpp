/** @file Object.cpp */
#include "engine/scene/Object.h"

#include "engine/scene/ObjectTable.h"

namespace engine {

Object::~Object() { ObjectTable::Forget(*this); }

} // namespace engine
