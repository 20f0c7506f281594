/** @file Scene.h A loaded scene: its number, its name and its root objects in order. */
#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    enum class Kind {
        Numbered,   // built by a registered builder
        Persistent, // holds the objects marked to survive scene loads
        Templates,  // holds template trees; never live
    };

    Scene(int number, std::string name, Kind kind) : number_(number), name_(std::move(name)), kind_(kind) {}

    int Number() const { return number_; }
    const std::string& Name() const { return name_; }
    Kind GetKind() const { return kind_; }
    // Hooks run for objects of a live scene only. A numbered scene becomes live once its builder returns.
    bool IsLive() const { return live_; }
    const std::vector<GameObject*>& Roots() const { return roots_; }

private:
    friend class World;
    int number_;
    std::string name_;
    Kind kind_;
    bool live_ = false;
    std::vector<GameObject*> roots_;
};

} // namespace engine
