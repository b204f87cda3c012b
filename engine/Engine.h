#pragma once
// The engine: owns the live scene objects, the systems and every piece of runtime state the
// components reach (through Component::engine()), and runs the frame. Everything it owns is a
// member below. Process-wide by nature, and so not here: the audio device (AudioSystem), the
// log, the event trace's sink, the seeded random stream, the component type registry, and the
// game's own singletons and static events.

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/Connectivity.h"
#include "engine/platform/UrlOpener.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Assets.h"
#include "engine/services/MainThreadQueue.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace topbin {

class Scheduler;
class PhysicsWorld;
class TweenSystem;
class AnimationSystem;
class Input;
class SceneManager;
class RenderWorld;
class UiSystem;
class AdServices;
class SessionRecorder;

struct EngineConfig {
    int screenWidth = 540;
    int screenHeight = 960;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- objects ----
    /// A new empty object, live at once (its components' awake runs as they are added).
    SceneObject& createObject(std::string name, Transform* parent = nullptr);
    /// Builds a template's objects at a world pose; nullptr (and a logged error) if it fails.
    SceneObject* instantiate(const PrefabRef& prefab, const Vec3& position, const Quat& rotation,
                             Transform* parent = nullptr);
    /// Destroys the object and its children at the end of the frame.
    void destroy(SceneObject& obj);
    /// Removes one component at the end of the frame.
    void destroy(Component& component);
    /// The object survives scene loads (a root object only).
    void keepAcrossLoads(SceneObject& obj);
    /// Root object by path of names ("Goal/PoleLeft"); active or not.
    SceneObject* find(std::string_view path) const;
    template <class T> T* findComponent() const;
    template <class T> void findComponents(std::vector<T*>& out) const;
    const std::vector<std::shared_ptr<SceneObject>>& objects() const { return objects_; }

    /// Makes loaded objects live: every awake and onEnable in file order (starts run next frame).
    void adopt(const std::vector<std::shared_ptr<SceneObject>>& loaded);
    /// Destroys every object not kept across loads, now (between frames only).
    void destroyScene();

    // ---- runtime state ----
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    /// The preference binding (an in-memory store until one is installed).
    Prefs& prefs() { return prefs_; }
    /// Loaded assets, one cache per kind (templates, materials, textures, images, meshes, sounds,
    /// clips, controllers); they live as long as the engine.
    Assets& assets() { return assets_; }
    /// Whether the device is online (the advertising controller reads it every frame).
    Connectivity& connectivity() { return connectivity_; }
    /// Opens web links with the desktop's opener (nothing is run until the window sets one).
    UrlOpener& urlOpener() { return urlOpener_; }
    /// The advertising services (made at first use, with their thread).
    AdServices& ads();
    bool hasAds() const { return ads_ != nullptr; }
    /// Work other threads hand to the main loop; run at the start of every frame, before the hooks.
    MainThreadQueue& mainThread() { return mainThread_; }
    /// What keeps this session for a replay (a window's session, --record, a replay itself);
    /// nullptr when nothing does. The run loop owns it.
    SessionRecorder* recorder() const { return recorder_; }
    void setRecorder(SessionRecorder* recorder) { recorder_ = recorder; }

    // ---- systems ----
    Scheduler& scheduler() { return *scheduler_; }
    PhysicsWorld& physics() { return *physics_; }
    TweenSystem& tweens() { return *tweens_; }
    AnimationSystem& animation() { return *animation_; }
    const AnimationSystem& animation() const { return *animation_; }
    Input& input() { return *input_; }
    SceneManager& scenes() { return *scenes_; }
    /// The enabled cameras, mesh renderers, trails and lights the renderer draws.
    RenderWorld& render() { return *render_; }
    const RenderWorld& render() const { return *render_; }
    /// Canvases, presses on widgets, key shortcuts, the window's UI toolkit.
    UiSystem& ui() { return *ui_; }

    // ---- the frame ----
    /// One frame of `realDt` seconds of real time.
    void frame(double realDt);
    /// Called in the render phase of every frame (the window's renderer; nothing when headless).
    void setRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }
    /// Called at the very end of every frame, after the frame's prefs commit (trace flush).
    void setEndOfFrameHook(std::function<void()> hook) { endHook_ = std::move(hook); }
    /// Pause or resume the application (window focus, phone standby). Components hear of it at
    /// once; while paused, frames only show the scene: no time passes for the game, nothing runs.
    void applicationPause(bool paused);
    bool applicationPaused() const { return applicationPaused_; }
    void applicationQuit();
    /// Asks the application to end after this frame (a quit button); the run loops stop.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    friend class SceneObject;
    friend class Component;
    friend void detail::wakeComponent(Engine&, Component&);
    friend void detail::adoptComponent(Engine&, const std::shared_ptr<Component>&);
    void enlist(const std::shared_ptr<Component>& c);
    void wake(SceneObject& obj);
    void wakeComponent(Component& c);
    void startPending();
    void markDestroy(SceneObject& obj);
    void finishDestroys();
    void finishObjectDestroy(SceneObject& obj);
    void finishComponentDestroy(Component& c);
    /// The per-frame passes; pass p runs the hook Component::k...Hook == 1 << p.
    enum Pass { kFixedUpdatePass, kUpdatePass, kLateUpdatePass, kPasses };
    template <class F> void forEachActive(int pass, F&& f);
    void commitPrefs();

    Time time_;
    Screen screen_;
    Prefs prefs_;
    Assets assets_;
    Connectivity connectivity_;
    UrlOpener urlOpener_;
    std::vector<std::shared_ptr<SceneObject>> objects_;  ///< live objects in creation order
    std::vector<std::shared_ptr<Component>> components_; ///< live components in creation order
    std::vector<std::shared_ptr<SceneObject>> pendingObjects_;
    std::vector<std::shared_ptr<Component>> pendingComponents_;
    /// Per frame hook (fixed update, update, late update): the live components not yet known to
    /// leave it at the default, in creation order. Those that turn out not to use it drop out.
    std::vector<Component*> hookLists_[kPasses];
    /// Woken and not started yet; a disabled one leaves and comes back when it is enabled.
    std::vector<Component*> toStart_;
    uint64_t nextSerial_ = 0;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<AnimationSystem> animation_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<RenderWorld> render_;
    std::unique_ptr<UiSystem> ui_;
    std::function<void()> renderHook_, endHook_;
    MainThreadQueue mainThread_;
    std::unique_ptr<AdServices> ads_;
    SessionRecorder* recorder_ = nullptr;
    double fixedAccumulator_ = 0;
    bool applicationPaused_ = false;
    bool quitRequested_ = false;
};

template <class T> T* Engine::findComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !t->destroyed()) return t;
    return nullptr;
}

template <class T> void Engine::findComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !t->destroyed()) out.push_back(t);
}

} // namespace topbin
