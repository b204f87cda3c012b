#pragma once
// The animation pass: state machines advance, root motion (onAnimatorMove), IK (onAnimatorIK), recorder.

#include <cstddef>
#include <memory>
#include <vector>

namespace topbin {

class Animator;

class AnimationSystem {
public:
    AnimationSystem();
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    /// Every enabled animator advances by `dt` scaled seconds; then each animator's object gets
    /// onAnimatorMove, then onAnimatorIK(0), then each solves its IK and records; animators in the
    /// order they were enabled.
    void update(float dt);

    /// Called by Animator when it is enabled, disabled or destroyed; safe during update().
    void add(Animator& animator);
    void remove(Animator& animator);
    size_t count() const;
    /// Appends the enabled animators, in the order they were enabled.
    void enabledAnimators(std::vector<Animator*>& out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace topbin
