#pragma once
// The animator of a scene object: runs a controller's state machine over the object's skeleton.
// Scene fields: "parameters": {"shoot": "bool"} (declared without a controller, or beside one),
// "controller": "Keeper" (assets/animation/controllers/Keeper.json, loaded on awake),
// "speed", "applyRootMotion", "leftHand"/"rightHand" (hand bone paths for IK; the upper and
// lower arm are its parent and grandparent) and "leftElbowHint"/"rightElbowHint" (the
// direction, in the object's space, towards which the elbow bends).
//
// Each frame: states advance by dt × speed × state speed, transitions are checked, the layers'
// poses (cross-faded) are written to the bones, root motion moves the object unless a
// component took it over, clip events call methods by name on the object's components.
// After onAnimatorIK the arms are solved towards their goals, then the recorder takes the pose.

#include "engine/animation/Skeleton.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace topbin {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// Named float, integer, bool and trigger values, in declaration order.
class AnimatorParameters {
public:
    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Float;
        float floatValue = 0;
        int intValue = 0;
        bool boolValue = false; ///< bools and triggers
    };

    /// Adds a parameter at its default (0, false); declaring a name again replaces it.
    void declare(std::string name, AnimatorParameterType type);
    Parameter* find(std::string_view name);
    const Parameter* find(std::string_view name) const;
    const std::vector<Parameter>& all() const { return list_; }
    void clear() { list_.clear(); }

private:
    std::vector<Parameter> list_;
};

/// "float", "int", "bool", "trigger".
std::string_view parameterTypeName(AnimatorParameterType type);

TOPBIN_FIELD_TRAITS(AnimatorParameters);

struct AnimatorController;
struct AnimatorState;
struct AnimatorTransition;
struct AnimationClip;

enum class AvatarIKGoal { LeftHand, RightHand };

class Animator : public Component {
public:
    /// Playback rate of the states: 1 is normal, 0 holds the pose.
    float speed = 1;
    /// Root motion moves the object's transform (unless a component took it over).
    bool applyRootMotion = true;
    std::string leftHand, rightHand;
    Vec3 leftElbowHint{0, -1, 0};
    Vec3 rightElbowHint{0, -1, 0};

    /// Binds the controller's clips to the skeleton and enters each layer's default state.
    /// The controller's parameters are declared at their defaults (others are kept). A clip bone
    /// missing in the skeleton refuses the controller: false, one line in `error`, nothing changed.
    bool setController(std::shared_ptr<const AnimatorController> controller, std::string* error = nullptr);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    /// Rebuilds the skeleton from the object's children (after bones were added or removed).
    void rebuildSkeleton();
    const Skeleton& skeleton() const { return skeleton_; }

    /// Jumps to a state at a normalised time, ending any transition; false (and a warning) when
    /// there is no such state or layer.
    bool play(std::string_view state, int layer = 0, float normalizedTime = 0);
    /// Empty when there is no controller or layer.
    std::string currentStateName(int layer = 0) const;
    /// Seconds of one pass through the current state at the state's own speed (blend trees:
    /// weighted), whatever the animator's speed and speed parameter.
    float currentStateLength(int layer = 0) const;
    /// Looping states wrap to [0, 1); the others stop at 1.
    float currentNormalizedTime(int layer = 0) const;
    bool isInTransition(int layer = 0) const;
    /// Name of the state being faded to, empty outside a transition.
    std::string nextStateName(int layer = 0) const;

    // Root motion of the last frame, in world space.
    Vec3 deltaPosition() const { return deltaPosition_; }
    Quat deltaRotation() const { return deltaRotation_; }
    /// A component that applies deltaPosition/deltaRotation itself in onAnimatorMove says so here.
    void setRootMotionTakenOver(bool taken) { rootMotionTakenOver_ = taken; }
    bool rootMotionTakenOver() const { return rootMotionTakenOver_; }

    // IK goals, usually set in onAnimatorIK; they hold until changed. Weight 0 leaves the arm
    // as animated, 1 brings the hand onto the goal (or as near as a straight arm gets).
    void setIKPositionWeight(AvatarIKGoal goal, float weight);
    float getIKPositionWeight(AvatarIKGoal goal) const { return ik_[size_t(goal)].weight; }
    void setIKPosition(AvatarIKGoal goal, const Vec3& worldPosition) {
        ik_[size_t(goal)].position = worldPosition;
    }
    Vec3 getIKPosition(AvatarIKGoal goal) const { return ik_[size_t(goal)].position; }

    // Recorder: bone rotations after IK, every frame between start and stop. Playback stops the
    // state machine and shows the recorded pose at playbackTime (clamped to the recording).
    void startRecording();
    void stopRecording();
    bool isRecording() const { return recording_; }
    void startPlayback();
    void stopPlayback();
    bool isPlayingBack() const { return playback_; }
    float playbackTime = 0;
    float recorderStartTime() const { return 0; }
    float recorderStopTime() const { return frameTimes_.empty() ? 0 : frameTimes_.back(); }

    // Parameters. An undeclared name or a parameter of another type logs a warning (once per
    // animator and name), changes nothing and reads as 0 or false.
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    /// Bools and triggers both read and write as bools.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool hasParameter(std::string_view name) const { return parameters_.find(name) != nullptr; }
    AnimatorParameters& parameters() { return parameters_; }
    const AnimatorParameters& parameters() const { return parameters_; }

