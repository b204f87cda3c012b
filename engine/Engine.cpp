#include "engine/Engine.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assert.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Render.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/AdServices.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Notice.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cctype>

namespace topbin {
namespace {
// Events, audio and the GL driver are process-wide: two live engines would share them.
bool gEngineLives = false;
} // namespace

Engine::Engine(EngineConfig config) : screen_(config.screenWidth, config.screenHeight) {
    TOPBIN_ASSERT(!gEngineLives, "one engine at a time");
    gEngineLives = true;
    EventTrace::setClock(&time_);
    AudioSystem::useEngineTime(&time_);
    registerPhysicsComponents();
    registerRenderComponents();
    registerAnimationComponents();
    registerAudioComponents();
    registerUiComponents();
    objects_.reserve(256);
    components_.reserve(512);
    scheduler_ = std::make_unique<Scheduler>(time_);
    physics_ = std::make_unique<PhysicsWorld>();
    tweens_ = std::make_unique<TweenSystem>();
    animation_ = std::make_unique<AnimationSystem>();
    input_ = std::make_unique<Input>();
    scenes_ = std::make_unique<SceneManager>(
        SceneSwap{&assets_,
                  [this] {
                      destroyScene();
                      render_->atmosphere = {}; // each scene starts under the default sky
                  },
                  [this](const std::vector<std::shared_ptr<SceneObject>>& roots) { adopt(roots); }});
    render_ = std::make_unique<RenderWorld>();
    ui_ = std::make_unique<UiSystem>(*this, screen_, *input_);
    input_->setRouter(ui_.get()); // the UI sees each event first and keeps its presses from the game
}

Engine::~Engine() {
    // Every object goes, kept or not; hooks run as in a scene unload.
    for (auto& o : objects_)
        o->keepAcrossLoads_ = false;
    destroyScene();
    ads_.reset();
    mainThread_.clear();
    scheduler_->clear();
    scenes_.reset();
    input_.reset();
    ui_.reset();
    animation_.reset();
    tweens_.reset();
    physics_.reset();
    scheduler_.reset();
    AudioSystem::useEngineTime(nullptr);
    EventTrace::setClock(nullptr);
    gEngineLives = false;
}

AdServices& Engine::ads() {
    if (!ads_) ads_ = std::make_unique<AdServices>(mainThread_);
    return *ads_;
}

// ---- objects ----

SceneObject& Engine::createObject(std::string name, Transform* parent) {
    auto obj = std::make_shared<SceneObject>(std::move(name));
    if (parent) obj->transform().setParent(parent, false);
    obj->live_ = true;
    obj->engine_ = this;
    objects_.push_back(obj);
    return *obj;
}

SceneObject* Engine::instantiate(const PrefabRef& prefab, const Vec3& position, const Quat& rotation,
                                 Transform* parent) {
    if (!prefab) {
        Log::error("instantiate: no template");
        return nullptr;
    }
    LoadResult r = instantiatePrefab(assets_, *prefab, parent);
    if (!r || r->roots.empty()) {
        Log::error(r.error());
        return nullptr;
    }
    SceneObject& root = *r->roots.front();
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    adopt(r->roots);
    return &root;
}

void Engine::adopt(const std::vector<std::shared_ptr<SceneObject>>& loaded) {
    std::vector<SceneObject*> order;
    auto collect = [&](auto&& self, SceneObject& o) -> void {
        order.push_back(&o);
        for (Transform* c : o.transform().children())
            self(self, c->gameObject());
    };
    for (auto& root : loaded)
        collect(collect, *root);
    for (SceneObject* o : order) {
        o->live_ = true;
        o->engine_ = this;
        objects_.push_back(o->shared());
        for (auto& c : o->components_)
            enlist(c);
    }
    for (SceneObject* o : order)
        wake(*o);
}

void Engine::enlist(const std::shared_ptr<Component>& c) {
    c->serial_ = nextSerial_++;
    components_.push_back(c);
    const uint8_t unused = c->unusedHooks();
    for (size_t pass = 0; pass < std::size(hookLists_); ++pass)
        if ((unused & (1u << pass)) == 0) hookLists_[pass].push_back(c.get());
}

void Engine::wake(SceneObject& obj) {
    if (!obj.activeInHierarchy()) return;
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        auto c = obj.components_[i];
        wakeComponent(*c);
    }
}

