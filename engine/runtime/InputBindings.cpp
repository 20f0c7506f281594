/** @file InputBindings.cpp */
#include "engine/runtime/InputBindings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/runtime/Log.h"
#include "engine/store/PreferencesStore.h"

namespace engine {

namespace {

// In the order of engine::Key; a new key is added at the same place in both.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames = {
    "Back", "Escape", "Enter", "Space",     "Tab",        "Backspace",   "Up",
    "Down", "Left",   "Right", "LeftShift", "RightShift", "LeftControl", "RightControl",
    "A",    "B",      "C",     "D",         "E",          "F",           "G",
    "H",    "I",      "J",     "K",         "L",          "M",           "N",
    "O",    "P",      "Q",     "R",         "S",          "T",           "U",
    "V",    "W",      "X",     "Y",         "Z",          "0",           "1",
    "2",    "3",      "4",     "5",         "6",          "7",           "8",
    "9",    "F1",     "F2",    "F3",        "F4",         "F5",          "F6",
    "F7",   "F8",     "F9",    "F10",       "F11",        "F12",
};

// Indexed by the number of a GamepadButton, so the names must stand in the order of that enum.
// They are also written into stored records: after a rename, an old record with the former name no
// longer parses and Load puts that action back to its default. "A" and "Back" are key names too;
// the "pad:" or "key:" in front keeps them apart.
constexpr std::array<std::string_view, static_cast<std::size_t>(GamepadButton::Count)> kButtonNames = {
    "A",
    "B",
    "X",
    "Y",
    "Back",
    "Start",
    "LeftStick",
    "RightStick",
    "LeftShoulder",
    "RightShoulder",
    "DPadUp",
    "DPadDown",
    "DPadLeft",
    "DPadRight",
};

// The same rule as for the buttons: the position is the GamepadAxis number, and the text is part
// of the stored format.
constexpr std::array<std::string_view, static_cast<std::size_t>(GamepadAxis::Count)> kAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger",
};

// The position found doubles as the enum value, which is why callers cast it straight to Key,
// GamepadButton or GamepadAxis. The match is exact, case included: "w" is not "W".
template <std::size_t N>
std::optional<int> IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// Strips spaces and tabs from both ends by narrowing the view. Nothing is copied, so the result
// lives no longer than the text behind it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Reads a whole number from 0 up to, but not including, `below`. With below = 8, "7" gives 7,
// while "8" and "-1" are out of range.
std::optional<int> ParseNumber(std::string_view text, int below) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be reached, or "3x" would pass as 3. Empty text and a number too large for int
    // come back as an error from from_chars.
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value >= below) {
        return std::nullopt;
    }
    return value;
}

// "<name or number><+|-><threshold>", as in "RightTrigger+0.3" or "2-0.5".
struct AxisText {
    // A view into the text given to ParseAxis, so it must be used while that text is alive.
    std::string_view name;
    int direction = 1;
    float threshold = 0.5f;
};

// Splits at the last sign. "RightTrigger+0.3" has it at position 12, which gives the name
// "RightTrigger", direction 1 and threshold 0.3. The name is not looked up here, as its meaning
// depends on whether the source is "padaxis" or "joyaxis".
std::optional<AxisText> ParseAxis(std::string_view text) {
    const std::size_t sign = text.find_last_of("+-");
    // A sign at position 0 would leave no axis name in front of it.
    if (sign == std::string_view::npos || sign == 0) {
        return std::nullopt;
    }
    AxisText axis;
    axis.name = text.substr(0, sign);
    axis.direction = text[sign] == '+' ? 1 : -1;
    const std::string_view number = text.substr(sign + 1);
    float threshold = 0.0f;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), threshold);
    // from_chars also accepts "nan" and "inf". A NaN compares false with both limits, so the range
    // test alone would let it through; isfinite stops it.
    if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
        !std::isfinite(threshold) || threshold < 0.0f || threshold > 1.0f) {
        return std::nullopt;
    }
    axis.threshold = threshold;
    return axis;
}

