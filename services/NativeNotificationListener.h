/** @file NativeNotificationListener.h Acts on a push notification the player tapped: open a game's store page
 * or a web address. */
#pragma once

#include <string_view>

#include "engine/scene/Behaviour.h"
#include "engine/services/NotificationService.h"

class NativeNotificationListener : public engine::Behaviour {
public:
    // Listens to the platform's notification service while active.
    void OnActivated() override;
    void OnDeactivated() override;

    // By "action": "opengame" opens the store page of the application named by "actioninfo" (the store
    // address is a setting); "openurl" opens "actioninfo" when it is an http or https address. Anything
    // else, or an "actioninfo" that is no store identifier or web address, opens nothing (with a warning).
    void OnNotificationClicked(const engine::Notification& notification);

    // A store identifier: letters, digits, '.' and '_', not empty.
    static bool IsStoreIdentifier(std::string_view id);

    bool debug = true;
};
