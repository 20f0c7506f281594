/** @file FakeReachability.h Test double: reachability as the test sets it. */
#pragma once

#include <atomic>

#include "engine/services/Reachability.h"

namespace engine {

class FakeReachability final : public Reachability {
public:
    explicit FakeReachability(bool reachable = true) : reachable_(reachable) {}
    bool IsInternetReachable() const override { return reachable_.load(); }
    void Set(bool reachable) { reachable_.store(reachable); }

private:
    std::atomic<bool> reachable_;
};

} // namespace engine