// Turns one trimmed part of a record into a source. The text before the first colon picks the name
// table or number range for the rest. An unknown kind, name or number falls through to the empty
// result at the end, which makes Parse reject the whole record.
std::optional<InputSource> ParseSource(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view kind = text.substr(0, colon);
    const std::string_view value = text.substr(colon + 1);
    if (kind == "key") {
        if (const std::optional<Key> key = InputBindings::KeyFromName(value)) {
            return InputSource::Of(*key);
        }
    } else if (kind == "pad") {
        if (const std::optional<int> button = IndexOf(kButtonNames, value)) {
            return InputSource::Of(static_cast<GamepadButton>(*button));
        }
    } else if (kind == "joy") {
        if (const std::optional<int> button = ParseNumber(value, InputState::kJoystickButtons)) {
            return InputSource::JoystickButton(*button);
        }
    } else if (kind == "padaxis" || kind == "joyaxis") {
        const std::optional<AxisText> axis = ParseAxis(value);
        if (!axis) {
            return std::nullopt;
        }
        if (kind == "padaxis") {
            if (const std::optional<int> index = IndexOf(kAxisNames, axis->name)) {
                return InputSource::Of(static_cast<GamepadAxis>(*index), axis->direction, axis->threshold);
            }
        } else if (const std::optional<int> index = ParseNumber(axis->name, InputState::kJoystickAxes)) {
            return InputSource::JoystickAxis(*index, axis->direction, axis->threshold);
        }
    }
    return std::nullopt;
}

// Reads the axis of a source for this frame or, with `previous`, for the frame before.
// SourcePressed compares the two to find a crossing.
float AxisValue(const InputState& input, const InputSource& source, bool previous) {
    if (source.kind == InputSource::Kind::GamepadAxis) {
        // A number outside the enum reads as an axis at rest, which PastThreshold never counts as
        // held, not even with a threshold of zero.
        if (source.code < 0 || source.code >= static_cast<int>(GamepadAxis::Count)) {
            return 0.0f;
        }
        const auto axis = static_cast<GamepadAxis>(source.code);
        return previous ? input.GamepadAxisPreviousValue(axis) : input.GamepadAxisValue(axis);
    }
    return previous ? input.JoystickAxisPreviousValue(source.code) : input.JoystickAxisValue(source.code);
}

// Multiplying by the direction lets one comparison serve both ways: a value of -0.6 with direction
// -1 becomes 0.6 and passes a threshold of 0.5, while +0.6 becomes -0.6 and does not.
bool PastThreshold(float value, const InputSource& source) {
    // A threshold of zero still needs the axis off its rest.
    const float along = value * static_cast<float>(source.direction >= 0 ? 1 : -1);
    return source.threshold > 0.0f ? along >= source.threshold : along > 0.0f;
}

} // namespace

// --- Actions ---------------------------------------------------------------------------------------------

InputBindings::Action* InputBindings::FindAction(std::string_view action) {
    auto found = std::find_if(actions_.begin(), actions_.end(),
                              [action](const Action& a) { return a.name == action; });
    return found != actions_.end() ? &*found : nullptr;
}

const InputBindings::Action* InputBindings::FindAction(std::string_view action) const {
    auto found = std::find_if(actions_.begin(), actions_.end(),
                              [action](const Action& a) { return a.name == action; });
    return found != actions_.end() ? &*found : nullptr;
}

// Overwrites the current sources as well as the defaults, so it has to run before Load: called
// afterwards, it would replace the player's loaded binding.
void InputBindings::SetDefault(std::string_view action, std::vector<InputSource> sources) {
    if (sources.size() > kMaxSources) {
        sources.resize(kMaxSources);
    }
    Action* found = FindAction(action);
    if (found == nullptr) {
        actions_.push_back({std::string(action), {}, {}});
        found = &actions_.back();
    }
    // Copy first, then move: after the move on the next line `sources` no longer holds the list.
    found->defaults = sources;
    found->sources = std::move(sources);
}

// Leaves the defaults alone, so ResetToDefault can still bring them back. An action added here has
// empty defaults, and a reset leaves it unbound.
void InputBindings::Set(std::string_view action, std::vector<InputSource> sources) {
    if (sources.size() > kMaxSources) {
        sources.resize(kMaxSources);
    }
    if (Action* found = FindAction(action)) {
        found->sources = std::move(sources);
    } else {
        actions_.push_back({std::string(action), {}, std::move(sources)});
    }
}

