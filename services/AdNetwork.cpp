/** @file AdNetwork.cpp */
#include "services/AdNetwork.h"

#include "engine/runtime/Engine.h"
#include "services/NoFillAdNetwork.h"

namespace {

// Keeps two borrowed network pointers for the process and hands out the installed one, or a shared
// no-fill network where the pointer is null. Use replaces both together, so passing null for one
// puts that one back on the no-fill network.
AdNetwork* display = nullptr;
AdNetwork* video = nullptr;
bool resetRegistered = false;

NoFillAdNetwork& Desktop() {
    static NoFillAdNetwork desktop;
    return desktop;
}

} // namespace

AdNetwork& AdNetwork::Display() {
    return display != nullptr ? *display : Desktop();
}

AdNetwork& AdNetwork::Video() {
    return video != nullptr ? *video : Desktop();
}

void AdNetwork::Use(AdNetwork* displayNetwork, AdNetwork* videoNetwork) {
    display = displayNetwork;
    video = videoNetwork;
    // One shutdown hook serves all later calls under the same engine. The hook clears the flag as
    // well, so the next engine registers its own.
    if (resetRegistered || !engine::Engine::HasCurrent()) {
        return;
    }
    resetRegistered = true;
    engine::Engine::Current().AtShutdown([] {
        display = nullptr;
        video = nullptr;
        resetRegistered = false;
    });
}
