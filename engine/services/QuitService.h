/** @file QuitService.h Asks the application to end; the main loop checks QuitRequested() once per frame. */
#pragma once

namespace engine {

class QuitService {
public:
    virtual ~QuitService();
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
};

} // namespace engine
