/** @file TestAdNetwork.cpp */
#include "services/TestAdNetwork.h"

#include "engine/runtime/Time.h"
#include "engine/scene/World.h"

// Imitates an ad network with nothing but a clock. Load files a slot with a ready time, Poll
// announces it once, Show uses it up and puts an overlay on screen, and CloseShown reports the
// end. After Initialize, placements without a slot become ready by themselves. One ad shows at a
// time, and listeners are borrowed, so Forget must run before a listener dies.
TestAdNetwork::TestAdNetwork(float delaySeconds, OverlayMaker overlayMaker)
    : delaySeconds_(delaySeconds), overlayMaker_(std::move(overlayMaker)) {}

double TestAdNetwork::Now() {
    return engine::Time::UnscaledSinceStart();
}

// Only the first call starts the delay; repeats do not push it back.
void TestAdNetwork::Initialize(const std::string& /*appId*/, bool /*testMode*/) {
    if (!loadsItself_) {
        loadsItself_ = true;
        loadsItselfAt_ = Now() + delaySeconds_;
    }
}

// Loading the same placement again replaces its slot, so the wait restarts even if an ad was
// ready.
void TestAdNetwork::Load(AdFormat format, const std::string& unit, AdListener* listener) {
    slots_[Key(format, unit)] = Slot{Now() + delaySeconds_, listener, false};
}

bool TestAdNetwork::IsLoaded(AdFormat format, const std::string& unit) const {
    auto it = slots_.find(Key(format, unit));
    // A placement's own slot decides first: with a delay of 1, a load at 5.0 is not ready at 5.9
    // but is at 6.0.
    if (it != slots_.end()) {
        return Now() >= it->second.readyAt;
    }
    return loadsItself_ && Now() >= loadsItselfAt_;
}

void TestAdNetwork::Poll() {
    for (auto& [key, slot] : slots_) {
        if (!slot.announced && Now() >= slot.readyAt) {
            // Set before the callback, because a listener that loads the same placement again from
            // there resets the mark for its new slot.
            slot.announced = true;
            if (slot.listener != nullptr) {
                slot.listener->OnAdLoaded(key.first);
            }
        }
    }
}

void TestAdNetwork::Show(AdFormat format, const std::string& unit, AdListener* listener) {
    if (showing_ || !IsLoaded(format, unit)) {
        if (listener != nullptr) {
            listener->OnAdFailedToShow(format, showing_ ? "Another ad is showing" : "No ad is ready");
        }
        return;
    }
    // A shown ad is used up; placements the network loads itself come back after the delay.
    if (loadsItself_) {
        // Marked as announced and without a listener, so the ad comes back silently.
        slots_[Key(format, unit)] = Slot{Now() + delaySeconds_, nullptr, true};
    } else {
        slots_.erase(Key(format, unit));
    }
    showing_ = true;
    shownFormat_ = format;
    shownListener_ = listener;
    overlay_ = overlayMaker_ ? overlayMaker_(format, [this] { CloseShown(); })
                             : engine::GameObject::Create("TestAdOverlay");
    if (listener != nullptr) {
        listener->OnAdOpened(format);
    }
}

void TestAdNetwork::CloseShown() {
    if (!showing_) {
        return;
    }
    showing_ = false;
    if (engine::GameObject* overlay = overlay_.Get()) {
        engine::Destroy(overlay);
    }
    overlay_ = nullptr;
    // The state is cleared before the listener hears of it, so it can show the next ad from its
    // callback. The reward comes before the close.
    AdListener* listener = shownListener_;
    shownListener_ = nullptr;
    if (listener != nullptr) {
        if (shownFormat_ == AdFormat::Rewarded) {
            listener->OnUserEarnedReward(kRewardAmount, kRewardType);
        }
        listener->OnAdClosed(shownFormat_);
    }
}

void TestAdNetwork::Forget(AdListener* listener) {
    for (auto& [key, slot] : slots_) {
        if (slot.listener == listener) {
            slot.listener = nullptr;
        }
    }
    if (shownListener_ == listener) {
        shownListener_ = nullptr;
    }
}