void Engine::wakeComponent(Component& c) {
    if (c.destroyed_ || !c.object_->live_ || !c.object_->activeInHierarchy()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    if (c.enabled_ && !c.enabledCalled_ && !c.destroyed_) {
        c.enabledCalled_ = true;
        c.onEnable();
    }
    if (!c.started_ && !c.queuedToStart_) {
        c.queuedToStart_ = true;
        toStart_.push_back(&c);
    }
}

void Engine::startPending() {
    // Scene start: every start runs before any update of the frame, in creation order; starts
    // that create components start those too.
    while (!toStart_.empty()) {
        std::vector<Component*> batch;
        batch.swap(toStart_);
        std::sort(batch.begin(), batch.end(),
                  [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
        for (Component* c : batch)
            c->queuedToStart_ = false;
        for (Component* c : batch) {
            // A disabled one is queued again when it is enabled (wakeComponent).
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->start();
        }
    }
}

void Engine::destroy(SceneObject& obj) { markDestroy(obj); }

void Engine::markDestroy(SceneObject& obj) {
    if (obj.pendingDestroy_ || obj.destroyed_) return;
    obj.pendingDestroy_ = true;
    pendingObjects_.push_back(obj.shared());
}

void Engine::destroy(Component& component) {
    if (component.destroyed_) return;
    pendingComponents_.push_back(component.shared());
}

void Engine::keepAcrossLoads(SceneObject& obj) {
    if (obj.parent()) obj.transform().setParent(nullptr, true);
    obj.keepAcrossLoads_ = true;
}

SceneObject* Engine::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->destroyed_ || o->parent() || o->name() != rootName) continue;
        if (slash == std::string_view::npos) return o.get();
        if (SceneObject* f = o->find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

void Engine::finishComponentDestroy(Component& c) {
    if (c.destroyed_) return;
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
    if (c.awoken_) c.onDestroy();
    c.destroyed_ = true;
}

void Engine::finishObjectDestroy(SceneObject& obj) {
    if (obj.destroyed_) return;
    std::vector<SceneObject*> order;
    auto collect = [&](auto&& self, SceneObject& o) -> void {
        order.push_back(&o);
        for (Transform* c : o.transform().children())
            self(self, c->gameObject());
    };
    collect(collect, obj);
    for (SceneObject* o : order) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            auto c = o->components_[i];
            finishComponentDestroy(*c);
        }
        o->destroyed_ = true;
    }
    // Flatten: a destroyed object that something still references keeps a valid world pose.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        (*it)->transform().setParent(nullptr, true);
        (*it)->components_.clear(); // breaks the object <-> component ownership cycle
    }
}

void Engine::finishDestroys() {
    if (pendingObjects_.empty() && pendingComponents_.empty()) return;
    // onDestroy may destroy more; keep going until nothing is pending.
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        auto objs = std::move(pendingObjects_);
        auto comps = std::move(pendingComponents_);
        pendingObjects_.clear();
        pendingComponents_.clear();
        for (auto& c : comps) {
            finishComponentDestroy(*c);
            auto& list = c->object_->components_;
            std::erase(list, c);
        }
        for (auto& o : objs)
            finishObjectDestroy(*o);
    }
    auto gone = [](const Component* c) { return c->destroyed_; };
    std::erase_if(toStart_, gone);
    for (auto& list : hookLists_)
        std::erase_if(list, gone);
    std::erase_if(components_, [](const std::shared_ptr<Component>& c) { return c->destroyed_; });
    std::erase_if(objects_, [](const std::shared_ptr<SceneObject>& o) { return o->destroyed_; });
    scheduler_->collect();
}

void Engine::destroyScene() {
    for (auto& o : objects_) {
        SceneObject* root = o.get();
        while (root->parent())
            root = root->parent();
        if (!root->keepAcrossLoads_) markDestroy(*o);
    }
    finishDestroys();
}

// ---- the frame ----

