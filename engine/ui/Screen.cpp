/** @file Screen.cpp */
#include "engine/ui/Screen.h"

#include <cmath>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"

namespace engine {

namespace {

Vector2 size{Screen::kDefaultWidth, Screen::kDefaultHeight};
// The engine whose shutdown puts the default back; a newer engine that sets a size registers its own.
const Engine* resetWith = nullptr;

} // namespace

Vector2 Screen::Size() {
    return size;
}

bool Screen::SetSize(const Vector2& pixels) {
    if (!(pixels.x > 0.0f && pixels.y > 0.0f && std::isfinite(pixels.x) && std::isfinite(pixels.y))) {
        Log::Warning("Screen size refused: " + std::to_string(pixels.x) + " x " + std::to_string(pixels.y));
        return false;
    }
    size = pixels;
    if (Engine::HasCurrent() && resetWith != &Engine::Current()) {
        Engine& engine = Engine::Current();
        resetWith = &engine;
        engine.AtShutdown([&engine] {
            size = Vector2{kDefaultWidth, kDefaultHeight};
            if (resetWith == &engine) {
                resetWith = nullptr;
            }
        });
    }
    return true;
}

} // namespace engine
