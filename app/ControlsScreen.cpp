/** @file ControlsScreen.cpp */
#include "app/ControlsScreen.h"

#include <algorithm>
#include <cmath>

#include "app/ControlBindings.h"
#include "app/UiKit.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleVisitor.h"
#include "engine/scene/World.h"
#include "engine/store/PreferencesStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Theme.h"

namespace kestrova {

namespace {

using engine::InputSource;

using Bus_UI::Theme;
// The rows go down from kFirstRow by this step. Nine rows end at 330 - 8 * 76 = -278, above the
// hint at -370; a tenth would land at -354 and run into it.
constexpr float kRowStep = 76.0f;
constexpr float kFirstRow = 330.0f;

const char* kIdleHint = "Choose Change, then press a key, a controller button or move a wheel.";

// Keyboard, game controller, or a plain joystick such as a wheel: a new binding replaces the old ones of its
// own kind only.
int Family(const InputSource& source) {
    switch (source.kind) {
    case InputSource::Kind::Key:
        return 0;
    case InputSource::Kind::GamepadButton:
    case InputSource::Kind::GamepadAxis:
        return 1;
    case InputSource::Kind::JoystickButton:
    case InputSource::Kind::JoystickAxis:
        return 2;
    }
    // Reached only by a kind outside the enumeration. The switch has no default, so a compiler can
    // warn when a new kind is left out.
    return 0;
}

// The name of one source as the player reads it in a row.
std::string Words(const InputSource& source) {
    const std::string sign = source.direction < 0 ? "-" : "+";
    switch (source.kind) {
    case InputSource::Kind::Key:
        return std::string(engine::InputBindings::KeyName(static_cast<engine::Key>(source.code)));
    case InputSource::Kind::GamepadButton:
        return "Pad " + std::string(engine::InputBindings::ButtonName(
                            static_cast<engine::GamepadButton>(source.code)));
    case InputSource::Kind::GamepadAxis: {
        const auto axis = static_cast<engine::GamepadAxis>(source.code);
        // A trigger is pressed one way only, so its sign would tell the player nothing. A stick
        // needs it: left and right are the same axis.
        const bool trigger =
            axis == engine::GamepadAxis::LeftTrigger || axis == engine::GamepadAxis::RightTrigger;
        return "Pad " + std::string(engine::InputBindings::AxisName(axis)) + (trigger ? "" : sign);
    }
    case InputSource::Kind::JoystickButton:
        // Codes count from zero and the words from one, so button 0 reads "Wheel button 1" and
        // axis 2 pushed down reads "Wheel axis 3-".
        return "Wheel button " + std::to_string(source.code + 1);
    case InputSource::Kind::JoystickAxis:
        return "Wheel axis " + std::to_string(source.code + 1) + sign;
    }
    return {};
}

// Null when the engine runs without preferences. The callers then skip saving, and a change lasts
// for this run only.
engine::PreferencesStore* Store() {
    engine::Engine& engine = engine::Engine::Current();
    return engine.HasPreferences() ? &engine.Preferences() : nullptr;
}

} // namespace

// The order here is the order on the screen, and Refresh pairs row i with bindingTexts[i].
// StartChange accepts only actions in this list, so Back, Confirm and the menu directions cannot
// be changed by the player.
const std::vector<ControlsScreen::Row>& ControlsScreen::Rows() {
    static const std::vector<Row> rows = {
        {ControlActions::kGas, "Gas"},
        {ControlActions::kBrake, "Brake"},
        {ControlActions::kLeft, "Steer left"},
        {ControlActions::kRight, "Steer right"},
        {ControlActions::kHandbrake, "Handbrake"},
        {ControlActions::kHorn, "Horn"},
        {ControlActions::kDoors, "Doors"},
        {ControlActions::kCamera, "Change view"},
        {ControlActions::kPause, "Pause (or Escape)"},
    };
    return rows;
}

// Makes the whole screen once and leaves it hidden. The component sits on the canvas and only the
// container below it is switched, so showing and hiding never turns off the object that carries
// the screen.
ControlsScreen* ControlsScreen::Build() {
    engine::GameObject* canvas = UiKit::Canvas("Controls Canvas", 40);
    auto* screen = canvas->AddComponent<ControlsScreen>();
    engine::GameObject* container = UiKit::Fill("Controls Screen", canvas);
    screen->container = container;
    auto* shade = container->AddComponent<engine::Image>();
    shade->SetColor(Theme::Colors().shade);
    engine::GameObject* window =
        &UiKit::Box("Controls Window", container, Theme::Colors().panel, {{0.0f, 0.0f}, {1500.0f, 1000.0f}})
             ->GetGameObject();
    UiKit::Label("Controls Title", window, "Controls", {{0.0f, 430.0f}, {800.0f, 80.0f}}, Theme::kHeading);
    float y = kFirstRow;
    for (const Row& row : Rows()) {
        // A string of its own, which the click listener below copies into its capture, so it
        // outlives this loop.
        const std::string action = row.action;
        UiKit::Label("Control " + action, window, row.words, {{-520.0f, y}, {340.0f, 64.0f}}, 36);
        engine::Text* bound =
            UiKit::Label("Bound " + action, window, "", {{40.0f, y}, {760.0f, 64.0f}}, Theme::kCaption);
        bound->SetColor(Theme::Colors().quietText);
        // Added once for each row, in the order of Rows(). The text starts empty and is filled by
        // Refresh when the screen opens.
        screen->bindingTexts.emplace_back(bound);
        engine::Button* change =
            UiKit::Button("Change " + action, window, "Change", {{580.0f, y}, {220.0f, 64.0f}});
        UiKit::Caption(change->GetGameObject())->SetFontSize(Theme::kCaption);
        change->AddClickListener(screen, [screen, action] { (void)screen->StartChange(action); });
        y -= kRowStep;
    }
    screen->hint = UiKit::Label("Controls Hint", window, kIdleHint, {{0.0f, -370.0f}, {1400.0f, 60.0f}},
                                Theme::kCaption);
    screen->hint.Get()->SetColor(Theme::Colors().accent);
    engine::Button* reset =
        UiKit::Button("Reset Controls", window, "Reset all", {{-200.0f, -440.0f}, {320.0f, 80.0f}});
    reset->AddClickListener(screen, [screen] { screen->ResetAll(); });
    engine::Button* done =
        UiKit::Button("Close Controls", window, "Done", {{200.0f, -440.0f}, {320.0f, 80.0f}});
    done->AddClickListener(screen, [screen] { screen->Close(); });
    container->SetActive(false);
    return screen;
}

ControlsScreen* ControlsScreen::Find() {
    return engine::World::Current().FindObjectOfType<ControlsScreen>();
}

// Passes on each handle the screen keeps, after those of the base class. A new handle member has
// to be added here as well.
void ControlsScreen::VisitHandles(engine::HandleVisitor& visit) {
    Behaviour::VisitHandles(visit);
    visit(container, hint);
    // Taken by reference, so the visitor gets the stored handle and not a copy.
    for (auto& text : bindingTexts) {
        visit(text);
    }
}

// Drops a change left waiting and fills in the rows before showing them, so bindings altered while
// the screen was hidden are up to date.
void ControlsScreen::Open() {
    changing_.clear();
    Refresh();
    if (engine::GameObject* shown = container.Get()) {
        shown->SetActive(true);
    }
}

// Clearing the action matters as much as hiding: OnFrame goes by changing_ alone, so a change left
// waiting would still catch the next key.
void ControlsScreen::Close() {
    changing_.clear();
    if (engine::GameObject* shown = container.Get()) {
        shown->SetActive(false);
    }
}

bool ControlsScreen::IsOpen() const {
    const engine::GameObject* shown = container.Get();
    return shown != nullptr && shown->ActiveSelf();
}

// Starts waiting for a press that OnFrame will pick up. An action without a row returns false and
// leaves a change already under way as it was.
bool ControlsScreen::StartChange(const std::string& action) {
    const auto& rows = Rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return action == r.action; });
    if (row == rows.end()) {
        return false;
    }
    changing_ = action;
    // Where every axis rests now: a wheel's pedals may rest at one end of their travel.
    const engine::InputState& input = engine::Input::State();
    // TakePressed measures movement from these values. A pedal resting at +1 would otherwise count
    // as pushed at once and be bound without being touched.
    for (int axis = 0; axis < engine::InputState::kJoystickAxes; ++axis) {
        joystickRest_[axis] = input.JoystickAxisValue(axis);
    }
    for (int axis = 0; axis < static_cast<int>(engine::GamepadAxis::Count); ++axis) {
        padRest_[axis] = input.GamepadAxisValue(static_cast<engine::GamepadAxis>(axis));
    }
    if (engine::Text* words = hint.Get()) {
        words->SetText(std::string("Press what should work ") + row->words +
                       " (a key, a controller button, or move a wheel). Escape cancels.");
    }
    return true;
}

