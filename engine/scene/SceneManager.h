/** @file SceneManager.h Numbered scene builders; single, additive and background loads; the scene-loaded notification. */
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/AsyncOperation.h"
#include "engine/scene/Scene.h"

namespace engine {

class World;

enum class SceneLoadMode { Single, Additive };

// Fills a freshly made scene with its objects. Hooks of the new objects run after it returns.
using SceneBuilder = std::function<void(Scene&)>;

class SceneLoadOperation final : public AsyncOperation {
public:
    bool IsDone() const override { return done_; }
    // Climbs to 0.9 while the scene loads, holds there while activation is held back, then 1 when done.
    float Progress() const override { return progress_; }
    bool AllowActivation() const { return allowActivation_; }
    void SetAllowActivation(bool allow) { allowActivation_ = allow; }
    int SceneNumber() const { return sceneNumber_; }
    SceneLoadMode Mode() const { return mode_; }

private:
    friend class SceneManager;
    int sceneNumber_ = 0;
    SceneLoadMode mode_ = SceneLoadMode::Single;
    float progress_ = 0.0f;
    bool allowActivation_ = true;
    bool done_ = false;
};

class SceneManager {
public:
    explicit SceneManager(World& world);

    // `loadFrames`: how many frames a background load of this scene takes before it can activate.
    void Register(int number, std::string name, SceneBuilder builder, int loadFrames = 3);
    bool IsRegistered(int number) const;
    // The number of the scene registered under `name`, or -1 when none is.
    int NumberOf(std::string_view name) const;
    // How many scenes are registered; scenes are numbered from 0 without gaps.
    int RegisteredCount() const { return static_cast<int>(entries_.size()); }

    // Loads take effect at the end of the current frame (at once when no frame is running). A single load
    // replaces every loaded scene, keeping only the persistent objects; an additive load adds one on top.
    void Load(int number, SceneLoadMode mode = SceneLoadMode::Single);
    std::shared_ptr<SceneLoadOperation> LoadInBackground(int number, SceneLoadMode mode = SceneLoadMode::Single);
    // Removes a loaded scene and its objects (at the end of the frame, like loads).
    void Unload(int number);

    Scene* ActiveScene() const;
    // The active scene's number, or -1 before any scene is loaded.
    int ActiveSceneNumber() const;
    bool IsLoaded(int number) const;
    Scene* LoadedScene(int number) const;

    using LoadedListener = std::function<void(Scene&, SceneLoadMode)>;
    int AddLoadedListener(LoadedListener listener);
    void RemoveLoadedListener(int id);

    // The engine calls these.
    void SetInFrame(bool inFrame) { inFrame_ = inFrame; }
    // Advances background loads and performs the loads and unloads requested during the frame.
    void ProcessPending();

private:
    struct Entry {
        std::string name;
        SceneBuilder builder;
        int loadFrames = 3;
    };
    struct Request {
        enum class Kind { Load, Unload } kind;
        int number;
        SceneLoadMode mode;
    };
    void Perform(const Request& request);
    void PerformLoad(int number, SceneLoadMode mode);
    void PerformUnload(int number);

    World& world_;
    std::map<int, Entry> entries_;
    std::vector<Request> requests_;
    std::deque<std::shared_ptr<SceneLoadOperation>> background_;
    std::vector<std::pair<int, LoadedListener>> listeners_;
    int nextListenerId_ = 1;
    bool inFrame_ = false;
};

} // namespace engine
