/** @file NotificationTest.cpp Tapped notifications: the two actions, addresses that are not web addresses,
 * and a notification handed at launch before anyone listens. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/services/LaunchNotificationService.h"
#include "services/NativeNotificationListener.h"
#include "tests/support/EngineTest.h"

namespace {

class Notifications : public testing_support::EngineTest {
protected:
    // The cast is unchecked and relies on the test engine having a LaunchNotificationService
    // behind its notifications interface. The tests need the concrete class for Hand and Waiting.
    engine::LaunchNotificationService& Service() {
        return static_cast<engine::LaunchNotificationService&>(*GetEngine().Services().notifications);
    }
};

TEST_F(Notifications, ActionsOpenAStorePageOrAWebAddressAndNothingElse) {
    // An empty opened list means that the notification must be ignored. For opengame, actioninfo
    // is an application id that becomes part of the store address, so "../../x&y=1" is refused.
    // For openurl it has to be a web address, which rules out file: and plain text.
    struct Case {
        const char* name;
        engine::Notification notification;
        std::vector<std::string> opened;
    } cases[] = {
        {"opengame",
         {{"action", "opengame"}, {"actioninfo", "com.tarnwick.ferry"}},
         {"https://play.google.com/store/apps/details?id=com.tarnwick.ferry"}},
        {"openurl https",
         {{"action", "openurl"}, {"actioninfo", "https://tarnwick.example/news"}},
         {"https://tarnwick.example/news"}},
        {"openurl file", {{"action", "openurl"}, {"actioninfo", "file:///etc/passwd"}}, {}},
        {"openurl with a shell command", {{"action", "openurl"}, {"actioninfo", "$(rm -rf ~)"}}, {}},
        {"opengame with a path for an id", {{"action", "opengame"}, {"actioninfo", "../../x&y=1"}}, {}},
        {"opengame without an id", {{"action", "opengame"}}, {}},
        {"another action", {{"action", "openshop"}, {"actioninfo", "https://tarnwick.example"}}, {}},
        {"no action", {{"actioninfo", "https://tarnwick.example"}}, {}},
    };
    auto* listener = engine::GameObject::Create("listener")->AddComponent<NativeNotificationListener>();
    (void)listener;
    for (const Case& c : cases) {
        // Opened keeps growing over the rows, so the old size is remembered and only what lies
        // behind it belongs to this row. An ignored notification leaves that tail empty.
        const std::size_t before = AddressOpener().Opened().size();
        Service().Hand(c.notification);
        const std::vector<std::string> opened(AddressOpener().Opened().begin() + static_cast<long>(before),
                                              AddressOpener().Opened().end());
        EXPECT_EQ(opened, c.opened) << c.name;
    }
}

// Covers both ends of the listener's life. A notification handed over with nobody listening is
// held by the service and delivered as soon as the component is added, without a frame in between.
// Once the object is inactive, the next one is held again.
TEST_F(Notifications, OneHandedAtLaunchWaitsForTheListenerAndNoneAfterItStops) {
    engine::Notification launched;
    std::string error;
    // Fatal, since the rest of the test depends on a properly filled notification.
    ASSERT_TRUE(engine::LaunchNotificationService::Parse(
        R"({"action": "openurl", "actioninfo": "https://tarnwick.example/launch"})", launched, error));
    Service().Hand(launched);
    EXPECT_TRUE(AddressOpener().Opened().empty());
    engine::GameObject* object = engine::GameObject::Create("listener");
    object->AddComponent<NativeNotificationListener>();
    EXPECT_EQ(AddressOpener().Opened(), std::vector<std::string>{"https://tarnwick.example/launch"});
    object->SetActive(false);
    Service().Hand(launched);
    EXPECT_EQ(AddressOpener().Opened().size(), 1u) << "an inactive listener hears nothing";
    // The count is 1 and not 2: the launch notification left the service when it was delivered,
    // and the one handed over after the listener stopped is kept rather than lost.
    EXPECT_EQ(Service().Waiting(), 1u);
}

// The text has to be a JSON object with simple values. Numbers and booleans pass alongside
// strings, and an empty object is accepted, but a nested object, a list, text that is not JSON and
// an empty text are refused.
TEST(LaunchNotification, ParsesAnObjectOfTextsOnly) {
    struct Case {
        const char* text;
        bool parsed;
    } cases[] = {
        {R"({"action": "opengame", "actioninfo": "com.x"})", true},
        {R"({"action": "openurl", "count": 3, "flag": true})", true},
        {R"({})", true},
        {R"(["action", "openurl"])", false},
        {R"({"action": {"nested": 1}})", false},
        {"action=openurl", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A fresh notification and error for each row, so nothing read from one text can carry
        // over into the next.
        engine::Notification notification;
        std::string error;
        EXPECT_EQ(engine::LaunchNotificationService::Parse(c.text, notification, error), c.parsed) << c.text;
    }
}

} // namespace