// Looks for the first new input in a fixed order: keys, controller buttons, controller axes,
// joystick buttons, joystick axes. If two come in the same frame, the earlier kind wins. source is
// written only when the result is true.
bool ControlsScreen::TakePressed(InputSource& source) {
    const engine::InputState& input = engine::Input::State();
    for (int key = 0; key < static_cast<int>(engine::Key::Count); ++key) {
        const auto k = static_cast<engine::Key>(key);
        // The back key stays the back key, and F11 the full screen.
        if (k == engine::Key::Escape || k == engine::Key::Back || k == engine::Key::F11) {
            continue;
        }
        if (input.KeyPressed(k)) {
            source = InputSource::Of(k);
            return true;
        }
    }
    for (int button = 0; button < static_cast<int>(engine::GamepadButton::Count); ++button) {
        if (input.GamepadButtonPressed(static_cast<engine::GamepadButton>(button))) {
            source = InputSource::Of(static_cast<engine::GamepadButton>(button));
            return true;
        }
    }
    for (int axis = 0; axis < static_cast<int>(engine::GamepadAxis::Count); ++axis) {
        const float moved = input.GamepadAxisValue(static_cast<engine::GamepadAxis>(axis)) - padRest_[axis];
        if (std::abs(moved) > 0.5f) {
            // The player has to push past 0.5 to choose an axis, but the binding holds from 0.3,
            // so in play a lighter push is enough.
            source = InputSource::Of(static_cast<engine::GamepadAxis>(axis), moved > 0.0f ? 1 : -1, 0.3f);
            return true;
        }
    }
    for (int button = 0; button < engine::InputState::kJoystickButtons; ++button) {
        if (input.JoystickButtonPressed(button)) {
            source = InputSource::JoystickButton(button);
            return true;
        }
    }
    for (int axis = 0; axis < engine::InputState::kJoystickAxes; ++axis) {
        const float rest = joystickRest_[axis];
        const float moved = input.JoystickAxisValue(axis) - rest;
        if (std::abs(moved) > 0.6f) {
            const int direction = moved > 0.0f ? 1 : -1;
            // Held once it is past half of the way from where it rested: a pedal resting at one end still
            // reads as let go there.
            const float threshold = std::clamp(static_cast<float>(direction) * rest + 0.5f, 0.0f, 0.9f);
            source = InputSource::JoystickAxis(axis, direction, threshold);
            return true;
        }
    }
    return false;
}

