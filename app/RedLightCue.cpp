/** @file RedLightCue.cpp */
#include "app/RedLightCue.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioManager.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CarController.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "level/LevelHandler.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLightGroup.h"

namespace kestrova {

using engine::Vector3;

namespace {

// The bus's front is about this far ahead of its centre.
constexpr float kFront = 6.0f;
// A lane is taken when the bus heads within about 45 degrees of it.
constexpr float kHeadingCosine = 0.7f;

// Drops the height, so distances and headings are compared on the ground plane and a slope or a
// bridge does not add to the distance from a lane.
Vector3 Flat(const Vector3& v) {
    return {v.x, 0.0f, v.z};
}

} // namespace

// watched_, before_, lookTimer_, lane_ and cues_ start at their defaults, so a copy looks for its
// lane on its first frame and counts its cues from zero.
RedLightCue::RedLightCue(const RedLightCue& other)
    : engine::Behaviour(other), level(other.level), bus(other.bus), layout(other.layout),
      laneLights(other.laneLights), crossingLights(other.crossingLights), clip(other.clip) {}

void RedLightCue::VisitHandles(engine::HandleVisitor& visit) {
    engine::Behaviour::VisitHandles(visit);
    visit(level, bus, laneLights, crossingLights);
    // before_ needs no visit: Look empties it before it returns, so it holds no handle between
    // frames.
    for (Watched& watched : watched_) {
        visit(watched.light);
    }
}

bool RedLightCue::Red(const Traffic::TrafficLight& light) {
    if (!light.Passable()) {
        return true;
    }
    // A light in no group is judged by itself alone, and a group that no longer exists does not
    // make it red.
    return std::any_of(light.TheGroupsIBelongTo().begin(), light.TheGroupsIBelongTo().end(),
                       [](const engine::Handle<Traffic::TrafficLightGroup>& group) {
                           return group.Get() != nullptr && !group.Get()->Passable;
                       });
}

int RedLightCue::FindLane(const engine::Transform& where) const {
    const Vector3 at = Flat(where.Position());
    const Vector3 heading = Flat(where.Forward()).Normalized();
    int best = -1;
    // Starting from kLaneWidth makes one variable both the limit and the best so far: a lane 3 m
    // off is never taken, and of two at 2.0 m and 1.2 m the second wins. On a tie the lower index
    // stays.
    float bestDistance = kLaneWidth;
    const std::vector<RoadLayout::Lane>& lanes = layout->Lanes();
    for (std::size_t l = 0; l < lanes.size(); ++l) {
        const RoadLayout::Path& path = lanes[l].path;
        if (path.points.size() < 2) {
            continue;
        }
        const float along = path.Project(at);
        const float distance = (Flat(path.At(along)) - at).Magnitude();
        // Nearness alone could pick the oncoming lane or one that crosses; their directions give a
        // product below or near zero and fail here.
        if (distance < bestDistance &&
            Vector3::Dot(Flat(path.DirectionAt(along)), heading) > kHeadingCosine) {
            best = static_cast<int>(l);
            bestDistance = distance;
        }
    }
    return best;
}

void RedLightCue::Watch(Traffic::TrafficLight* light, float busAlong, const RoadLayout::Lane& lane) {
    if (light == nullptr || !light->IsActive()) {
        return;
    }
    const engine::Transform* line = light->Border();
    // A light without a border is measured at its own position instead.
    const float lineAlong =
        lane.path.Project(line != nullptr ? line->Position() : light->GetTransform().Position());
    // With the bus's centre at 100 m and the line at 150 m, ahead is 150 - 106 = 44 and the light
    // is watched. A line at 104 m gives -2: the front has passed it, so the light is dropped.
    const float ahead = lineAlong - (busAlong + kFront);
    if (ahead < 0.0f || ahead > kReach) {
        return;
    }
    // A light watched already keeps the state last seen, so a turn between two looks is still heard.
    const auto seen = std::find_if(before_.begin(), before_.end(),
                                   [&](const Watched& w) { return w.light.Get() == light; });
    watched_.push_back({light, seen != before_.end() ? seen->red : Red(*light)});
}

void RedLightCue::Look(const engine::Transform& where) {
    // The last look's states move to before_ while watched_ is built anew, so Watch can still find
    // them. Clearing before the swap would lose them.
    before_.swap(watched_);
    watched_.clear();
    lane_ = FindLane(where);
    if (lane_ >= 0) {
        const RoadLayout::Lane& lane = layout->Lanes()[static_cast<std::size_t>(lane_)];
        const float along = lane.path.Project(Flat(where.Position()));
        const auto index = static_cast<std::size_t>(lane_);
        if (index < laneLights.size()) {
            Watch(laneLights[index].Get(), along, lane);
        }
        if (index < crossingLights.size()) {
            Watch(crossingLights[index].Get(), along, lane);
        }
    }
    before_.clear();
}

void RedLightCue::OnFrame() {
    const engine::Transform* seen = bus.Get();
    if (seen == nullptr) {
        const LevelHandler* handler = level.Get();
        const engine::CarController* car = handler != nullptr ? handler->theCarController.Get() : nullptr;
        seen = car != nullptr ? &car->GetTransform() : nullptr;
    }
    // FindLane and Look use layout unchecked, so this test has to come first. Forgetting the
    // watched lights means a bus that appears later starts with fresh states.
    if (seen == nullptr || layout == nullptr) {
        watched_.clear();
        lane_ = -1;
        return;
    }
    lookTimer_ -= engine::Time::Delta();
    if (lookTimer_ <= 0.0f) {
        // The timer is set, not added to, so one long frame leads to one look and not to several
        // in a row.
        lookTimer_ = kLookSeconds;
        Look(*seen);
    }
    for (Watched& watched : watched_) {
        const Traffic::TrafficLight* light = watched.light.Get();
        if (light == nullptr) {
            continue;
        }
        const bool red = Red(*light);
        // The cue needs a change from not red to red. A light that was red when first watched was
        // stored as red, so it stays silent until it has been passable once.
        if (red && !watched.red) {
            ++cues_;
            AudioManager::Instance().PlaySound(clip, AudioManager::TypeOfSound::SoundEffect,
                                               AudioManager::SoundBehavior::Interrupt_Same_Sound);
        }
        watched.red = red;
    }
}

} // namespace kestrova
