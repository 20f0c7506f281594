/** @file LightsTestKit.h Light groups, lights with zones, a light handler and a red-light counter for the
 * tests of lights and crossings. */
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/EventSystem.h"
#include "core/ThroughRedLightEvent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "tests/traffic/TrafficTestKit.h"
#include "traffic/RoadTrafficLight.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLightGroup.h"
#include "traffic/TrafficLightHandler.h"

namespace traffic_test {

// Counts ThroughRedLightEvent while active.
class RedLightCounter : public engine::Behaviour {
public:
    void OnActivated() override {
        Tarnwick::Events::EventSystem::Instance().AddListener<ThroughRedLightEvent>(this,
                                                                                    &RedLightCounter::On);
    }
    void OnDeactivated() override {
        Tarnwick::Events::EventSystem::Instance().RemoveListener<ThroughRedLightEvent>(this,
                                                                                       &RedLightCounter::On);
    }
    void On(ThroughRedLightEvent& /*e*/) { ++count; }
    int count = 0;
};

class LightsTest : public TrafficTest {
protected:
    // Groups by one-letter names; `conflicts` lists pairs that cancel each other out, as "AB".
    void Groups(const std::string& names, const std::vector<std::string>& conflicts = {}) {
        for (char name : names) {
            groups_[name] =
                GameObject::Create(std::string(1, name))->AddComponent<Traffic::TrafficLightGroup>();
        }
        for (const std::string& pair : conflicts) {
            Cancels(pair[0], pair[1]);
            Cancels(pair[1], pair[0]);
        }
    }
    void Cancels(char group, char cancelled) {
        Group(group)->cancelsOutTheseTrafficGroups.emplace_back(Group(cancelled));
    }
    Traffic::TrafficLightGroup* Group(char name) { return groups_.at(name); }

    // A light at `position` facing +z with a 4 x 3 x 10 trigger zone and a stop line 5 units ahead, in the
    // groups named.
    template <class T = Traffic::RoadTrafficLight>
    T* Light(const std::string& name, const std::string& inGroups, const Vector3& position = Vector3::Zero) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform().SetPosition(position);
        object->AddComponent<engine::BoxCollider>(Vector3{4.0f, 3.0f, 10.0f}, Vector3{0.0f, 1.5f, 0.0f})
            ->SetTrigger(true);
        T* light = object->AddComponent<T>();
        GameObject* line = GameObject::Create(name + " border", &object->GetTransform());
        line->GetTransform().SetLocalPosition({0.0f, 0.0f, 5.0f});
        light->border = &line->GetTransform();
        for (char group : inGroups) {
            Group(group)->theTrafficLightsOfThisGroup.emplace_back(light);
        }
        return light;
    }

    // The handler over every group made so far, set up (and given its random start) on activation.
    Traffic::TrafficLightHandler* Handler(float interval = 3.0f) {
        GameObject* object = GameObject::Create("lights");
        object->SetActive(false);
        auto* handler = object->AddComponent<Traffic::TrafficLightHandler>();
        handler->timeTillTrafficLightsAreSwitched = interval;
        for (const auto& [name, group] : groups_) {
            handler->allTrafficGroups.emplace_back(group);
        }
        object->SetActive(true);
        return handler;
    }

    // The letters of the green groups, in name order.
    std::string Green() {
        std::string green;
        for (const auto& [name, group] : groups_) {
            if (group->Passable) {
                green += name;
            }
        }
        return green;
    }

    // Something (not the bus) touching a light's zone.
    engine::Collider& Thing() {
        if (thing_ == nullptr) {
            GameObject* object = GameObject::Create("thing");
            object->GetTransform().SetPosition({100.0f, 0.0f, 100.0f});
            thing_ = object->AddComponent<engine::BoxCollider>();
        }
        return *thing_;
    }

    // Destroys everything, so that a table's next row starts from nothing.
    void ClearLights() {
        ClearScene();
        groups_.clear();
        thing_ = nullptr;
    }

    RedLightCounter* Counter() { return GameObject::Create("counter")->AddComponent<RedLightCounter>(); }

private:
    std::map<char, Traffic::TrafficLightGroup*> groups_;
    engine::Collider* thing_ = nullptr;
};

} // namespace traffic_test
