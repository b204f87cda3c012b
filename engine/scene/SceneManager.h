#pragma once
// The build list of scenes and loading by index or name at the end of the frame.
// A scene loads whole or not at all: it is read and checked completely before the running
// scene is destroyed, and a scene that fails to load leaves the running one as it was.

#include "engine/core/Result.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace topbin {

class SceneObject;
struct Assets;

/// The world scenes load into: the caches a load fills, and what a scene change does there:
/// drop the running scene (objects not kept across loads), then make the loaded objects live.
struct SceneSwap {
    Assets* assets = nullptr;
    std::function<void()> unload;
    std::function<void(const std::vector<std::shared_ptr<SceneObject>>&)> adopt;
};

class SceneManager {
public:
    /// Without a swap it only reads the build list (loads need a world to load into).
    explicit SceneManager(SceneSwap swap = {});
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    /// Scenes by build index ("Loading", "MainMenu", "GamePlay", then the showcase scenes), read
    /// from assets/scenes/build.json on first use; each is assets/scenes/<name>.json.
    int sceneCount() const;
    /// Name at a build index, empty if there is none.
    std::string sceneName(int index) const;
    /// Build index of a scene, -1 if it is not in the build list.
    int indexOf(std::string_view name) const;
    /// Whether a name or a build index ("2") is in the build list, as loadNow reads it.
    bool exists(std::string_view nameOrIndex) const;
    /// Replaces the build list (tools and tests).
    void setBuildList(std::vector<std::string> names);

    /// Loads the scene at the end of this frame; the last request of a frame wins. A scene not in
    /// the build list is a logged error and returns false.
    bool loadScene(int index);
    bool loadScene(std::string_view name);
    bool loadPending() const;
    /// Loads at once, between frames (the first scene, tests): a name or a build index ("2").
    /// On failure the error is also logged and the running scene stays.
    Status loadNow(std::string_view nameOrIndex);

    /// The scene loaded last; empty and -1 before the first load.
    const std::string& activeSceneName() const;
    int activeSceneIndex() const;

    /// Applies a load requested during the frame (called at the end of the frame).
    void applyPendingLoad();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace topbin