// Changes the sources in memory alone; a stored record keeps the old binding until Save or SaveAll
// writes over it.
void InputBindings::ResetToDefault(std::string_view action) {
    if (Action* found = FindAction(action)) {
        found->sources = found->defaults;
    }
}

void InputBindings::ResetAllToDefaults() {
    for (Action& action : actions_) {
        action.sources = action.defaults;
    }
}

void InputBindings::Clear() {
    actions_.clear();
}

// The result points into the action itself. Adding an action may move the list and Clear empties
// it, so don't keep the pointer across either. An unbound action gives an empty list, not null.
const std::vector<InputSource>* InputBindings::Find(std::string_view action) const {
    const Action* found = FindAction(action);
    return found != nullptr ? &found->sources : nullptr;
}

const std::vector<InputSource>* InputBindings::DefaultOf(std::string_view action) const {
    const Action* found = FindAction(action);
    return found != nullptr ? &found->defaults : nullptr;
}

std::vector<std::string> InputBindings::ActionNames() const {
    std::vector<std::string> names;
    names.reserve(actions_.size());
    for (const Action& action : actions_) {
        names.push_back(action.name);
    }
    return names;
}

// The code is checked against the enum's range before the cast, so a key or controller button
// number outside it counts as not held.
bool InputBindings::SourceHeld(const InputState& input, const InputSource& source) {
    switch (source.kind) {
    case InputSource::Kind::Key:
        return source.code >= 0 && source.code < static_cast<int>(Key::Count) &&
               input.KeyHeld(static_cast<Key>(source.code));
    case InputSource::Kind::GamepadButton:
        return source.code >= 0 && source.code < static_cast<int>(GamepadButton::Count) &&
               input.GamepadButtonHeld(static_cast<GamepadButton>(source.code));
    case InputSource::Kind::JoystickButton:
        return input.JoystickButtonHeld(source.code);
    case InputSource::Kind::GamepadAxis:
    case InputSource::Kind::JoystickAxis:
        return PastThreshold(AxisValue(input, source, false), source);
    }
    return false;
}

// For keys and buttons the input state reports the press itself. An axis has no such event, so its
// press is worked out from two frames.
bool InputBindings::SourcePressed(const InputState& input, const InputSource& source) {
    switch (source.kind) {
    case InputSource::Kind::Key:
        return source.code >= 0 && source.code < static_cast<int>(Key::Count) &&
               input.KeyPressed(static_cast<Key>(source.code));
    case InputSource::Kind::GamepadButton:
        return source.code >= 0 && source.code < static_cast<int>(GamepadButton::Count) &&
               input.GamepadButtonPressed(static_cast<GamepadButton>(source.code));
    case InputSource::Kind::JoystickButton:
        return input.JoystickButtonPressed(source.code);
    case InputSource::Kind::GamepadAxis:
    case InputSource::Kind::JoystickAxis:
        // With a threshold of 0.5, going from 0.3 to 0.7 is a press; going from 0.6 to 0.8 is not,
        // as the axis was already past it.
        return PastThreshold(AxisValue(input, source, false), source) &&
               !PastThreshold(AxisValue(input, source, true), source);
    }
    return false;
}

bool InputBindings::Held(const InputState& input, std::string_view action) const {
    const Action* found = FindAction(action);
    return found != nullptr &&
           std::any_of(found->sources.begin(), found->sources.end(),
                       [&](const InputSource& source) { return SourceHeld(input, source); });
}

// Looks at all the sources before deciding. With W held since earlier and Up pressed now, W sets
// heldBefore and Up sets pressedNow, so the result is false. Had W been up, the same press of Up
// would give true.
bool InputBindings::Pressed(const InputState& input, std::string_view action) const {
    const Action* found = FindAction(action);
    if (found == nullptr) {
        return false;
    }
    // Pressed when the action as a whole goes down: a second key added to one already held is no new press.
    bool pressedNow = false;
    // Must be gathered over the whole list: leaving the loop at the first pressed source would
    // miss a held one further on.
    bool heldBefore = false;
    for (const InputSource& source : found->sources) {
        const bool held = SourceHeld(input, source);
        const bool pressed = SourcePressed(input, source);
        pressedNow = pressedNow || pressed;
        // Held now and not pressed now means it was held the frame before; a key pressed and released
        // between two frames is pressed without being held.
        heldBefore = heldBefore || (held && !pressed);
    }
    return pressedNow && !heldBefore;
}

