/** @file InputBindings.h Named actions (Gas, Left, Confirm...) and what holds them: keys, controller
 * buttons, and axes pushed past a threshold; re-bindable and kept in the preferences store. */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Input.h"

namespace engine {

class PreferencesStore;

// One thing that can hold an action.
struct InputSource {
    enum class Kind : std::uint8_t { Key, GamepadButton, GamepadAxis, JoystickButton, JoystickAxis };
    Kind kind = Kind::Key;
    // The engine::Key, GamepadButton or GamepadAxis as a number, or the joystick's axis or button number.
    int code = 0;
    // Axes only: +1 holds while the axis is above `threshold`, -1 while it is below -`threshold`.
    int direction = 1;
    float threshold = 0.5f; // 0..1, a fraction of the axis's travel

    static InputSource Of(Key key) { return {Kind::Key, static_cast<int>(key), 1, 0.5f}; }
    static InputSource Of(GamepadButton button) {
        return {Kind::GamepadButton, static_cast<int>(button), 1, 0.5f};
    }
    static InputSource Of(GamepadAxis axis, int direction, float threshold) {
        return {Kind::GamepadAxis, static_cast<int>(axis), direction, threshold};
    }
    static InputSource JoystickButton(int button) { return {Kind::JoystickButton, button, 1, 0.5f}; }
    static InputSource JoystickAxis(int axis, int direction, float threshold) {
        return {Kind::JoystickAxis, axis, direction, threshold};
    }
    bool operator==(const InputSource&) const = default;
};

// Each action has its defaults (set by the game when it starts) and its current sources, which start as the
// defaults and change when the player re-binds it. Lookups by name walk a short list without allocating.
//
// The stored record of an action ("Binding.<Action>") is its sources separated by commas, each as
// "key:W", "pad:A", "padaxis:RightTrigger+0.3", "joy:3" or "joyaxis:2-0.5" (the sign is the direction, the
// number the threshold); an empty record leaves the action unbound, as the player chose. A damaged record
// (an unknown name, a threshold outside 0..1, a record too long) logs one line and leaves that action at its
// default; the other actions still load.
class InputBindings {
public:
    static constexpr std::size_t kMaxSources = 16;
    static constexpr std::size_t kMaxRecordLength = 512;

    // Adds the action, or replaces its defaults; its current sources become the defaults.
    void SetDefault(std::string_view action, std::vector<InputSource> sources);
    // Re-binds an action (added if unknown). Sources past kMaxSources are dropped.
    void Set(std::string_view action, std::vector<InputSource> sources);
    void ResetToDefault(std::string_view action);
    void ResetAllToDefaults();
    void Clear();
    // Null for an unknown action.
    const std::vector<InputSource>* Find(std::string_view action) const;
    const std::vector<InputSource>* DefaultOf(std::string_view action) const;
    std::vector<std::string> ActionNames() const;

    // Any source holds it now.
    bool Held(const InputState& input, std::string_view action) const;
    // It went from not held to held this frame: a key's or button's press, an axis crossing its threshold.
    bool Pressed(const InputState& input, std::string_view action) const;
    static bool SourceHeld(const InputState& input, const InputSource& source);
    static bool SourcePressed(const InputState& input, const InputSource& source);

    // For a settings screen that re-binds an action to "the next thing pressed": the first key, controller
    // button or joystick button pressed this frame, else the first axis pushed past half its travel this
    // frame (with that direction and a threshold of one half). Nothing when nothing was.
    static std::optional<InputSource> FirstPressed(const InputState& input);
    // As a settings screen shows a source: "W", "Pad A", "Pad RightTrigger", "Wheel axis 2 -".
    static std::string Describe(const InputSource& source);

    // --- Stored records ------------------------------------------------------------------------------
    static std::string PreferenceKey(std::string_view action) { return "Binding." + std::string(action); }
    static std::string Format(const std::vector<InputSource>& sources);
    static std::string Format(const InputSource& source);
    // Nothing for a damaged record.
    static std::optional<std::vector<InputSource>> Parse(std::string_view record);
    // Reads every known action's record; an action without one keeps its default.
    void Load(const PreferencesStore& store);
    // Writes one action's record (or every action's), so a re-binding survives the next start.
    void Save(PreferencesStore& store, std::string_view action) const;
    void SaveAll(PreferencesStore& store) const;

    // Names as records and menus show them ("W", "Up", "RightTrigger"); empty for a value out of range.
    static std::string_view KeyName(Key key);
    static std::optional<Key> KeyFromName(std::string_view name);
    static std::string_view ButtonName(GamepadButton button);
    static std::string_view AxisName(GamepadAxis axis);

private:
    struct Action {
        std::string name;
        std::vector<InputSource> defaults;
        std::vector<InputSource> sources;
    };
    Action* FindAction(std::string_view action);
    const Action* FindAction(std::string_view action) const;
    std::vector<Action> actions_;
};

} // namespace engine
