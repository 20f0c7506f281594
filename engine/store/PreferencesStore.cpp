/** @file PreferencesStore.cpp */
#include "engine/store/PreferencesStore.h"

namespace engine {

PreferencesStore::~PreferencesStore() = default;

} // namespace engine