// The order decides when several things go down in one frame: keys, then controller buttons,
// joystick buttons, controller axes and joystick axes, with lower numbers first. Escape is
// returned like the other keys, so a screen that cancels with it must check for it.
std::optional<InputSource> InputBindings::FirstPressed(const InputState& input) {
    for (int key = 0; key < static_cast<int>(Key::Count); ++key) {
        if (input.KeyPressed(static_cast<Key>(key))) {
            return InputSource::Of(static_cast<Key>(key));
        }
    }
    for (int button = 0; button < static_cast<int>(GamepadButton::Count); ++button) {
        if (input.GamepadButtonPressed(static_cast<GamepadButton>(button))) {
            return InputSource::Of(static_cast<GamepadButton>(button));
        }
    }
    for (int button = 0; button < InputState::kJoystickButtons; ++button) {
        if (input.JoystickButtonPressed(button)) {
            return InputSource::JoystickButton(button);
        }
    }
    // Small movements of a stick at rest stay below one half and so are not taken for the player's
    // choice.
    constexpr float kHalf = 0.5f;
    for (int axis = 0; axis < static_cast<int>(GamepadAxis::Count); ++axis) {
        // Both directions are tried, as the one that matches becomes part of the new binding. At
        // one half a value can't be past the threshold both ways.
        for (int direction : {1, -1}) {
            const InputSource source = InputSource::Of(static_cast<GamepadAxis>(axis), direction, kHalf);
            if (SourcePressed(input, source)) {
                return source;
            }
        }
    }
    for (int axis = 0; axis < InputState::kJoystickAxes; ++axis) {
        for (int direction : {1, -1}) {
            const InputSource source = InputSource::JoystickAxis(axis, direction, kHalf);
            if (SourcePressed(input, source)) {
                return source;
            }
        }
    }
    return std::nullopt;
}

// Text for the player, which Parse does not read back; Format writes the stored form.
std::string InputBindings::Describe(const InputSource& source) {
    const char* sign = source.direction >= 0 ? " +" : " -";
    switch (source.kind) {
    case InputSource::Kind::Key:
        return std::string(KeyName(static_cast<Key>(source.code)));
    case InputSource::Kind::GamepadButton:
        return "Pad " + std::string(ButtonName(static_cast<GamepadButton>(source.code)));
    case InputSource::Kind::GamepadAxis: {
        const auto axis = static_cast<GamepadAxis>(source.code);
        // A trigger is shown without its sign, though the source still carries a direction that
        // counts when it is read.
        const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
        return "Pad " + std::string(AxisName(axis)) + (trigger ? "" : sign);
    }
    case InputSource::Kind::JoystickButton:
        return "Wheel button " + std::to_string(source.code);
    case InputSource::Kind::JoystickAxis:
        return "Wheel axis " + std::to_string(source.code) + sign;
    }
    return {};
}

// --- Records ---------------------------------------------------------------------------------------------

std::string_view InputBindings::KeyName(Key key) {
    return key < Key::Count ? kKeyNames[static_cast<std::size_t>(key)] : std::string_view{};
}

// The reverse of KeyName, used by ParseSource for "key:" records.
std::optional<Key> InputBindings::KeyFromName(std::string_view name) {
    const std::optional<int> index = IndexOf(kKeyNames, name);
    return index ? std::optional<Key>(static_cast<Key>(*index)) : std::nullopt;
}

std::string_view InputBindings::ButtonName(GamepadButton button) {
    return button < GamepadButton::Count ? kButtonNames[static_cast<std::size_t>(button)]
                                         : std::string_view{};
}

std::string_view InputBindings::AxisName(GamepadAxis axis) {
    return axis < GamepadAxis::Count ? kAxisNames[static_cast<std::size_t>(axis)] : std::string_view{};
}

