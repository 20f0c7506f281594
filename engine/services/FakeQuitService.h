/** @file FakeQuitService.h Test double: records quit requests and counts them. */
#pragma once

#include "engine/services/QuitService.h"

namespace engine {

class FakeQuitService final : public QuitService {
public:
    void Quit() override { ++quitCount_; }
    bool QuitRequested() const override { return quitCount_ > 0; }
    // How many times Quit() was called, so a test can tell "asked once" from "asked on every frame".
    int QuitCount() const { return quitCount_; }

private:
    int quitCount_ = 0;
};

} // namespace engine
