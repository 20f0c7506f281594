/** @file main.cpp The kestrova executable. Until the game's own scenes are wired in, it runs a short headless
 * demonstration of the engine: a scene whose objects log their hooks and routines, then exits. */
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/DemoScene.h"
#include "engine/runtime/ConsoleLogSink.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"

int main(int argc, char** argv) {
    int frames = 120;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: kestrova [--frames N]\n");
            return 0;
        }
    }
    engine::ConsoleLogSink console;
    engine::Log::AddSink(&console);
    int result = 0;
    {
        engine::Engine engine;
        kestrova::RegisterDemoScene(engine.Scenes());
        engine.Scenes().Load(kestrova::kDemoSceneNumber);
        for (int frame = 0; frame < frames; ++frame) {
            engine.RunFrame(1.0f / 60.0f);
        }
        engine::Log::Info("Demo finished after " + std::to_string(frames) + " frames");
    }
    engine::Log::RemoveSink(&console);
    return result;
}
