/** @file NativeNotificationListener.cpp */
#include "services/NativeNotificationListener.h"

#include <cctype>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/services/PlatformServices.h"
#include "services/ServiceSettings.h"

// Connects the platform's notification service to this component while it is active, and turns a
// tapped notification into an opened address. The callback captures this object, so deactivation
// must replace it before the object goes away. Both steps do nothing when there are no services or
// no notification service.
void NativeNotificationListener::OnActivated() {
    engine::Engine& running = engine::Engine::Current();
    if (running.HasServices() && running.Services().notifications != nullptr) {
        running.Services().notifications->SetListener(
            [this](const engine::Notification& notification) { OnNotificationClicked(notification); });
    }
}

void NativeNotificationListener::OnDeactivated() {
    engine::Engine& running = engine::Engine::Current();
    if (running.HasServices() && running.Services().notifications != nullptr) {
        running.Services().notifications->SetListener({});
    }
}

bool NativeNotificationListener::IsStoreIdentifier(std::string_view id) {
    if (id.empty()) {
        return false;
    }
    for (const char c : id) {
        // isalnum is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) == 0 && c != '.' && c != '_') {
            return false;
        }
    }
    return true;
}

void NativeNotificationListener::OnNotificationClicked(const engine::Notification& notification) {
    // A notification without "action" is ignored silently, with no warning.
    const auto action = notification.find("action");
    if (action == notification.end()) {
        return;
    }
    const auto info = notification.find("actioninfo");
    // A missing "actioninfo" becomes an empty text, which the identifier check below refuses.
    const std::string actionInfo = info != notification.end() ? info->second : std::string();
    engine::AddressOpener& opener = *engine::Engine::Current().Services().addressOpener;
    if (action->second == "opengame") {
        // The identifier is appended unescaped to the store address, so "com.example.game" passes
        // while "game&x=1" is refused.
        if (!IsStoreIdentifier(actionInfo)) {
            engine::Log::Warning(
                "A notification asked to open a game, but its \"actioninfo\" is no store identifier");
            return;
        }
        (void)opener.Open(ServiceSettings::Current().Get("storeAppPageUrl") + actionInfo);
    } else if (action->second == "openurl") {
        (void)opener.Open(actionInfo);
    }
}
