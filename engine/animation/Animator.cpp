/*
 * Plays a controller's state machines on the bones below an object. In a pass, advance() moves
 * each layer's states on in time while gathering root motion and events, writes the blended pose,
 * moves the object and then sends the events; finishPass() follows once the behaviours' hooks have
 * run, bends the arms to their IK goals and records the frame. The pass works on slots, a dense
 * numbering of the animated bones that setController() resolves from the clips' bone paths, so a
 * controller has to be set before any state plays. During playback the recorded bone poses take
 * the place of the states.
 */
#include "engine/animation/Animator.h"

#include "engine/Engine.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Blend.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace topbin {
namespace {

// Bits held per slot in animated_ and written_; a bone that is both turned and moved holds 3.
constexpr char kTurned = 1, kMoved = 2;

// Indexed by the enum's value, so the order has to follow AnimatorParameterType.
constexpr std::array<std::string_view, 4> kTypeNames = {"float", "int", "bool", "trigger"};

// Both kinds keep their value in boolValue, so lookup() lets the bool calls work on a trigger and
// the trigger calls on a bool.
bool isBoolLike(AnimatorParameterType t) {
    return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
}

} // namespace

std::string_view parameterTypeName(AnimatorParameterType type) { return kTypeNames[size_t(type)]; }

// ---- parameters ----

void AnimatorParameters::declare(std::string name, AnimatorParameterType type) {
    // Declaring a known name replaces that parameter whole, type and value, so a name is in the
    // list once.
    Parameter p;
    p.name = std::move(name);
    p.type = type;
    if (Parameter* old = find(p.name))
        *old = std::move(p);
    else
        list_.push_back(std::move(p));
}

AnimatorParameters::Parameter* AnimatorParameters::find(std::string_view name) {
    for (auto& p : list_)
        if (p.name == name) return &p;
    return nullptr;
}

const AnimatorParameters::Parameter* AnimatorParameters::find(std::string_view name) const {
    return const_cast<AnimatorParameters*>(this)->find(name);
}

// ---- animator ----

AnimatorParameters::Parameter* Animator::lookup(std::string_view name, AnimatorParameterType want,
                                                const char* call) const {
    // The const getters share this path with the setters, which need a pointer they can write
    // through.
    auto* p = const_cast<AnimatorParameters&>(parameters_).find(name);
    if (p && (p->type == want || (isBoolLike(p->type) && isBoolLike(want)))) return p;
    // One warning per name, whichever call met it first, so a script asking every frame does not
    // flood the log.
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        std::string where = " (Animator of '" + gameObject().name() + "', " + call + ")";
        if (!p)
            Log::warning("Parameter '" + std::string(name) + "' does not exist." + where);
        else
            Log::warning("Parameter '" + std::string(name) + "' is a " +
                         std::string(parameterTypeName(p->type)) + ", not a " +
                         std::string(parameterTypeName(want)) + "." + where);
    }
    return nullptr;
}

void Animator::setFloat(std::string_view name, float value) {
    if (auto* p = lookup(name, AnimatorParameterType::Float, "setFloat")) p->floatValue = value;
}

float Animator::getFloat(std::string_view name) const {
    auto* p = lookup(name, AnimatorParameterType::Float, "getFloat");
    return p ? p->floatValue : 0.0f;
}

void Animator::setInteger(std::string_view name, int value) {
    if (auto* p = lookup(name, AnimatorParameterType::Int, "setInteger")) p->intValue = value;
}

int Animator::getInteger(std::string_view name) const {
    auto* p = lookup(name, AnimatorParameterType::Int, "getInteger");
    return p ? p->intValue : 0;
}

void Animator::setBool(std::string_view name, bool value) {
    if (auto* p = lookup(name, AnimatorParameterType::Bool, "setBool")) p->boolValue = value;
}

bool Animator::getBool(std::string_view name) const {
    auto* p = lookup(name, AnimatorParameterType::Bool, "getBool");
    return p && p->boolValue;
}

void Animator::setTrigger(std::string_view name) {
    if (auto* p = lookup(name, AnimatorParameterType::Trigger, "setTrigger")) p->boolValue = true;
}

void Animator::resetTrigger(std::string_view name) {
    if (auto* p = lookup(name, AnimatorParameterType::Trigger, "resetTrigger")) p->boolValue = false;
}

// ---- controller ----

void Animator::warnOnce(const std::string& key, const std::string& message) const {
    // The caller picks the key, so it decides what counts as the same problem: layers 3 and 4
    // passed to play() warn separately.
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::warning(message + " (Animator of '" + gameObject().name() + "')");
}

// Bindings and slots hold skeleton indices, which a new skeleton makes stale, so the controller is
// bound again. That also puts the layers back in their default states and the controller's
// parameters back to its values.
void Animator::rebuildSkeleton() {
    skeleton_.build(gameObject());
    poseKeyValid_ = false;
    if (controller_) setController(controller_);
}

