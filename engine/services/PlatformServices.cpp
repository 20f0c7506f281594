/** @file PlatformServices.cpp */
#include "engine/services/PlatformServices.h"

#include "engine/services/DesktopAddressOpener.h"
#include "engine/services/DesktopAppInstallQuery.h"
#include "engine/services/DesktopClock.h"
#include "engine/services/DesktopDeviceIdentifier.h"
#include "engine/services/DesktopQuitService.h"
#include "engine/services/DesktopReachability.h"
#include "engine/services/FakeAddressOpener.h"
#include "engine/services/FakeAppInstallQuery.h"
#include "engine/services/FakeClock.h"
#include "engine/services/FakeDeviceIdentifier.h"
#include "engine/services/FakeQuitService.h"
#include "engine/services/FakeReachability.h"
#include "engine/services/LaunchNotificationService.h"

namespace engine {

// Assembles a full set of services, either working on the real desktop or as test doubles. Both
// functions fill the same members, and callers see only the interfaces, so code using the set need
// not know which one it has. The unique_ptr members give the set sole ownership of its services
// and make it movable but not copyable.
PlatformServices PlatformServices::Desktop(std::string dataFolder) {
    PlatformServices services;
    services.addressOpener = std::make_unique<DesktopAddressOpener>();
    services.reachability = std::make_unique<DesktopReachability>();
    // Only the folder's name is stored here; the identifier file is read or created on the first
    // call to Identifier().
    services.deviceIdentifier = std::make_unique<DesktopDeviceIdentifier>(std::move(dataFolder));
    services.clock = std::make_unique<DesktopClock>();
    services.appInstallQuery = std::make_unique<DesktopAppInstallQuery>();
    services.quit = std::make_unique<DesktopQuitService>();
    services.notifications = std::make_unique<LaunchNotificationService>();
    return services;
}

PlatformServices PlatformServices::Fakes() {
    PlatformServices services;
    services.addressOpener = std::make_unique<FakeAddressOpener>();
    services.reachability = std::make_unique<FakeReachability>();
    // The default identifier is a constant, so it is the same in every run and no file is touched.
    services.deviceIdentifier = std::make_unique<FakeDeviceIdentifier>();
    services.clock = std::make_unique<FakeClock>();
    services.appInstallQuery = std::make_unique<FakeAppInstallQuery>();
    services.quit = std::make_unique<FakeQuitService>();
    // Hand is not part of the NotificationService interface, so a test needs the concrete type to
    // deliver a notification.
    services.notifications = std::make_unique<LaunchNotificationService>();
    return services;
}

} // namespace engine
