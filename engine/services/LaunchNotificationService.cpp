/** @file LaunchNotificationService.cpp */
#include "engine/services/LaunchNotificationService.h"

#include <nlohmann/json.hpp>

namespace engine {

// Passes notifications to a single listener and queues them while there is none. Setting a
// listener sends the queue through Hand again, so if the listener removes itself midway, the rest
// return to the queue. Parse is independent of that state and only turns JSON text into a
// notification.
void LaunchNotificationService::SetListener(Listener listener) {
    listener_ = std::move(listener);
    // The listener may replace itself while it handles one; take what waits first.
    std::vector<Notification> waiting = std::move(waiting_);
    // A moved-from vector has no guaranteed content, and Hand may append to this one during the
    // loop.
    waiting_.clear();
    for (Notification& notification : waiting) {
        Hand(std::move(notification));
    }
}

void LaunchNotificationService::Hand(Notification notification) {
    if (listener_) {
        // Calls a copy, because a listener that replaces itself would otherwise destroy the
        // function still running.
        Listener listener = listener_;
        listener(notification);
    } else {
        waiting_.push_back(std::move(notification));
    }
}

bool LaunchNotificationService::Parse(std::string_view text, Notification& notification, std::string& error) {
    // A notification is a handful of short texts.
    constexpr std::size_t kMaxBytes = 16 * 1024;
    if (text.size() > kMaxBytes) {
        error = "longer than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded() || !document.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Filled separately, so a failure leaves the caller's notification untouched.
    Notification parsed;
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) {
            parsed[key] = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
            // 3 becomes "3" and true becomes "true"; null, arrays and nested objects are refused
            // below.
            parsed[key] = value.dump();
        } else {
            error = "the value of \"" + key + "\" is not a text";
            return false;
        }
    }
    notification = std::move(parsed);
    return true;
}

} // namespace engine