// Works in two stages: bindings are built in locals, and the members change only after every track
// has found its bone, so a refusal leaves the running controller in place. A null controller is
// accepted and leaves the animator with no layers.
bool Animator::setController(std::shared_ptr<const AnimatorController> controller, std::string* error) {
    if (skeleton_.size() == 0) skeleton_.build(gameObject());
    std::vector<Binding> bindings;
    std::vector<char> animated(skeleton_.size(), 0);
    if (controller) {
        for (const auto& layer : controller->layers)
            for (const auto& state : layer.states)
                for (const auto& motion : state.motions) {
                    // One binding per clip, however many states use it, so they share its buffers
                    // and its last sample.
                    const AnimationClip* clip = motion.clip.get();
                    if (std::any_of(bindings.begin(), bindings.end(),
                                    [&](auto& b) { return b.clip == clip; }))
                        continue;
                    Binding b;
                    b.clip = clip;
                    for (size_t t = 0; t < clip->tracks.size(); ++t) {
                        int bone = skeleton_.find(clip->tracks[t].bone);
                        if (bone < 0) {
                            std::string line = clip->file + ": " + AnimationClip::bonePath(t) +
                                               ": no bone '" + clip->tracks[t].bone + "' below '" +
                                               gameObject().name() + "'";
                            // A caller that passes `error` does its own reporting; otherwise the
                            // line is logged here.
                            if (error)
                                *error = line;
                            else
                                Log::error(line);
                            return false;
                        }
                        b.slots.push_back(bone); // a skeleton index until the slots are known
                        b.rest.push_back(skeleton_.rest(size_t(bone)));
                        b.moves.push_back(clip->tracks[t].hasPosition);
                        animated[size_t(bone)] |= char(kTurned | (clip->tracks[t].hasPosition ? kMoved : 0));
                    }
                    b.rotation.resize(clip->tracks.size());
                    b.position.resize(clip->tracks.size());
                    bindings.push_back(std::move(b));
                }
    }
    // Numbers the animated bones without gaps, so a pass skips the rest of the skeleton. With five
    // bones of which 1 and 3 are animated, slotOf is {-1, 0, -1, 1, -1} and slotBone_ is {1, 3}.
    std::vector<int> slotOf(skeleton_.size(), -1);
    slotBone_.clear();
    animated_.clear();
    for (size_t k = 0; k < animated.size(); ++k)
        if (animated[k]) {
            slotOf[k] = int(slotBone_.size());
            slotBone_.push_back(k);
            animated_.push_back(animated[k]);
        }
    // Every bone named by a binding was marked as animated above, so none of these look-ups gives
    // -1.
    for (Binding& b : bindings)
        for (int& slot : b.slots)
            slot = slotOf[size_t(slot)];
    // From here on nothing can be refused. The old pose key and written bones refer to the old
    // slots, so both are dropped and the next pass writes in full.
    controller_ = std::move(controller);
    poseKeyValid_ = false;
    written_.clear();
    bindings_ = std::move(bindings);
    motionBinding_.clear();
    if (controller_)
        for (const auto& layer : controller_->layers) {
            // motionBinding_[layer][state][motion] is an index into bindings_, worked out once so
            // that addState() does not search by clip in every pass.
            auto& states = motionBinding_.emplace_back();
            for (const auto& state : layer.states) {
                auto& motions = states.emplace_back();
                for (const auto& motion : state.motions)
                    motions.push_back(
                        size_t(std::find_if(bindings_.begin(), bindings_.end(),
                                            [&](auto& b) { return b.clip == motion.clip.get(); }) -
                               bindings_.begin()));
            }
        }
    // Events still waiting came from the old controller's states and go with them.
    layers_.clear();
    pendingEvents_.clear();
    if (!controller_) return true;
    // A parameter of the same name takes the controller's type and value; others the animator
    // already has stay as they are.
    for (const auto& p : controller_->parameters.all()) {
        parameters_.declare(p.name, p.type);
        *parameters_.find(p.name) = p;
    }
    for (const auto& layer : controller_->layers) {
        LayerRun run;
        run.current.state = layer.defaultState;
        layers_.push_back(run);
    }
    return true;
}

// A hard cut: the fresh LayerRun drops any fade under way. A negative time starts at 0, but there
// is no upper clamp here, so 2.25 puts a looping state a quarter into its third lap. A state with
// a hold ignores the time asked for.
bool Animator::play(std::string_view state, int layer, float normalizedTime) {
    if (!controller_ || layer < 0 || size_t(layer) >= layers_.size()) {
        warnOnce("play layer " + std::to_string(layer), "play: no layer " + std::to_string(layer));
        return false;
    }
    int s = controller_->layers[size_t(layer)].findState(state);
    if (s < 0) {
        warnOnce("play " + std::string(state), "play: no state '" + std::string(state) + "'");
        return false;
    }
    LayerRun& run = layers_[size_t(layer)];
    run = LayerRun{};
    run.current = {s, std::max(normalizedTime, 0.0f)};
    if (float hold = controller_->layers[size_t(layer)].states[size_t(s)].hold; hold >= 0)
        run.current.time = hold;
    return true;
}

