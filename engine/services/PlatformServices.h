/** @file PlatformServices.h One of each platform service, made together for the desktop or for tests. */
#pragma once

#include <memory>
#include <string>

#include "engine/services/AddressOpener.h"
#include "engine/services/AppInstallQuery.h"
#include "engine/services/Clock.h"
#include "engine/services/DeviceIdentifier.h"
#include "engine/services/NotificationService.h"
#include "engine/services/QuitService.h"
#include "engine/services/Reachability.h"

namespace engine {

struct PlatformServices {
    std::unique_ptr<AddressOpener> addressOpener;
    std::unique_ptr<Reachability> reachability;
    std::unique_ptr<DeviceIdentifier> deviceIdentifier;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<AppInstallQuery> appInstallQuery;
    std::unique_ptr<QuitService> quit;
    // A LaunchNotificationService in both sets: the desktop has no push service of its own.
    std::unique_ptr<NotificationService> notifications;

    // `dataFolder` is where the device identifier is kept: the preferences' folder
    // (SqlitePreferencesStore::DefaultFolder()).
    static PlatformServices Desktop(std::string dataFolder);
    // FakeAddressOpener, FakeReachability (reachable), FakeDeviceIdentifier, FakeClock (at 0),
    // FakeAppInstallQuery (nothing installed), FakeQuitService. Tests reach the fakes with a static_cast,
    // or build the struct from fakes they keep pointers to.
    static PlatformServices Fakes();
};

} // namespace engine
