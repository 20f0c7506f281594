/** @file Reachability.h Whether the internet is likely reachable, to grey out online features without trying. */
#pragma once

namespace engine {

// A hint, not a promise: true means a request is worth trying, false that it would surely fail.
class Reachability {
public:
    virtual ~Reachability();
    virtual bool IsInternetReachable() const = 0;
};

} // namespace engine
