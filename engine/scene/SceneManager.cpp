/** @file SceneManager.cpp */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/runtime/Log.h"
#include "engine/scene/World.h"

namespace engine {

// Keeps a table of numbered scene builders and turns load and unload requests into calls on the
// world. Plain requests run at once outside a frame and wait in requests_ while inFrame_ is set.
// Background loads have their own queue, which only ProcessPending advances. Both kinds of load
// end in PerformLoad, which builds the scene and then tells the listeners.
SceneManager::SceneManager(World& world) : world_(world) {}

void SceneManager::Register(int number, std::string name, SceneBuilder builder, int loadFrames) {
    // Registering a number again replaces its entry. The minimum of 1 keeps the division in
    // ProcessPending away from zero.
    entries_[number] = Entry{std::move(name), std::move(builder), std::max(1, loadFrames)};
}

bool SceneManager::IsRegistered(int number) const { return entries_.count(number) != 0; }

int SceneManager::NumberOf(std::string_view name) const {
    // The map runs in ascending order, so the lowest number wins when two scenes share a name.
    for (const auto& [number, entry] : entries_) {
        if (entry.name == name) {
            return number;
        }
    }
    return -1;
}

void SceneManager::Load(int number, SceneLoadMode mode) {
    if (!IsRegistered(number)) {
        Log::Error("Scene " + std::to_string(number) + " is not registered; the load is ignored");
        return;
    }
    Request request{Request::Kind::Load, number, mode};
    if (inFrame_) {
        requests_.push_back(request);
    } else {
        Perform(request);
    }
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadInBackground(int number, SceneLoadMode mode) {
    auto operation = std::make_shared<SceneLoadOperation>();
    operation->sceneNumber_ = number;
    operation->mode_ = mode;
    if (!IsRegistered(number)) {
        Log::Error("Scene " + std::to_string(number) + " is not registered; the load is ignored");
        // The operation is returned finished and never queued, so a caller waiting on it does not
        // hang and ProcessPending finds an entry for every queued number.
        operation->done_ = true;
        operation->progress_ = 1.0f;
        return operation;
    }
    background_.push_back(operation);
    return operation;
}

void SceneManager::Unload(int number) {
    // The mode is a filler; Perform ignores it for an unload.
    Request request{Request::Kind::Unload, number, SceneLoadMode::Additive};
    if (inFrame_) {
        requests_.push_back(request);
    } else {
        Perform(request);
    }
}

Scene* SceneManager::ActiveScene() const {
    Scene* scene = world_.ActiveScene();
    return scene;
}

int SceneManager::ActiveSceneNumber() const {
    Scene* scene = world_.ActiveScene();
    return scene != nullptr ? scene->Number() : -1;
}

Scene* SceneManager::LoadedScene(int number) const {
    for (const auto& scene : world_.Scenes()) {
        // A scene still being built is not live yet, so it does not count as loaded.
        if (scene->Number() == number && scene->IsLive()) {
            return scene.get();
        }
    }
    return nullptr;
}

bool SceneManager::IsLoaded(int number) const { return LoadedScene(number) != nullptr; }

int SceneManager::AddLoadedListener(LoadedListener listener) {
    // Ids count up and are not reused, so removing an old id cannot hit a newer listener.
    int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::RemoveLoadedListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
                     listeners_.end());
}

void SceneManager::ProcessPending() {
    // Only the oldest background load makes progress, as loads queue behind each other.
    if (!background_.empty()) {
        std::shared_ptr<SceneLoadOperation> operation = background_.front();
        const Entry& entry = entries_.at(operation->sceneNumber_);
        // With loadFrames at 3 the step is 0.3, so progress reads 0.3, 0.6 and 0.9, and the scene
        // can activate on the third pass.
        float step = 0.9f / static_cast<float>(entry.loadFrames);
        operation->progress_ = std::min(0.9f, operation->progress_ + step);
        // The small tolerance absorbs rounding in the summed steps, which could otherwise cost an
        // extra frame.
        if (operation->progress_ >= 0.9f - 1e-6f && operation->allowActivation_) {
            operation->progress_ = 0.9f;
            background_.pop_front();
            PerformLoad(operation->sceneNumber_, operation->mode_);
            operation->progress_ = 1.0f;
            operation->done_ = true;
        }
    }
    // Loads requested by hooks of a load go in the same pass, after it.
    for (std::size_t i = 0; i < requests_.size(); ++i) {
        // Copied because performing it can append to requests_ and move its storage.
        Request request = requests_[i];
        Perform(request);
    }
    requests_.clear();
}

void SceneManager::Perform(const Request& request) {
    if (request.kind == Request::Kind::Load) {
        PerformLoad(request.number, request.mode);
    } else {
        PerformUnload(request.number);
    }
}

void SceneManager::PerformLoad(int number, SceneLoadMode mode) {
    const Entry& entry = entries_.at(number);
    if (mode == SceneLoadMode::Single) {
        // Collected first, so that destroying scenes does not disturb a walk over the world's own
        // list.
        std::vector<Scene*> old;
        for (const auto& scene : world_.Scenes()) {
            old.push_back(scene.get());
        }
        for (Scene* scene : old) {
            world_.DestroyScene(*scene);
        }
    }
    Scene& scene = world_.CreateScene(number, entry.name);
    // An additive load takes over as active scene only when there is none.
    if (mode == SceneLoadMode::Single || world_.ActiveScene() == nullptr) {
        world_.SetActiveScene(&scene);
    }
    world_.BeginBuilding(scene);
    entry.builder(scene);
    world_.EndBuilding(scene);
    // A listener may remove itself or add others; they see the next load.
    auto listeners = listeners_;
    // A listener removed by an earlier one in this loop is still called for this load.
    for (auto& [id, listener] : listeners) {
        listener(scene, mode);
    }
}

void SceneManager::PerformUnload(int number) {
    // If the number is loaded twice, only the first live match goes.
    Scene* scene = LoadedScene(number);
    if (scene == nullptr) {
        Log::Warning("Scene " + std::to_string(number) + " is not loaded; nothing to unload");
        return;
    }
    world_.DestroyScene(*scene);
}

} // namespace engine
