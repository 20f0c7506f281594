/** @file SignalLook.h The lights' signs that read without colour, and the colour-blind-safe palette on the
 * lights and the driving screen's stop-and-go colours. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/media/Material.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

class DashboardUIHandler;
class LevelCompletePanel;
class PenaltyRewardHandler;

namespace engine {
class GameObject;
class MeshRenderer;
} // namespace engine

namespace Traffic {
class RoadTrafficLight;
class TrainTrafficLight;
} // namespace Traffic

namespace kestrova {

// Every light gets a dark sign board under its lamps, facing its traffic, that shows a white shape switched
// with the lamps: a bar while the junction light is red, an arrow pointing up while it is green, a cross
// while the level crossing is closed (its board is blank while open). The shapes join the lights' own lamp
// lists, so the lights switch them as they switch their lamps and nothing runs per frame for them.
//
// The lamps are given materials of their own (copies of what they had, so the city's other red and green
// things keep theirs), and those materials, with the driving screen's stop-and-go colours, show the palette
// AccessSettings chooses; a change of the setting is seen by one compare per frame and shown at once.
class SignalLook : public engine::Behaviour {
public:
    // Object names of the signs' parts, for tests and tools.
    static constexpr const char* kBoard = "Signal Sign";
    static constexpr const char* kStopShape = "Stop Bar";
    static constexpr const char* kGoShape = "Go Arrow";
    static constexpr const char* kClosedShape = "Closed Cross";

    SignalLook() = default;
    SignalLook(const SignalLook&) = default;

    // Adds the sign to a light whose lamps are in place; a light without lamps gets none. Each call adds a
    // sign, so dress a light once.
    void Dress(Traffic::RoadTrafficLight& light);
    void Dress(Traffic::TrainTrafficLight& light);
    // The screens whose stop-and-go colours follow the palette; any may be null.
    void Follow(DashboardUIHandler* dashboard, PenaltyRewardHandler* penaltyReward, LevelCompletePanel* win);

    // Shows the palette chosen now.
    void Apply();

    void OnFrame() override;
    void VisitHandles(engine::HandleVisitor& visit) override;

private:
    struct Tinted {
        std::shared_ptr<engine::Material> material;
        std::vector<std::pair<std::string, engine::Color>> colors; // as made, before any palette
    };
    struct ScreenColor {
        engine::Handle<engine::Behaviour> owner;
        engine::Color* field = nullptr; // a member of `owner`, read only while it lives
        engine::Color original;
    };

    // Gives every lamp a material of its own kind, shared by the lamps that had the same one.
    void OwnMaterials(const std::vector<engine::MeshRenderer*>& lamps);
    void Watch(engine::Behaviour& owner, engine::Color& field);

    std::vector<Tinted> tinted_;
    std::vector<std::pair<std::shared_ptr<engine::Material>, std::shared_ptr<engine::Material>>> copies_;
    std::vector<ScreenColor> screenColors_;
    std::uint32_t shownVersion_ = 0;
    bool shown_ = false;
};

} // namespace kestrova