std::string Animator::currentStateName(int layer) const {
    if (!controller_ || layer < 0 || size_t(layer) >= layers_.size()) return {};
    return controller_->layers[size_t(layer)].states[size_t(layers_[size_t(layer)].current.state)].name;
}

std::string Animator::nextStateName(int layer) const {
    if (!isInTransition(layer)) return {};
    return controller_->layers[size_t(layer)].states[size_t(layers_[size_t(layer)].next.state)].name;
}

// Seconds one pass of the state takes: a blended length of 1.2 at state speed 2 gives 0.6. A state
// played backwards still has a positive length, and speed 0 gives the unscaled length instead of a
// division by zero. The animator's own speed and the state's speed parameter are left out.
float Animator::currentStateLength(int layer) const {
    if (!controller_ || layer < 0 || size_t(layer) >= layers_.size()) return 0;
    const AnimatorState& s =
        controller_->layers[size_t(layer)].states[size_t(layers_[size_t(layer)].current.state)];
    // A faster state is a shorter pass: a level's quicker dive reads as a shorter dive.
    return s.speed != 0 ? stateLength(s) / std::abs(s.speed) : stateLength(s);
}

float Animator::currentNormalizedTime(int layer) const {
    if (!controller_ || layer < 0 || size_t(layer) >= layers_.size()) return 0;
    const StateRun& run = layers_[size_t(layer)].current;
    const AnimatorState& s = controller_->layers[size_t(layer)].states[size_t(run.state)];
    // A looping state's time keeps counting laps, so 2.25 reads as 0.25; other states stop at 1.
    return s.loops() ? run.time - std::floor(run.time) : std::min(run.time, 1.0f);
}

bool Animator::isInTransition(int layer) const {
    return controller_ && layer >= 0 && size_t(layer) < layers_.size() && layers_[size_t(layer)].inTransition;
}

// ---- evaluation ----

void Animator::weightsOf(const AnimatorState& s, std::vector<float>& out) const {
    // The memo is on only inside advance(), from the first layer's step until the pose is written.
    // Outside that stretch a setFloat may come between two calls, so the weights are worked out
    // afresh.
    if (memoizeWeights_) {
        for (size_t i = 0; i < weightsKnown_; ++i)
            if (weightsMemo_[i].state == &s) {
                out.assign(weightsMemo_[i].weights.begin(), weightsMemo_[i].weights.end());
                return;
            }
    }
    Vec3 point{0};
    // The blend point has three axes, so a state may name at most three blend parameters. A name
    // that is not declared counts as 0.
    for (size_t i = 0; i < s.blendParameters.size(); ++i) {
        const auto* p = parameters_.find(s.blendParameters[i]);
        point[int(i)] = p ? p->floatValue : 0.0f;
    }
    blendWeights(s, point, out);
    if (!memoizeWeights_) return;
    // Entries beyond weightsKnown_ are left from earlier passes; reusing them keeps their storage,
    // and the list grows only when a pass meets more states than before.
    if (weightsKnown_ == weightsMemo_.size()) weightsMemo_.push_back({});
    Weights& known = weightsMemo_[weightsKnown_++];
    known.state = &s;
    known.weights.assign(out.begin(), out.end());
}

// The clip lengths averaged by blend weight: clips of 1 s and 2 s at 0.25 and 0.75 give 1.75 s.
// This overwrites blendScratch_, so a caller must not keep weights there across the call.
float Animator::stateLength(const AnimatorState& s) const {
    std::vector<float>& w = blendScratch_;
    weightsOf(s, w);
    float length = 0;
    for (size_t i = 0; i < s.motions.size(); ++i)
        length += w[i] * s.motions[i].clip->length;
    return length;
}

// The product may be negative, which runs the state backwards.
float Animator::stateRate(const AnimatorState& s) const {
    float rate = speed * s.speed;
    if (!s.speedParameter.empty())
        if (const auto* p = parameters_.find(s.speedParameter)) rate *= p->floatValue;
    return rate;
}

