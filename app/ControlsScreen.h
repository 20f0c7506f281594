/** @file ControlsScreen.h The screen where the player sees what drives the bus and changes it: a key, a
 * controller button, a stick or a wheel's axis for each control. */
#pragma once

#include <string>
#include <vector>

#include "engine/runtime/InputBindings.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace kestrova {

// Drawn over everything on a canvas of its own, opened from the settings pop-ups. "Change" beside a control
// waits for the next key, controller button, stick or trigger pushed, or a wheel's axis or pedal moved well
// past where it rested, and binds that to the control in place of what it had from the same kind of device
// (a new key replaces the keys and leaves the controller's buttons, and so on). Each change is stored at once
// in the preferences store. Escape is the back key everywhere and is never bound: it cancels a change.
class ControlsScreen : public engine::Behaviour {
public:
    // The controls a player may re-bind, in the order the screen lists them, with the words it shows.
    struct Row {
        const char* action;
        const char* words;
    };
    static const std::vector<Row>& Rows();

    ControlsScreen() = default;
    ControlsScreen(const ControlsScreen&) = default;

    // Builds the screen, hidden, on its own canvas in the scene being built; the one instance of that scene.
    static ControlsScreen* Build();
    // The screen of the loaded scenes, or null.
    static ControlsScreen* Find();

    void VisitHandles(engine::HandleVisitor& visit) override;
    void OnFrame() override;

    void Open();
    void Close();
    bool IsOpen() const;
    // Starts waiting for the input to bind to a row's action; false for an action not on the screen.
    bool StartChange(const std::string& action);
    const std::string& Changing() const { return changing_; }
    // Binds what was pressed as Change would, for tests and for the screen itself.
    void Bind(const std::string& action, const engine::InputSource& source);
    void ResetAll();
    // "Up, W, RightTrigger" for the action's present sources.
    static std::string Describe(const std::vector<engine::InputSource>& sources);

    engine::Handle<engine::GameObject> container;
    engine::Handle<engine::Text> hint;
    std::vector<engine::Handle<engine::Text>> bindingTexts;

private:
    // What moved since the change began, if anything did: a key, a controller button or axis, a joystick's.
    bool TakePressed(engine::InputSource& source);
    void Refresh();

    std::string changing_;
    float joystickRest_[engine::InputState::kJoystickAxes] = {};
    float padRest_[static_cast<int>(engine::GamepadAxis::Count)] = {};
};

} // namespace kestrova