    /// One step of the animation pass, `dt` scaled seconds (the states' time moves by dt × speed).
    void advance(float dt);
    /// The end of the animation pass, after onAnimatorIK: arm IK, then the recorder.
    void finishPass();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(Fields& f);

private:
    /// The parameter `name` if it exists with one of the wanted types; otherwise warns once.
    AnimatorParameters::Parameter* lookup(std::string_view name, AnimatorParameterType want,
                                          const char* call) const;

    struct StateRun {
        int state = -1;
        float time = 0; ///< normalised, unwrapped (a loop's laps count up)
    };
    struct LayerRun {
        StateRun current, next;
        bool inTransition = false;
        float fade = 0, fadeDuration = 0; ///< seconds
    };
    struct IKGoal {
        float weight = 0;
        Vec3 position{0};
    };
    struct BonePose {
        Quat rotation;
        Vec3 position;
    };
    struct Binding {
        const AnimationClip* clip = nullptr;
        std::vector<int> slots;  ///< per track, its bone's index among the animated bones
        std::vector<Quat> rest;  ///< per track, its bone's rest rotation
        std::vector<char> moves; ///< per track, whether it has positions
        // The clip's last sample: read again at the same time (a held pose), it is not sampled again.
        float sampledAt = 0;
        bool sampled = false;
        std::vector<Quat> rotation; ///< per track, on the rest rotation's side
        std::vector<Vec3> position; ///< per track with positions
    };
    struct Pose {
        std::vector<Quat> sum;
        std::vector<float> weight;
        std::vector<Vec3> positionSum;
        std::vector<float> positionWeight;
    };

    bool conditionsHold(const AnimatorTransition& t, int from, float fromTime);
    void consumeTriggers(const AnimatorTransition& t);
    float stateRate(const AnimatorState& s) const;
    float stateLength(const AnimatorState& s) const;
    void weightsOf(const AnimatorState& s, std::vector<float>& out) const;
    void addState(size_t layer, int state, float time, float weight, Pose& pose);
    void addRoot(const AnimatorState& s, float from, float to, float weight, Vec3& dp, float& yaw) const;
    void collectEvents(const AnimatorState& s, float from, float to);
    void sample(Binding& b, float at);
    // The steps of advance(), in order.
    void playRecording();
    void advanceLayer(size_t layer, float dt, Vec3& rootStep, float& yawStep);
    void writePose();
    /// The inputs of writePose in `key`; true when they are the last written pose's, bit for bit.
    bool samePoseInputs();
    void setBoneRotation(size_t slot, const Quat& q);
    void setBonePosition(size_t slot, const Vec3& p);
    void moveByRoot(const Vec3& rootStep, float yawStep);
    void sendEvents();
    void solveArm(AvatarIKGoal goal);
    void warnOnce(const std::string& key, const std::string& message) const;

    AnimatorParameters parameters_;
    mutable std::vector<std::string> warned_; ///< names already reported
    std::string controllerName_;
    std::shared_ptr<const AnimatorController> controller_;
    Skeleton skeleton_;
    std::vector<Binding> bindings_;
    /// Per layer, state and motion: the index of its clip's binding.
    std::vector<std::vector<std::vector<size_t>>> motionBinding_;
    // The bones some clip turns or moves, in skeleton order: poses and written values are kept
    // per animated bone, not per object of the rig.
    std::vector<size_t> slotBone_; ///< per animated bone, its skeleton index
    std::vector<char> animated_;   ///< per animated bone: kTurned, and kMoved when some clip moves it
    std::vector<Transform*> slotTransform_; ///< per animated bone, during writePose: null once destroyed
    std::vector<LayerRun> layers_;
    std::vector<std::string> pendingEvents_;
    std::vector<float> scratch_;
    mutable std::vector<float> blendScratch_; ///< blend weights, reused so a frame allocates nothing
    // Within one advance() the parameters stand still: each state's blend weights are worked out
    // once and asked for several times (length, root motion, events, pose).
    struct Weights {
        const AnimatorState* state;
        std::vector<float> weights;
    };
    mutable std::vector<Weights> weightsMemo_;
    mutable size_t weightsKnown_ = 0;
    bool memoizeWeights_ = false;
    Pose pose_;
    // The last written pose and what it was made of: a held pose (a state at a fixed time, the
    // same blend) is written again from here instead of being sampled again.
    std::vector<float> poseKey_, poseKeyScratch_;
    bool poseKeyValid_ = false;
    std::vector<Quat> writtenRotation_; ///< per animated bone, the value given to setLocalRotation
    std::vector<Vec3> writtenPosition_;
    std::vector<char> written_; ///< per animated bone: kTurned and kMoved when written
    Vec3 deltaPosition_{0};
    Quat deltaRotation_{1, 0, 0, 0};
    bool rootMotionTakenOver_ = false;
    IKGoal ik_[2];
    bool recording_ = false, playback_ = false;
    std::vector<float> frameTimes_;    ///< one per recorded frame
    std::vector<BonePose> frameBones_; ///< recordedBones_ per frame, in skeleton order
    size_t recordedBones_ = 0;
    float lastDt_ = 0;
};

} // namespace topbin
