/** @file NotificationService.h Push notifications the player tapped, handed to the game as a map of texts. */
#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

using Notification = std::map<std::string, std::string>;

class NotificationService {
public:
    using Listener = std::function<void(const Notification&)>;

    virtual ~NotificationService();
    // The one listener, called on the game thread for every tapped notification; an empty one stops the
    // deliveries. Notifications tapped while nobody listens wait for the next listener.
    virtual void SetListener(Listener listener) = 0;
};

} // namespace engine