// Writes the form ParseSource reads, so a change to a prefix or to the axis tail must be made in
// both.
std::string InputBindings::Format(const InputSource& source) {
    // The threshold keeps two decimals: 0.333 is stored as "0.33" and loads as 0.33, so a source
    // may not compare equal to itself after a save and a load.
    auto axisTail = [&source] {
        char number[16];
        std::snprintf(number, sizeof number, "%.2f", static_cast<double>(source.threshold));
        return std::string(source.direction >= 0 ? "+" : "-") + number;
    };
    switch (source.kind) {
    case InputSource::Kind::Key:
        return "key:" + std::string(KeyName(static_cast<Key>(source.code)));
    case InputSource::Kind::GamepadButton:
        return "pad:" + std::string(ButtonName(static_cast<GamepadButton>(source.code)));
    case InputSource::Kind::JoystickButton:
        return "joy:" + std::to_string(source.code);
    case InputSource::Kind::GamepadAxis:
        return "padaxis:" + std::string(AxisName(static_cast<GamepadAxis>(source.code))) + axisTail();
    case InputSource::Kind::JoystickAxis:
        return "joyaxis:" + std::to_string(source.code) + axisTail();
    }
    return {};
}

// No sources give an empty record, which Parse turns back into an empty list; that is how an
// unbound action is kept. At the longest, 16 sources such as "padaxis:RightTrigger+0.30" take 16 *
// 25 + 15 * 2 = 430 characters, within kMaxRecordLength. Check this sum again if a limit or a name
// grows.
std::string InputBindings::Format(const std::vector<InputSource>& sources) {
    std::string record;
    for (const InputSource& source : sources) {
        if (!record.empty()) {
            record += ", ";
        }
        record += Format(source);
    }
    return record;
}

// All or nothing: one bad part rejects the record, so a binding is never half loaded. For "key:W,
// pad:A" the first pass takes "key:W" up to the comma at 5, and the second trims " pad:A" and ends
// the loop, as no comma is left.
std::optional<std::vector<InputSource>> InputBindings::Parse(std::string_view record) {
    if (record.size() > kMaxRecordLength) {
        return std::nullopt;
    }
    std::vector<InputSource> sources;
    record = Trim(record);
    while (!record.empty()) {
        const std::size_t comma = record.find(',');
        const std::string_view part = Trim(record.substr(0, comma));
        const std::optional<InputSource> source = ParseSource(part);
        // Checked before adding, so a 17th source makes the record damaged, whereas Set and
        // SetDefault cut the list at 16.
        if (!source || sources.size() == kMaxSources) {
            return std::nullopt;
        }
        sources.push_back(*source);
        if (comma == std::string_view::npos) {
            break;
        }
        record.remove_prefix(comma + 1);
        // A trailing comma leaves an empty part, which is damage, not an empty list.
        if (Trim(record).empty()) {
            return std::nullopt;
        }
    }
    return sources;
}

// Goes through the actions already known, so they must be added with SetDefault first; a record
// for another name is not looked at.
void InputBindings::Load(const PreferencesStore& store) {
    for (Action& action : actions_) {
        const std::string key = PreferenceKey(action.name);
        // A missing record and an empty one differ: the first means the default, the second that
        // the player left the action unbound. Asking for the string alone might not tell them
        // apart.
        if (!store.HasKey(key)) {
            // Assigned even though nothing was stored, so a re-binding that was not saved is
            // dropped by a new Load.
            action.sources = action.defaults;
            continue;
        }
        const std::string record = store.GetString(key);
        if (std::optional<std::vector<InputSource>> sources = Parse(record)) {
            action.sources = std::move(*sources);
        } else {
            action.sources = action.defaults;
            // Shortened to 80 characters for the log line, as a rejected record can be of any
            // length.
            const std::string shown = record.size() > 80 ? record.substr(0, 80) + "..." : record;
            Log::Warning("Controls: the stored binding of " + action.name + " (\"" + shown +
                         "\") cannot be read; it is back to its default");
        }
    }
}

// An unknown action writes nothing. A record is written even when the sources equal the defaults,
// and from then on Load prefers it to a default changed later.
void InputBindings::Save(PreferencesStore& store, std::string_view action) const {
    if (const Action* found = FindAction(action)) {
        store.SetString(PreferenceKey(found->name), Format(found->sources));
    }
}

void InputBindings::SaveAll(PreferencesStore& store) const {
    for (const Action& action : actions_) {
        store.SetString(PreferenceKey(action.name), Format(action.sources));
    }
}

} // namespace engine
