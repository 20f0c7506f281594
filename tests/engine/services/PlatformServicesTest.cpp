/** @file PlatformServicesTest.cpp Both bundles come complete, with the implementations they promise. */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/services/DesktopAddressOpener.h"
#include "engine/services/FakeAddressOpener.h"
#include "engine/services/FakeAppInstallQuery.h"
#include "engine/services/FakeClock.h"
#include "engine/services/FakeDeviceIdentifier.h"
#include "engine/services/FakeQuitService.h"
#include "engine/services/FakeReachability.h"
#include "engine/services/PlatformServices.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

// Checks that both factory functions of PlatformServices deliver usable bundles. The fakes are
// checked type by type and then used through the bundle, while the desktop bundle has to keep its
// identifier in the folder it was given. In both, a quit request must become visible through
// QuitRequested.
TEST(PlatformServicesTest, FakesAreTheDoublesAndWorkTogether) {
    PlatformServices services = PlatformServices::Fakes();
    ASSERT_NE(dynamic_cast<FakeAddressOpener*>(services.addressOpener.get()), nullptr);
    ASSERT_NE(dynamic_cast<FakeReachability*>(services.reachability.get()), nullptr);
    ASSERT_NE(dynamic_cast<FakeDeviceIdentifier*>(services.deviceIdentifier.get()), nullptr);
    ASSERT_NE(dynamic_cast<FakeClock*>(services.clock.get()), nullptr);
    ASSERT_NE(dynamic_cast<FakeAppInstallQuery*>(services.appInstallQuery.get()), nullptr);
    ASSERT_NE(dynamic_cast<FakeQuitService*>(services.quit.get()), nullptr);

    // The dynamic_cast assertions above end the test on a wrong type, which is what makes this
    // static_cast valid.
    auto& clock = static_cast<FakeClock&>(*services.clock);
    clock.Advance(86400);
    // 86400 seconds are one day, so day 2 also shows that the fake clock starts on the first of a
    // month.
    EXPECT_EQ(services.clock->Now().day, 2);
    services.quit->Quit();
    EXPECT_EQ(static_cast<FakeQuitService&>(*services.quit).QuitCount(), 1);
    EXPECT_TRUE(services.quit->QuitRequested());
}

TEST(PlatformServicesTest, DesktopKeepsTheDeviceIdentifierInTheGivenDataFolder) {
    test::TempFolder folder;
    PlatformServices services = PlatformServices::Desktop(folder.Path());
    ASSERT_NE(dynamic_cast<DesktopAddressOpener*>(services.addressOpener.get()), nullptr);
    ASSERT_NE(services.reachability, nullptr);
    ASSERT_NE(services.clock, nullptr);
    ASSERT_NE(services.appInstallQuery, nullptr);
    ASSERT_NE(services.quit, nullptr);

    std::string identifier = services.deviceIdentifier->Identifier();
    // Read only after Identifier() was called, since that call is what must have put the value in
    // the file.
    EXPECT_EQ(test::TempFolder::Read(folder.File("device-id")), identifier + "\n");
    EXPECT_FALSE(services.quit->QuitRequested());
    // On the desktop too, Quit only records the request: the process runs on, and the next line
    // can check it.
    services.quit->Quit();
    EXPECT_TRUE(services.quit->QuitRequested());
}

} // namespace
} // namespace engine
