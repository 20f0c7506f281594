/** @file Datamanager.cpp */
#include "services/Datamanager.h"

#include "engine/store/PreferencesStore.h"
#include "services/InstanceSlot.h"

namespace {
// Keeps the ads flag in the preferences and finds its component through one shared slot. OnSetUp
// fills the slot and resets the stored flag to 0, so AdsAreOn stays false until exactly 1 is
// written; other values count as off.
InstanceSlot<Datamanager> instance;
} // namespace

Datamanager* Datamanager::Instance() {
    return instance.Get();
}

void Datamanager::OnSetUp() {
    instance.Set(this);
    SetIsads(0);
}

int Datamanager::isads() const {
    return engine::Engine::Current().Preferences().GetInt(kIsAdsKey, 0);
}

void Datamanager::SetIsads(int value) {
    engine::Engine::Current().Preferences().SetInt(kIsAdsKey, value);
}

bool AdsAreOn() {
    const Datamanager* data = Datamanager::Instance();
    return data != nullptr && data->isads() == 1;
}