// A negative `from` stands for any state. Conditions are joined by "and", so a transition without
// conditions holds as soon as its state and exit time allow.
bool Animator::conditionsHold(const AnimatorTransition& t, int from, float fromTime) {
    if (t.from >= 0 && t.from != from) return false;
    if (t.from < 0 && t.to == from) return false; // "any" does not restart the state it is in
    // fromTime is not wrapped to a lap: with an exit time of 0.9 a looping state is held back only
    // until 0.9 of its first lap, and at 1.1 the test still passes.
    if (t.hasExitTime && fromTime < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        const auto* p = parameters_.find(c.parameter);
        // An undeclared parameter blocks the transition, whatever the mode, IfNot included.
        if (!p) return false;
        float v = p->type == AnimatorParameterType::Int ? float(p->intValue) : p->floatValue;
        bool ok = false;
        switch (c.mode) {
        case ConditionMode::Greater:
            ok = v > c.value;
            break;
        case ConditionMode::Less:
            ok = v < c.value;
            break;
        case ConditionMode::Equals:
            ok = v == c.value;
            break;
        case ConditionMode::NotEqual:
            ok = v != c.value;
            break;
        case ConditionMode::If:
            ok = p->boolValue;
            break;
        case ConditionMode::IfNot:
            ok = !p->boolValue;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

// Called only for the transition being taken, so a trigger tested by one that did not hold stays
// set for a later pass.
void Animator::consumeTriggers(const AnimatorTransition& t) {
    for (const auto& c : t.conditions)
        if (auto* p = parameters_.find(c.parameter); p && p->type == AnimatorParameterType::Trigger)
            p->boolValue = false;
}

// Covers the times after `from` up to and including `to`, so neighbouring steps neither miss nor
// repeat an event: one at 0.5 fires in the step 0.4 to 0.5 and not in 0.5 to 0.6. A step that
// stands still or goes backwards fires nothing.
void Animator::collectEvents(const AnimatorState& s, float from, float to) {
    if (!(to > from)) return;
    std::vector<float>& w = scratch_;
    weightsOf(s, w);
    // The heaviest motion speaks for the state, so a blend does not fire every clip's events.
    size_t best = size_t(std::max_element(w.begin(), w.end()) - w.begin());
    const AnimationClip& clip = *s.motions[best].clip;
    for (const auto& e : clip.events) {
        if (!clip.loop) {
            if (from < e.normalizedTime && e.normalizedTime <= to) pendingEvents_.push_back(e.method);
            continue;
        }
        // Starts at the first lap whose event lies after `from`. For an event at 0.9 and a step
        // from 0.8 to 2.0, floor(-0.1) + 1 is lap 0, so it fires at 0.9 and 1.9 and stops at 2.9.
        // The cap of 8 bounds what one very long step can queue per event.
        int fired = 0;
        for (float lap = std::floor(from - e.normalizedTime) + 1; lap + e.normalizedTime <= to && fired < 8;
             ++lap) {
            pendingEvents_.push_back(e.method);
            ++fired;
        }
    }
}

void Animator::advance(float dt) {
    // Without a controller there are no states to move. Triggers stay set until a transition
    // consumes them or resetTrigger clears them.
    lastDt_ = dt;
    // Cleared before any early return, so a pass without root motion reports no movement.
    deltaPosition_ = Vec3(0);
    deltaRotation_ = Quat(1, 0, 0, 0);
    // Playback leaves the states where they are: no time passes for them and no event fires.
    if (playback_) {
        playRecording();
        return;
    }
    if (!controller_) return;

    Vec3 rootStep{0};
    float yawStep = 0;
    weightsKnown_ = 0;
    memoizeWeights_ = true;
    for (size_t li = 0; li < layers_.size(); ++li)
        advanceLayer(li, dt, rootStep, yawStep);
    writePose();
    // Off before the events go out, since their methods may set the parameters the remembered
    // weights came from.
    memoizeWeights_ = false;
    moveByRoot(rootStep, yawStep);
    // Events last: a method may play another state or swap the controller.
    sendEvents();
}

// Finds the last frame at or before the time and blends towards the one after it. With frames at
// 0, 0.1 and 0.2, a time of 0.15 gives i = 1, j = 2 and f = 0.5. On the last frame i equals j, the
// span is 0 and f stays 0.
void Animator::playRecording() {
    if (frameTimes_.empty()) return;
    float t = std::clamp(playbackTime, recorderStartTime(), recorderStopTime());
    size_t i = 0;
    while (i + 1 < frameTimes_.size() && frameTimes_[i + 1] <= t)
        ++i;
    size_t j = std::min(i + 1, frameTimes_.size() - 1);
    float span = frameTimes_[j] - frameTimes_[i];
    float f = span > 0 ? (t - frameTimes_[i]) / span : 0.0f;
    // Frames lie end to end with recordedBones_ poses each: with 30 bones, frame 2 starts at entry
    // 60.
    const BonePose* a = &frameBones_[i * recordedBones_];
    const BonePose* b = &frameBones_[j * recordedBones_];
    // The skeleton may have been rebuilt since the recording began, so the smaller of the two
    // counts ends the loop.
    for (size_t k = 0; k < skeleton_.size() && k < recordedBones_; ++k)
        if (Transform* bone = skeleton_.bone(k)) {
            bone->setLocalRotation(blendRotation(a[k].rotation, b[k].rotation, f));
            bone->setLocalPosition(glm::mix(a[k].position, b[k].position, f));
        }
}

// Moves one layer on by dt. A layer in a fade steps both of its states and tests no transitions,
// so only play() or a new controller cuts a fade short. Otherwise the current state steps first
// and transitions are tested against its new time.
void Animator::advanceLayer(size_t li, float dt, Vec3& rootStep, float& yawStep) {
    const AnimatorLayer& layer = controller_->layers[li];
    LayerRun& run = layers_[li];
    auto step = [&](StateRun& r, float rootWeight) {
        const AnimatorState& s = layer.states[size_t(r.state)];
        float length = stateLength(s);
        float before = r.time;
        // State time is counted in passes, not seconds: 0.1 s at rate 2 over a length of 0.5 s
        // adds 0.4. The division needs the length test, and the clamp stops a state played
        // backwards at its start.
        if (length > 0) r.time = std::max(r.time + dt * stateRate(s) / length, 0.0f);
        if (!s.loops()) r.time = std::min(r.time, 1.0f);
        // Applied last, so it overrides the step; once the state sits at its hold, before equals
        // after and it gives neither root motion nor events.
        if (s.hold >= 0) r.time = s.hold;
        // Only the base layer moves the object; the others just pose bones.
        if (li == 0) addRoot(s, before, r.time, rootWeight, rootStep, yawStep);
        collectEvents(s, before, r.time);
    };
    if (run.inTransition) {
        // The fade follows the animator's speed but not the speeds of the two states.
        run.fade += dt * speed;
        float fadeWeight = std::min(run.fade / run.fadeDuration, 1.0f);
        step(run.current, 1 - fadeWeight);
        step(run.next, fadeWeight);
        // The next state takes over with the time it has already reached, so writePose() shows it
        // at full weight in this same pass without a jump.
        if (run.fade >= run.fadeDuration) {
            run.current = run.next;
            run.inTransition = false;
        }
        return;
    }
    step(run.current, 1);
    // The first transition in list order that holds wins, and a layer takes at most one per pass.
    // The new state starts at 0 and takes its first step in the next pass.
    for (const auto& t : layer.transitions) {
        if (!conditionsHold(t, run.current.state, run.current.time)) continue;
        consumeTriggers(t);
        run.next = {t.to, 0};
        if (t.duration > 0) {
            run.inTransition = true;
            run.fade = 0;
            run.fadeDuration = t.duration;
        } else {
            run.current = run.next;
        }
        break;
    }
}

void Animator::moveByRoot(const Vec3& rootStep, float yawStep) {
    // The step was gathered in the object's own heading and is turned into world space here. Both
    // deltas are set even when the move is not applied below, so they can still be read
    // afterwards.
    deltaPosition_ = transform().rotation() * rootStep;
    deltaRotation_ = angleAxis(yawStep, Vec3(0, 1, 0));
    if (applyRootMotion && !rootMotionTakenOver_ && (rootStep != Vec3(0) || yawStep != 0)) {
        transform().setPosition(transform().position() + deltaPosition_);
        // The turn is about the object's own y axis, hence on the right of the product.
        transform().setRotation(transform().rotation() * deltaRotation_);
    }
}

void Animator::sendEvents() {
    // Taken out first, because a method may swap the controller, which clears pendingEvents_
    // during the loop.
    std::vector<std::string> events;
    events.swap(pendingEvents_);
    for (const std::string& method : events) {
        bool received = false;
        // A copy, so that a method may add or remove components while the loop runs.
        const auto comps = gameObject().components();
        for (const auto& c : comps) {
            // Tested for each component in turn, as an earlier receiver may have disabled or
            // destroyed it.
            if (c->destroyed() || !c->isActiveAndEnabled()) continue;
            if (const MethodInfo* m = c->type().method(method)) {
                m->call(*c, MethodArg{});
                received = true;
            }
        }
        if (!received) warnOnce("event " + method, "Animation event '" + method + "' has no receiver");
    }
}

void Animator::addRoot(const AnimatorState& s, float from, float to, float weight, Vec3& dp,
                       float& yaw) const {
    // A step in which time stood still, such as a held state's, adds nothing.
    if (weight <= 0 || to == from) return;
    std::vector<float>& w = blendScratch_;
    weightsOf(s, w);
    for (size_t i = 0; i < s.motions.size(); ++i) {
        const AnimationClip& clip = *s.motions[i].clip;
        if (clip.rootMotion.empty() || w[i] <= 0) continue;
        Vec3 p0, p1;
        float y0, y1;
        // These times are not wrapped, so a step from 0.9 to 1.1 over a loop's end gives the 0.2
        // laps travelled and not a leap back to the start.
        clip.rootAt(from, p0, y0);
        clip.rootAt(to, p1, y1);
        // Offsets are in the frame the clip started in; turn them into the current heading.
        dp += glm::inverse(angleAxis(y0, Vec3(0, 1, 0))) * (p1 - p0) * (weight * w[i]);
        yaw += (y1 - y0) * weight * w[i];
    }
}

namespace {

// Compares bytes, not values: a NaN matches itself and 0 differs from -0, so a cached result is
// reused only for the very same input.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

// Fills the binding's buffers with every track's value at `at` seconds. When all tracks share
// their key times, the look-up done for track 0 serves them all.
void Animator::sample(Binding& b, float at) {
    const AnimationClip& clip = *b.clip;
    const AnimationClip::KeyPoint shared =
        clip.sharedKeyTimes && !clip.tracks.empty() ? clip.locate(0, at) : AnimationClip::KeyPoint{};
    auto one = [&](size_t t, const AnimationClip::KeyPoint& key) {
        Quat q = clip.sampleAt(t, key);
        // q and -q are the same rotation, but addState() sums the components. Putting each on the
        // rest pose's side keeps equal rotations of opposite sign from cancelling to zero.
        if (glm::dot(q, b.rest[t]) < 0) q = -q;
        b.rotation[t] = q;
        if (b.moves[t]) b.position[t] = clip.samplePositionAt(t, key);
    };
    if (clip.sharedKeyTimes)
        for (size_t t = 0; t < clip.tracks.size(); ++t)
            one(t, shared);
    else
        for (size_t t = 0; t < clip.tracks.size(); ++t)
            one(t, clip.locate(t, at));
    b.sampledAt = at;
    b.sampled = true;
}

// Adds one state's motions to the pose's weighted sums; writePose() turns the sums into rotations
// and positions once the layer's states are in.
void Animator::addState(size_t layer, int state, float time, float weight, Pose& pose) {
    if (weight <= 0) return;
    const AnimatorState& s = controller_->layers[layer].states[size_t(state)];
    const std::vector<size_t>& bindingOf = motionBinding_[layer][size_t(state)];
    std::vector<float>& w = blendScratch_;
    weightsOf(s, w);
    for (size_t i = 0; i < s.motions.size(); ++i) {
        const AnimationClip& clip = *s.motions[i].clip;
        Binding* b = &bindings_[bindingOf[i]];
        float mw = weight * w[i];
        if (mw <= 0) continue;
        float local = clip.loop ? time - std::floor(time) : std::clamp(time, 0.0f, 1.0f);
        const float at = local * clip.length;
        // States sharing a clip share this buffer. That works at different times too, because the
        // values are added to the pose right below, before another state can sample over them.
        if (!b->sampled || !sameBits(b->sampledAt, at)) sample(*b, at);
        for (size_t t = 0; t < clip.tracks.size(); ++t) {
            const size_t slot = size_t(b->slots[t]);
            pose.sum[slot] += b->rotation[t] * mw;
            pose.weight[slot] += mw;
            if (b->moves[t]) {
                pose.positionSum[slot] += b->position[t] * mw;
                pose.positionWeight[slot] += mw;
            }
        }
    }
}

// Gathers all that the pose depends on into poseKeyScratch_ and compares it with the last key. The
// scratch is left filled for writePose() to adopt, so this has to run there on every pass.
bool Animator::samePoseInputs() {
    std::vector<float>& key = poseKeyScratch_;
    key.clear();
    for (size_t li = 0; li < layers_.size(); ++li) {
        const AnimatorLayer& layer = controller_->layers[li];
        const LayerRun& run = layers_[li];
        key.push_back(float(run.current.state));
        key.push_back(run.current.time);
        key.push_back(run.inTransition ? 1.0f : 0.0f);
        // An alias of blendScratch_, so after the second weightsOf() below it shows the next
        // state's weights.
        const std::vector<float>& w = blendScratch_;
        weightsOf(layer.states[size_t(run.current.state)], blendScratch_);
        key.insert(key.end(), w.begin(), w.end());
        if (!run.inTransition) continue;
        key.push_back(float(run.next.state));
        key.push_back(run.next.time);
        key.push_back(run.fade);
        key.push_back(run.fadeDuration);
        weightsOf(layer.states[size_t(run.next.state)], blendScratch_);
        key.insert(key.end(), w.begin(), w.end());
    }
    // poseKeyValid_ is cleared with a new skeleton or controller, where equal numbers could stand
    // for other bones.
    return poseKeyValid_ && sameBits(key, poseKey_);
}

// The value is remembered as well as written, so a pass with an unchanged pose can put it back.
// The slot's transform must not be null; writePose() skips such slots.
void Animator::setBoneRotation(size_t s, const Quat& q) {
    slotTransform_[s]->setLocalRotation(q);
    writtenRotation_[s] = q;
    written_[s] |= kTurned;
}

void Animator::setBonePosition(size_t s, const Vec3& p) {
    slotTransform_[s]->setLocalPosition(p);
    writtenPosition_[s] = p;
    written_[s] |= kMoved;
}

void Animator::writePose() {
    const size_t n = slotBone_.size();
    // Each bone's transform is looked up once a pass, not at every read and write.
    slotTransform_.resize(n);
    for (size_t s = 0; s < n; ++s)
        slotTransform_[s] = skeleton_.bone(slotBone_[s]);
    // samePoseInputs() comes first in the test because it has to fill the key even when the sizes
    // differ.
    if (samePoseInputs() && written_.size() == n) {
        // The same pose again: only bones something else turned since (IK) change.
        for (size_t s = 0; s < n; ++s) {
            if (!written_[s]) continue;
            Transform* bone = slotTransform_[s];
            if (!bone) continue;
            if (written_[s] & kTurned) bone->setLocalRotation(writtenRotation_[s]);
            if (written_[s] & kMoved) bone->setLocalPosition(writtenPosition_[s]);
        }
        return;
    }
    // A swap, so both buffers keep their storage from pass to pass.
    poseKey_.swap(poseKeyScratch_);
    poseKeyValid_ = true;
    written_.assign(n, 0);
    writtenRotation_.resize(n);
    writtenPosition_.resize(n);
    // Layers go in order: the base layer writes each bone starting from its rest pose, and a
    // higher one blends over the local values just written below it.
    for (size_t li = 0; li < layers_.size(); ++li) {
        const AnimatorLayer& layer = controller_->layers[li];
        const LayerRun& run = layers_[li];
        pose_.sum.assign(n, Quat(0, 0, 0, 0));
        pose_.weight.assign(n, 0.0f);
        pose_.positionSum.assign(n, Vec3(0));
        pose_.positionWeight.assign(n, 0.0f);
        float f = run.inTransition ? std::min(run.fade / run.fadeDuration, 1.0f) : 0.0f;
        addState(li, run.current.state, run.current.time, 1 - f, pose_);
        if (run.inTransition) addState(li, run.next.state, run.next.time, f, pose_);
        for (size_t s = 0; s < n; ++s) {
            const size_t k = slotBone_[s];
            Transform* bone = slotTransform_[s];
            if (!bone) continue;
            // Below 1 when some of the playing motions lack a track for this bone. If only the
            // current state drives it and the fade is at 0.25, the weight is 0.75 and the rest
            // pose supplies the other quarter.
            float w = std::min(pose_.weight[s], 1.0f);
            if (li == 0) {
                // With no weight the sum is zero and cannot be normalised, so the rest rotation
                // stands in.
                Quat q = w > 0 ? glm::normalize(pose_.sum[s]) : skeleton_.rest(k);
                setBoneRotation(s, blendRotation(skeleton_.rest(k), q, w));
            } else if (w > 0 && layer.weight > 0) {
                setBoneRotation(
                    s, blendRotation(bone->localRotation(), glm::normalize(pose_.sum[s]), w * layer.weight));
            }
            // Bones that no clip moves keep whatever local position they have.
            if (!(animated_[s] & kMoved)) continue;
            // Rotations are normalised but positions need a true average: sums of 0.3 at weight
            // 0.75 give 0.4 before the blend with the rest position.
            float pw = pose_.positionWeight[s];
            Vec3 p = pw > 0 ? pose_.positionSum[s] / pw : skeleton_.restPosition(k);
            if (li == 0)
                setBonePosition(s, glm::mix(skeleton_.restPosition(k), p, std::min(pw, 1.0f)));
            else if (pw > 0 && layer.weight > 0)
                setBonePosition(s, glm::mix(bone->localPosition(), p, std::min(pw, 1.0f) * layer.weight));
        }
    }
}

// ---- IK and recorder ----

void Animator::setIKPositionWeight(AvatarIKGoal goal, float weight) {
    ik_[size_t(goal)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Two-bone IK: finds where the elbow must be for the hand to reach the goal, turns the upper arm
// to put it there, then turns the lower arm to bring the hand to the wrist point. Only rotations
// change, so the bones keep their lengths.
void Animator::solveArm(AvatarIKGoal goal) {
    const IKGoal& g = ik_[size_t(goal)];
    const std::string& path = goal == AvatarIKGoal::LeftHand ? leftHand : rightHand;
    if (g.weight <= 0 || path.empty()) return;
    SceneObject* handObj = gameObject().find(path);
    Transform* hand = handObj ? &handObj->transform() : nullptr;
    Transform* lower = hand ? hand->parent() : nullptr;
    Transform* upper = lower ? lower->parent() : nullptr;
    // The upper arm may not be the animator's own object, since turning that would turn the whole
    // character.
    if (!upper || upper == &transform()) {
        warnOnce("ik " + path, "IK: '" + path + "' needs a hand below a lower and an upper arm");
        return;
    }
    Vec3 a = upper->position(), b = lower->position(), c = hand->position();
    float upperLen = magnitude(b - a), lowerLen = magnitude(c - b);
    // A bone without length has no direction to normalise.
    if (upperLen < 1e-5f || lowerLen < 1e-5f) return;
    // The weight moves the target, not the angles: at 0.5 the hand aims halfway between its
    // animated place and the goal.
    Vec3 target = glm::mix(c, g.position, g.weight);
    Vec3 toTarget = target - a;
    float d = magnitude(toTarget);
    if (d < 1e-5f) return;
    Vec3 dir = toTarget / d;
    float reach = upperLen + lowerLen;
    // Keeps the triangle solvable. With bones of 0.3 and 0.25 the distance stays between 0.0501
    // and 0.55, so a goal 0.8 away gets a straight arm pointing at it.
    float dc = std::clamp(d, std::abs(upperLen - lowerLen) + 1e-4f, reach);
    // The elbow bends towards the hint, in the plane of the arm and the goal.
    Vec3 hint = transform().rotation() * (goal == AvatarIKGoal::LeftHand ? leftElbowHint : rightElbowHint);
    // The part of the hint at right angles to the reach. It vanishes when the hint lies along the
    // reach; then the arm's present bend is used, and for a straight arm a fixed choice of axis.
    Vec3 side = hint - dir * glm::dot(hint, dir);
    if (sqrMagnitude(side) < 1e-8f) side = (b - a) - dir * glm::dot(b - a, dir);
    if (sqrMagnitude(side) < 1e-8f)
        side = std::abs(dir.y) < 0.9f ? glm::cross(dir, Vec3(0, 1, 0)) : Vec3(1, 0, 0);
    side = glm::normalize(side);
    // The law of cosines for the angle at the shoulder. Bones of 3 and 4 with a reach of 5 give (9
    // + 25 - 16) / 30 = 0.6 and a sine of 0.8, which puts the elbow 1.8 along the reach and 2.4 to
    // the side.
    float cosA =
        std::clamp((upperLen * upperLen + dc * dc - lowerLen * lowerLen) / (2 * upperLen * dc), -1.0f, 1.0f);
    // Rounding can take the difference just below 0, which the square root must not see.
    float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    Vec3 elbow = a + upperLen * (cosA * dir + sinA * side);
    Vec3 wrist = a + dir * dc;
    upper->setRotation(glm::rotation(glm::normalize(b - a), glm::normalize(elbow - a)) * upper->rotation());
    // Read again, because turning the upper arm has carried the lower arm and the hand along.
    Vec3 b2 = lower->position(), c2 = hand->position();
    lower->setRotation(glm::rotation(glm::normalize(c2 - b2), glm::normalize(wrist - b2)) *
                       lower->rotation());
}

// Runs after the behaviours' IK hooks, so goals set there count in this pass, and records after
// the arms are solved, so playback shows them as they were.
void Animator::finishPass() {
    solveArm(AvatarIKGoal::LeftHand);
    solveArm(AvatarIKGoal::RightHand);
    if (recording_ && !playback_) {
        // The first frame is time 0 whatever its dt; each later one adds the dt of its own pass.
        frameTimes_.push_back(frameTimes_.empty() ? 0 : frameTimes_.back() + lastDt_);
        for (size_t k = 0; k < recordedBones_; ++k) {
            // A bone without a transform still gets an entry, its rest pose, because
            // playRecording() finds a frame by multiplying with recordedBones_.
            Transform* bone = k < skeleton_.size() ? skeleton_.bone(k) : nullptr;
            frameBones_.push_back(bone ? BonePose{bone->localRotation(), bone->localPosition()}
                                       : BonePose{skeleton_.rest(k), skeleton_.restPosition(k)});
        }
    }
}

void Animator::startRecording() {
    // Recording also works with no controller set, in which case nothing may have built the
    // skeleton yet.
    if (skeleton_.size() == 0) skeleton_.build(gameObject());
    // Cleared, not freed: the next shot records into the same storage.
    frameTimes_.clear();
    frameBones_.clear();
    // Fixed for the whole recording, as every frame must hold the same number of poses.
    recordedBones_ = skeleton_.size();
    playback_ = false;
    recording_ = true;
}

void Animator::stopRecording() { recording_ = false; }

// Ends the recording but keeps its frames, and brings playbackTime into their range.
void Animator::startPlayback() {
    recording_ = false;
    playback_ = true;
    playbackTime = std::clamp(playbackTime, recorderStartTime(), recorderStopTime());
}

// The states did not move during playback, so the next pass carries on from where they were.
void Animator::stopPlayback() { playback_ = false; }

void Animator::awake() {
    if (controllerName_.empty()) return;
    // `error` starts as the loader's message and is replaced by the binding's if that is what
    // fails, so one line is logged either way.
    Result<ControllerRef> c = loadController(engine().assets(), controllerName_);
    std::string error = c.error();
    if (!c || !setController(*c, &error)) Log::error(error);
}

void Animator::onEnable() { engine().animation().add(*this); }

void Animator::onDisable() { engine().animation().remove(*this); }

// A second removal after onDisable does no harm: remove() finds no entry and changes nothing.
void Animator::onDestroy() { engine().animation().remove(*this); }

void Animator::describe(Fields& f) {
    f.field("parameters", &Animator::parameters_);
    f.field("speed", &Animator::speed);
    // The controller is described by its name; awake() loads and binds it.
    f.field("controller", &Animator::controllerName_);
    f.field("applyRootMotion", &Animator::applyRootMotion);
    f.field("leftHand", &Animator::leftHand);
    f.field("rightHand", &Animator::rightHand);
    f.field("leftElbowHint", &Animator::leftElbowHint);
    f.field("rightElbowHint", &Animator::rightElbowHint);
}

void registerAnimationComponents() { ComponentRegistry::instance().add<Animator>("Animator"); }

} // namespace topbin
