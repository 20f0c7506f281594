/** @file IAnimateBehaviour.h What every animated figure offers: switch to a behaviour, or set up its clip. */
#pragma once

#include "level/Behaviour.h"

namespace Traffic {

class IAnimateBehaviour {
public:
    virtual ~IAnimateBehaviour() = default;
    // Makes `newBehaviour` the current and the next behaviour and sets up its clip, unless it is current.
    virtual void SwitchAnimation(Behaviour newBehaviour) = 0;
    // Sets up and plays a clip of the current behaviour.
    virtual void SwitchAnimation() = 0;

protected:
    IAnimateBehaviour() = default;
    IAnimateBehaviour(const IAnimateBehaviour&) = default;
    IAnimateBehaviour& operator=(const IAnimateBehaviour&) = default;
};

} // namespace Traffic
