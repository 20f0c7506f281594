/** @file QurekaManager.h The link to the outside quiz site, and the objects shown once ads are on. */
#pragma once

#include <string>
#include <vector>

#include "engine/runtime/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

class QurekaManager : public engine::Behaviour {
public:
    static QurekaManager* Instance();

    void OnSetUp() override;
    // Waits until ads are on, then activates every object of qurekaList.
    void OnStart() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

    // For a button: opens url in the browser when the internet is reachable and ads are on.
    void ShowQurekaAds();

    // A quiz piece of a screen built later than this manager: listed, and shown at once when ads are
    // already on (the waiting routine has long finished by then). Pieces of screens since destroyed go.
    void AddToList(engine::GameObject* piece);

    // A setting (qurekaUrl); only http and https addresses are opened.
    std::string url;
    std::vector<engine::Handle<engine::GameObject>> qurekaList;

private:
    engine::Routine ShowOnceAdsAreOn();
};