// Does nothing unless a change is waiting. Escape and Back are tested first and cancel it with the
// bindings untouched; TakePressed passes over both keys, so neither can be bound.
void ControlsScreen::OnFrame() {
    if (changing_.empty()) {
        return;
    }
    if (engine::Input::KeyPressed(engine::Key::Escape) || engine::Input::KeyPressed(engine::Key::Back)) {
        changing_.clear();
        Refresh();
        return;
    }
    InputSource source;
    if (TakePressed(source)) {
        // Bind takes the name by reference and clears changing_ before it ends, so it is given a
        // copy.
        const std::string action = changing_;
        Bind(action, source);
    }
}

// Replaces the action's sources of one family and keeps the rest. Binding G to Gas at its defaults
// drops Up and W, and leaves G, the right trigger and the wheel's pedal.
void ControlsScreen::Bind(const std::string& action, const InputSource& source) {
    engine::InputBindings& bindings = engine::Engine::Current().Bindings();
    std::vector<InputSource> sources;
    if (const std::vector<InputSource>* now = bindings.Find(action)) {
        for (const InputSource& kept : *now) {
            if (Family(kept) != Family(source)) {
                sources.push_back(kept);
            }
        }
    }
    // The newest source goes to the front, so the row names it first.
    sources.insert(sources.begin(), source);
    bindings.Set(action, std::move(sources));
    // Saves this one action; ResetAll, which touches every action, saves them all.
    if (engine::PreferencesStore* store = Store()) {
        bindings.Save(*store, action);
    }
    changing_.clear();
    Refresh();
}

void ControlsScreen::ResetAll() {
    engine::InputBindings& bindings = engine::Engine::Current().Bindings();
    bindings.ResetAllToDefaults();
    if (engine::PreferencesStore* store = Store()) {
        bindings.SaveAll(*store);
    }
    changing_.clear();
    Refresh();
}

// Joins the sources in their stored order with commas. An empty list gives "(nothing)", the same
// words Refresh uses for an action that has no list.
std::string ControlsScreen::Describe(const std::vector<InputSource>& sources) {
    std::string words;
    for (const InputSource& source : sources) {
        if (!words.empty()) {
            words += ", ";
        }
        words += Words(source);
    }
    return words.empty() ? "(nothing)" : words;
}

// Rewrites every row from the bindings in force. The loop stops at the shorter of the two lists,
// and a text that no longer exists is passed over.
void ControlsScreen::Refresh() {
    const engine::InputBindings& bindings = engine::Engine::Current().Bindings();
    const auto& rows = Rows();
    for (std::size_t i = 0; i < rows.size() && i < bindingTexts.size(); ++i) {
        if (engine::Text* text = bindingTexts[i].Get()) {
            const std::vector<InputSource>* sources = bindings.Find(rows[i].action);
            text->SetText(sources != nullptr ? Describe(*sources) : "(nothing)");
        }
    }
    // While a change is waiting the hint holds its instructions and must stay. That is why the
    // callers clear changing_ before they call this.
    if (engine::Text* words = hint.Get(); words != nullptr && changing_.empty()) {
        words->SetText(kIdleHint);
    }
}

} // namespace kestrova
