/** @file QurekaManager.cpp */
#include "services/QurekaManager.h"

#include <vector>

#include "engine/scene/HandleVisitor.h"
#include "engine/services/PlatformServices.h"
#include "services/Datamanager.h"
#include "services/InstanceSlot.h"

namespace {
// Shows a list of scene objects once ads are on, and opens a configured address on request. A
// routine started with the component waits for ads, then activates the listed pieces once.
InstanceSlot<QurekaManager> instance;
} // namespace

QurekaManager* QurekaManager::Instance() {
    return instance.Get();
}

void QurekaManager::OnSetUp() {
    instance.Set(this);
}

void QurekaManager::OnStart() {
    StartRoutine(ShowOnceAdsAreOn());
}

void QurekaManager::VisitHandles(engine::HandleVisitor& visit) {
    visit(qurekaList);
}

engine::Routine QurekaManager::ShowOnceAdsAreOn() {
    co_await engine::WaitUntil([] { return AdsAreOn(); });
    for (const engine::Handle<engine::GameObject>& object : qurekaList) {
        if (engine::GameObject* shown = object.Get()) {
            shown->SetActive(true);
        }
    }
}

void QurekaManager::AddToList(engine::GameObject* piece) {
    // Handles of destroyed pieces read as null and are removed here, so the list does not grow
    // with dead entries.
    std::erase_if(qurekaList,
                  [](const engine::Handle<engine::GameObject>& listed) { return listed.Get() == nullptr; });
    qurekaList.emplace_back(piece);
    // A piece added after the routine has finished gets its state only from this line; the piece
    // must not be null.
    piece->SetActive(AdsAreOn());
}

void QurekaManager::ShowQurekaAds() {
    engine::PlatformServices& services = engine::Engine::Current().Services();
    if (!services.reachability->IsInternetReachable() || !AdsAreOn() || url.empty()) {
        return;
    }
    (void)services.addressOpener->Open(url);
}
