/** @file LaunchNotificationService.h The desktop's notifications: one handed to the game when it is launched
 * (kestrova --notification '{"action": "openurl", "actioninfo": "https://..."}'), and those a test hands. */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/services/NotificationService.h"

namespace engine {

class LaunchNotificationService final : public NotificationService {
public:
    // Delivers what is waiting to the new listener at once, in the order handed.
    void SetListener(Listener listener) override;

    // Delivers to the listener now, or keeps the notification until there is one.
    void Hand(Notification notification);
    // Reads a JSON object of texts (the command line's form); false, with `error` saying why, for anything
    // else. Values that are numbers or booleans are taken as their JSON text.
    [[nodiscard]] static bool Parse(std::string_view text, Notification& notification, std::string& error);

    std::size_t Waiting() const { return waiting_.size(); }

private:
    Listener listener_;
    std::vector<Notification> waiting_;
};

} // namespace engine
