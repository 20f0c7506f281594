/** @file ScreenshotDirector.cpp */
#include "app/ScreenshotDirector.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/ControlsScreen.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "ui/Panel.h"
#include "ui/Popup.h"

namespace kestrova {

namespace {

// Watches what is on screen and keeps at most one picture request waiting, as a file path in
// pending_. Each late frame compares the text from DescribeScreen with the last one: a change
// restarts the settle clock, and once the text has held long enough Request builds a numbered
// path. A second, optional timer asks at fixed intervals. TakeRequest hands the path over and
// empties pending_, so it has to be called between frames, before a newer screen's request
// replaces the old one.
bool Shown(const engine::Handle<engine::GameObject>& container) {
    const engine::GameObject* object = container.Get();
    return object != nullptr && object->ActiveInHierarchy();
}

// "Level Select Panel" to "Level-Select-Panel": a file name without spaces or signs a shell trips over.
std::string FileWord(const std::string& text) {
    std::string word;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) != 0) {
            word += c;
        } else if (!word.empty() && word.back() != '-') {
            // A run of spaces and signs gives one dash, and none at the start: "Panel + Popup"
            // becomes "Panel-Popup".
            word += '-';
        }
    }
    while (!word.empty() && word.back() == '-') {
        word.pop_back();
    }
    return word.empty() ? "Screen" : word;
}

} // namespace

void ScreenshotDirector::Configure(std::string folder, double everySeconds) {
    folder_ = std::move(folder);
    // A zero, negative, infinite or NaN interval becomes 0, which turns the timed pictures off.
    everySeconds_ = everySeconds > 0.0 && std::isfinite(everySeconds) ? everySeconds : 0.0;
    nextTimed_ = -1.0;
    // Negative means the clock has not started; the next OnLateFrame with a folder set starts it.
    startedAt_ = -1.0;
}

std::string ScreenshotDirector::DescribeScreen() {
    engine::World& world = engine::World::Current();
    std::string scenes;
    for (const auto& scene : world.Scenes()) {
        if (!scenes.empty()) {
            scenes += " ";
        }
        scenes += scene->Name();
    }
    std::vector<Bus_UI::Panel*> panels;
    world.FindObjectsOfType(panels);
    std::vector<Bus_UI::Popup*> popups;
    world.FindObjectsOfType(popups);
    std::string shown;
    for (const Bus_UI::Panel* panel : panels) {
        if (Shown(panel->container)) {
            shown += (shown.empty() ? "" : " + ") + panel->GetGameObject().Name();
        }
    }
    for (const Bus_UI::Popup* popup : popups) {
        if (Shown(popup->container)) {
            shown += (shown.empty() ? "" : " + ") + popup->GetGameObject().Name();
        }
    }
    std::vector<ControlsScreen*> controls;
    world.FindObjectsOfType(controls);
    for (const ControlsScreen* screen : controls) {
        if (screen->IsOpen()) {
            shown += (shown.empty() ? "" : " + ") + std::string("Controls Screen");
        }
    }
    return scenes + ": " + (shown.empty() ? std::string("no panel") : shown);
}

void ScreenshotDirector::OnLateFrame() {
    if (folder_.empty()) {
        return;
    }
    const double now = engine::Engine::Current().GetTime().unscaledSinceStart;
    if (startedAt_ < 0.0) {
        startedAt_ = now;
        nextTimed_ = now + everySeconds_;
    }
    const std::string screen = DescribeScreen();
    if (screen != screen_) {
        screen_ = screen;
        changedAt_ = now;
        taken_ = false;
    } else if (!taken_ && now - changedAt_ >= kSettleSeconds) {
        taken_ = true;
        // Drops the scene names from the file name: "Menu: Main Menu Panel" asks for "Main Menu
        // Panel".
        const auto colon = screen.find(": ");
        Request(colon == std::string::npos ? screen : screen.substr(colon + 2));
    }
    if (everySeconds_ > 0.0 && now >= nextTimed_) {
        // Named after the planned time, not the frame's own: with an interval of 12, a frame at
        // 12.02 s still gives "at-12s".
        const int seconds = static_cast<int>(std::lround(nextTimed_ - startedAt_));
        nextTimed_ += everySeconds_;
        // A settled screen's request goes first. The timed one is dropped, not delayed, since
        // nextTimed_ has already moved on.
        if (pending_.empty()) {
            Request("at-" + std::to_string(seconds) + "s");
        }
    }
}

void ScreenshotDirector::Request(const std::string& name) {
    ++counter_;
    char number[16];
    // Three digits keep the files in order by name up to 999; larger numbers just grow wider, and
    // 16 bytes hold the longest int with its dash.
    std::snprintf(number, sizeof number, "%03d-", counter_);
    pending_ = (std::filesystem::path(folder_) / (number + FileWord(name) + ".png")).string();
}

std::string ScreenshotDirector::TakeRequest() {
    std::string taken;
    taken.swap(pending_);
    return taken;
}

} // namespace kestrova
