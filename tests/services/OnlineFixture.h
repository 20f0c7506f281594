/** @file OnlineFixture.h A fresh engine with the web client installed and a configuration server on
 * 127.0.0.1, for the online services' tests. */
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "engine/net/HttpClient.h"
#include "tests/support/EngineTest.h"
#include "tests/loopback/LoopbackServer.h"

class OnlineFixture : public testing_support::EngineTest {
protected:
    OnlineFixture() { http.InstallInto(GetEngine()); }

    // Runs frames until `done` holds or `wallSeconds` of real time passed; true when it held.
    template <class Done> bool RunUntil(Done done, double wallSeconds = 5.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= until) {
                return false;
            }
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Frames until nothing is in flight any more.
    bool RunUntilIdle(double wallSeconds = 5.0) {
        return RunUntil([this] { return http.InFlight() == 0; }, wallSeconds);
    }

    testing_support::LoopbackServer server;
    engine::HttpClient http;
};
