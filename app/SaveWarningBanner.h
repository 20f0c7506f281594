/** @file SaveWarningBanner.h The strip across the top of every screen that tells the player their progress
 * is not being saved, and why. */
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

namespace engine {
class GameObject;
class SqlitePreferencesStore;
class Text;
} // namespace engine

namespace kestrova {

// Above every other canvas (the loading screen included) and kept across scene loads. It reads the
// preferences store's health each frame (one atomic load while nothing changes), shows the strip while
// progress is not being saved and hides it once it is again, and says the same in the log, so a headless
// run reports it too. It is also the store's timer: each frame it lets the store retry what it could not
// store (the store itself waits two seconds between tries).
class SaveWarningBanner : public engine::Behaviour {
public:
    static constexpr int kSortingOrder = 1000;

    // Makes the canvas, its picture and its text, persistent, hidden while the store is saving.
    static SaveWarningBanner* Create();

    // "Your progress cannot be saved: <why>." for a store that is not saving; empty when it is.
    static std::string MessageFor(bool saving, const std::string& reason);

    // At exit, once the game has gone: one more try to store what is held; when that fails, the player is
    // told on `out` (and in the log) what was lost and why. 0, or 3 when something could not be stored.
    static int ReportAtExit(engine::SqlitePreferencesStore& store, std::ostream& out);

    bool Showing() const;
    const std::string& Message() const { return message_; }

    // Called once per frame.
    void OnFrame() override;

    engine::Handle<engine::GameObject> strip;
    engine::Handle<engine::Text> text;

private:
    void Refresh();

    std::uint64_t seenVersion_ = ~std::uint64_t{0};
    std::string message_;
};

} // namespace kestrova
