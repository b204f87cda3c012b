#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <vector>

namespace topbin {
namespace {}

struct AnimationSystem::Impl {
    struct Entry {
        Animator* animator = nullptr; ///< identity only; reached through `weak`
        std::weak_ptr<Component> weak;
    };
    std::vector<Entry> list; ///< enabled animators, in the order they were enabled
    bool updating = false;
    bool holes = false;                           ///< entries removed during an update, compacted after it
    std::vector<std::shared_ptr<Component>> keep; ///< during an update: the animators it began with

    void compact() {
        std::erase_if(list, [](const Entry& e) { return e.animator == nullptr; });
        holes = false;
    }
};

AnimationSystem::AnimationSystem() : impl_(std::make_unique<Impl>()) { impl_->list.reserve(32); }

AnimationSystem::~AnimationSystem() = default;

void AnimationSystem::add(Animator& animator) {
    for (auto& e : impl_->list)
        if (e.animator == &animator) return;
    impl_->list.push_back({&animator, animator.shared()});
}

void AnimationSystem::remove(Animator& animator) {
    for (auto& e : impl_->list)
        if (e.animator == &animator) {
            e.animator = nullptr;
            e.weak.reset();
            impl_->holes = true;
        }
    if (!impl_->updating) impl_->compact();
}

void AnimationSystem::enabledAnimators(std::vector<Animator*>& out) const {
    for (auto& e : impl_->list)
        if (e.animator) out.push_back(e.animator);
}

size_t AnimationSystem::count() const {
    size_t n = 0;
    for (auto& e : impl_->list)
        n += e.animator != nullptr;
    return n;
}

namespace {

// Calls `hook` on the running components of the animator's object that override it, the
// animator excepted.
template <class F> void forEachBehaviour(Animator& animator, uint8_t hook, F&& call) {
    SceneObject& obj = animator.gameObject();
    const auto& comps = obj.components();
    for (size_t i = 0; i < comps.size(); ++i) { // a hook may add components to the object
        Component* c = comps[i].get();
        if (c == &animator || (c->unusedHooks() & hook) || !c->started() || !c->isActiveAndEnabled())
            continue;
        std::shared_ptr<Component> keep = comps[i];
        call(*c);
    }
}

} // namespace

void AnimationSystem::update(float dt) {
    Impl& m = *impl_;
    m.updating = true;
    // Animators enabled during the pass join the next one; one disabled during it leaves at once.
    const size_t n = m.list.size();
    m.keep.clear();
    for (size_t i = 0; i < n; ++i)
        m.keep.push_back(m.list[i].weak.lock());
    auto each = [&](auto&& f) {
        for (size_t i = 0; i < n; ++i) {
            if (!m.list[i].animator || !m.keep[i] || m.keep[i]->destroyed()) continue;
            f(*m.list[i].animator);
        }
    };
    each([dt](Animator& a) { a.advance(dt); });
    each([](Animator& a) {
        forEachBehaviour(a, Component::kAnimatorMoveHook, [](Component& c) { c.onAnimatorMove(); });
    });
    each([](Animator& a) {
        forEachBehaviour(a, Component::kAnimatorIKHook, [](Component& c) { c.onAnimatorIK(0); });
    });
    each([](Animator& a) { a.finishPass(); });
    m.updating = false;
    m.keep.clear();
    if (m.holes) m.compact();
}

} // namespace topbin
