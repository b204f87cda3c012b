#include "engine/tween/TweenSystem.h"

#include "engine/core/Transform.h"
#include "engine/tween/TweenData.h"

#include <cassert>
#include <cmath>

namespace topbin {
namespace {

uint64_t gNextId = 1; // never reused, so a handle from an earlier engine names nothing

// A tween within a microsecond of its end is done: 60 float steps of 1/60 s may sum to a hair
// under 1 s, and a 1 s tween must still finish on the 60th frame.
constexpr double kEndSlack = 1e-6;

} // namespace

struct TweenSystem::Impl {
    std::vector<std::unique_ptr<TweenData>> slots;
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> order; ///< live tweens in start order, which is the order they step
    std::vector<uint32_t> added; ///< started during an advance; they join `order` after it
    bool advancing = false;
    int inCallback = 0; ///< callbacks run by stop(): their tween must outlive them

    void compact() {
        size_t kept = 0;
        for (uint32_t s : order) {
            TweenData& t = *slots[s];
            if (t.finished) {
                t = TweenData{}; // drops the callbacks and whatever they captured
                freeSlots.push_back(s);
            } else {
                order[kept++] = s;
            }
        }
        order.resize(kept);
    }
};

TweenSystem::TweenSystem() : impl_(std::make_unique<Impl>()) {
    impl_->slots.reserve(64);
    impl_->order.reserve(64);
    impl_->added.reserve(16);
    impl_->freeSlots.reserve(64);
}

TweenSystem::~TweenSystem() = default;

size_t TweenSystem::count() const {
    size_t n = 0;
    for (uint32_t s : impl_->order)
        n += !impl_->slots[s]->finished;
    for (uint32_t s : impl_->added)
        n += !impl_->slots[s]->finished;
    return n;
}

TweenHandle TweenSystem::add(TweenData&& data) {
    Impl& m = *impl_;
    uint32_t slot;
    if (!m.freeSlots.empty()) {
        slot = m.freeSlots.back();
        m.freeSlots.pop_back();
        *m.slots[slot] = std::move(data);
    } else {
        slot = uint32_t(m.slots.size());
        m.slots.push_back(std::make_unique<TweenData>(std::move(data)));
    }
    TweenData& t = *m.slots[slot];
    t.id = gNextId++;
    (m.advancing ? m.added : m.order).push_back(slot);
    return TweenHandle(self_, slot, t.id);
}

TweenData* TweenSystem::find(const TweenHandle& h) const {
    if (h.id_ == 0 || h.slot_ >= impl_->slots.size()) return nullptr;
    TweenData* t = impl_->slots[h.slot_].get();
    return (t->id == h.id_ && !t->finished) ? t : nullptr;
}

namespace {

void takeStart(TweenData& t, Transform& tr) {
    switch (t.kind) {
    case TweenKind::Scale:
        t.fromV = tr.localScale();
        break;
    case TweenKind::Move:
        t.fromV = tr.position();
        break;
    case TweenKind::MoveLocal:
        t.fromV = tr.localPosition();
        break;
    case TweenKind::Rotate:
        t.fromQ = tr.rotation();
        break;
    case TweenKind::Value:
    case TweenKind::Path:
        break;
    }
}

// Sets the animated property at eased progress e and reports the step.
void apply(TweenData& t, float e) {
    if (t.kind == TweenKind::Value) {
        float v = t.from + (t.to - t.from) * e;
        if (t.onUpdate) t.onUpdate(v);
        return;
    }
    Transform* tr = t.target.get();
    switch (t.kind) {
    case TweenKind::Scale:
        tr->setLocalScale(t.fromV + (t.toV - t.fromV) * e);
        break;
    case TweenKind::Move:
        tr->setPosition(t.fromV + (t.toV - t.fromV) * e);
        break;
    case TweenKind::MoveLocal:
        tr->setLocalPosition(t.fromV + (t.toV - t.fromV) * e);
        break;
    case TweenKind::Rotate:
        tr->setRotation(glm::slerp(t.fromQ, t.toQ, e));
        break;
    case TweenKind::Path:
        tr->setPosition(t.pathPoint(e));
        break;
    case TweenKind::Value:
        break;
    }
    if (t.onUpdate) t.onUpdate(e);
}

// Linear progress at the very end: a ping-pong of an even number of passes ends where it began.
float endProgress(const TweenData& t) {
    return (t.loopType == LoopType::PingPong && t.loops > 0 && t.loops % 2 == 0) ? 0.0f : 1.0f;
}

// Eased progress of the pass the tween is in, and whether it has run all its passes.
float progress(const TweenData& t, double active, bool& done) {
    done = t.duration <= 0 || (t.loops > 0 && active >= double(t.loops) * t.duration - kEndSlack);
    if (done) return evaluate(t.ease, endProgress(t));
    double pass = std::floor(active / t.duration);
    double frac = (active - pass * t.duration) / t.duration;
    bool backward = t.loopType == LoopType::PingPong && std::fmod(pass, 2.0) == 1.0;
    return evaluate(t.ease, float(backward ? 1 - frac : frac));
}

} // namespace

void TweenSystem::advance(float dt) {
    Impl& m = *impl_;
    m.advancing = true;
    // Index loop: callbacks may start tweens (they go to `added`) or stop any tween (a flag).
    for (size_t i = 0; i < m.order.size(); ++i) {
        TweenData& t = *m.slots[m.order[i]];
        if (t.finished) continue;
        // A destroyed owner ends its tweens without a word.
        if (!t.owner || (t.kind != TweenKind::Value && !t.target)) {
            t.finished = true;
            continue;
        }
        if (dt <= 0 && t.started) continue; // frozen time: nothing moves, nothing is reported
        t.elapsed += dt;
        double active = t.elapsed - t.delay;
        if (active < 0) continue;
        if (!t.started) {
            t.started = true;
            if (t.kind != TweenKind::Value) takeStart(t, *t.target);
        }
        bool done;
        float e = progress(t, active, done);
        apply(t, e);
        if (t.finished || !done) continue; // stopped from its own update, or still running
        t.finished = true;
        if (t.onComplete) {
            // Move it out: the callback may stop or start tweens, and the slot is recycled later.
            auto complete = std::move(t.onComplete);
            complete();
        }
    }
    m.advancing = false;
    m.compact();
    m.order.insert(m.order.end(), m.added.begin(), m.added.end());
    m.added.clear();
}

void TweenSystem::stop(TweenData& t, bool complete) {
    if (t.finished) return;
    Impl& m = *impl_;
    bool alive = t.owner && (t.kind == TweenKind::Value || t.target);
    ++m.inCallback;
    if (complete && alive) {
        if (!t.started && t.kind != TweenKind::Value) takeStart(t, *t.target);
        t.started = true;
        apply(t, evaluate(t.ease, endProgress(t)));
    }
    bool wasRunning = !t.finished; // its update may have stopped it
    t.finished = true;
    if (complete && alive && wasRunning && t.onComplete) {
        auto f = std::move(t.onComplete);
        f();
    }
    --m.inCallback;
    if (!m.advancing && m.inCallback == 0) m.compact();
}

void TweenSystem::stopOwner(const SceneObject& owner) {
    Impl& m = *impl_;
    auto stopIfOwned = [&](uint32_t s) {
        TweenData& t = *m.slots[s];
        if (t.owner.lock().get() == &owner) t.finished = true;
    };
    for (uint32_t s : m.order)
        stopIfOwned(s);
    for (uint32_t s : m.added)
        stopIfOwned(s);
    if (!m.advancing && m.inCallback == 0) m.compact();
}

bool TweenSystem::hasOwner(const SceneObject& owner) const {
    for (auto* list : {&impl_->order, &impl_->added})
        for (uint32_t s : *list) {
            const TweenData& t = *impl_->slots[s];
            if (!t.finished && t.owner.get() == &owner) return true;
        }
    return false;
}

} // namespace topbin