template <class F> void Engine::forEachActive(int pass, F&& f) {
    const uint8_t hook = uint8_t(1u << pass);
    std::vector<Component*>& list = hookLists_[pass];
    // Components added during the pass wait for the next one.
    const size_t n = list.size();
    bool dropped = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->unusedHooks() & hook) {
            dropped = true;
        } else if (c->started_ && !c->destroyed_ && c->enabled_ && c->object_->activeInHierarchy()) {
            f(*c);
            dropped |= (c->unusedHooks_ & hook) != 0;
        }
    }
    if (dropped) std::erase_if(list, [hook](const Component* c) { return (c->unusedHooks() & hook) != 0; });
}

void Engine::frame(double realDt) {
    if (applicationPaused_) {
        // The application is in the background (focus lost, minimised): the game stands still
        // where it was left and the window keeps showing it; only real time goes on.
        time_.realTime_ += realDt;
        time_.unscaledDeltaTime_ = float(realDt);
        time_.deltaTime_ = 0;
        if (ads_) ads_->frame(time_.realTime_); // their clock runs; their callbacks wait for the game
        if (renderHook_) renderHook_();
        commitPrefs();
        if (endHook_) endHook_();
        return;
    }
    // Time: scaled time stops at a time scale of 0; one frame never counts more than maximumDeltaTime.
    ++time_.frameCount_;
    time_.realTime_ += realDt;
    time_.unscaledDeltaTime_ = float(realDt);
    time_.deltaTime_ = float(std::min(realDt, double(time_.maximumDeltaTime_)) * time_.timeScale_);
    time_.time_ += time_.deltaTime_;
    // Input: the frame's events, the UI's hit-testing first (a press on a widget never reaches
    // the game); the widgets hear of their presses at the UI step.
    input_->setScreenSize(Vec2(float(screen_.width()), float(screen_.height())));
    input_->beginFrame(time_.realTime_);
    // 0. What other threads handed over (advertising callbacks), before any game code of the frame.
    if (ads_) ads_->frame(time_.realTime_);
    mainThread_.drain();
    startPending();

    // 1. Physics steps, as many as scaled time has accrued; each: fixed updates, simulate, collisions.
    const double step = time_.fixedDeltaTime_;
    while (time_.fixedTime_ + step <= time_.time_ + 1e-6) {
        time_.fixedTime_ += step;
        time_.inFixedStep_ = true;
        forEachActive(kFixedUpdatePass, [](Component& c) { c.fixedUpdate(); });
        physics_->step(float(step));
        time_.inFixedStep_ = false;
    }

    // 2. Updates (a component created since the last pass starts first).
    startPending();
    forEachActive(kUpdatePass, [](Component& c) { c.update(); });

    // 3. UI handlers: the presses the UI took reach their widgets and their handlers run, seeing this frame's
    // updates; then the shortcuts of keys pressed in this frame.
    ui_->runHandlers();

    // 4. Delayed calls and routines whose wait has ended; then tweens.
    scheduler_->runDue();
    tweens_->advance(time_.deltaTime_);

    // 5. Animation pass (state machines, root motion, IK), then late updates.
    animation_->update(time_.deltaTime_);
    forEachActive(kLateUpdatePass, [](Component& c) { c.lateUpdate(); });

    // 6. Rendering, canvases over the 3D picture.
    if (renderHook_) renderHook_();

    // 7. End of frame: routines waiting for it, then deferred destroys and scene loads.
    scheduler_->runEndOfFrame();
    finishDestroys();
    scenes_->applyPendingLoad();
    if (urlOpener_.running()) urlOpener_.poll();
    commitPrefs();
    if (endHook_) endHook_();
}

void Engine::commitPrefs() {
    // One transaction for the frame's writes; the player hears once when they cannot be kept.
    prefs_.commit();
    if (auto why = prefs_.takeUnsavedNotice()) {
        std::string text = *why;
        if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
        Notice::show(*this, "Progress will not be saved this session\n" + text);
    }
}

void Engine::applicationPause(bool paused) {
    applicationPaused_ = paused;
    if (ads_) ads_->applicationState(paused ? AppState::Background : AppState::Foreground);
    for (size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroyed_) components_[i]->onApplicationPause(paused);
}

void Engine::applicationQuit() {
    for (size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroyed_) components_[i]->onApplicationQuit();
}

} // namespace topbin
