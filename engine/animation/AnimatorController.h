#pragma once
// A state machine over clips: parameters, layers, states (a clip or a blend tree), transitions.
//
// File (assets/animation/controllers/<name>.json):
//   { "parameters": { "move": "bool", "direction": { "type": "float", "default": 0.5 } },
//     "layers": [ { "name": "Base", "weight": 1, "default": "idle",     default: first state
//       "states": [ { "name": "idle", "clip": "Idle", "speed": 1, "speedParameter": "rate" },
//                   { "name": "move", "blend": { "parameters": ["direction"],
//                       "motions": [ { "clip": "MoveLeft", "at": [-1] }, ... ] } } ],
//       "transitions": [ { "from": "idle" or "any", "to": "move",
//                          "conditions": [ { "parameter": "move", "mode": "if" },
//                                          { "parameter": "direction", "mode": "greater", "value": 0.2 } ],
//                          "exitTime": 0.9,     normalised; optional
//                          "duration": 0.25 } ] } ] }   cross-fade seconds; optional
//   Condition modes: greater, less (float, int), equals, notEqual (int, float), if, ifNot
//   (bool, trigger). A transition needs conditions, an exit time or both. The first transition
//   whose conditions hold runs and uses up the triggers it tests; "any" never re-enters the
//   current state, and nothing interrupts a cross-fade.
// A state may hold one pose: "hold": 0.6 keeps its normalised time there.
// A variant of another controller: { "extends": "Keeper", "speeds": { "save": 1.2 } } is that
// controller with the named states' speeds multiplied.
// Blend trees: one parameter: "at" thresholds rise strictly; a value between two neighbours
// weighs them linearly, outside the range the end motion has it all. Two or three parameters:
// inverse squared distance weights over every motion, normalised to 1; a motion exactly at the
// point takes it all. With "grid": true the motions must cover every combination of their
// parameters' values; a point is then weighed multilinearly between the nearest values on each
// axis (clamped at the ends), so motions far away never leak in. All motions of a state share its normalised
// time.

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace topbin {

struct Assets;

enum class ConditionMode { Greater, Less, Equals, NotEqual, If, IfNot };

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float value = 0;
};

struct AnimatorTransition {
    int from = -1; ///< state index, -1 for any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;
    float duration = 0;
};

struct AnimatorMotion {
    ClipRef clip;
    Vec3 at{0}; ///< blend position; unused components are 0
};

struct AnimatorState {
    std::string name;
    std::vector<AnimatorMotion> motions;      ///< one for a plain clip
    std::vector<std::string> blendParameters; ///< empty for a plain clip, else 1 to 3 floats
    float speed = 1;
    std::string speedParameter;
    float hold = -1; ///< a normalised time the state stays at (a held pose), or -1
    /// A "grid" blend: the motions sit on every crossing of per-parameter values and are
    /// weighed multilinearly between the neighbouring crossings.
    std::array<std::vector<float>, 3> gridAxes;
    std::vector<int> gridCells; ///< motion index per crossing, first axis fastest
    bool isGrid() const { return !gridCells.empty(); }
    bool loops() const;
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int findState(std::string_view name) const;
};

struct AnimatorController {
    std::string name;
    std::string file;
    AnimatorParameters parameters; ///< with their default values
    std::vector<AnimatorLayer> layers;
};

using ControllerRef = std::shared_ptr<const AnimatorController>;

/// Weights of a state's motions for blend position `point` (one value per motion, sum 1).
void blendWeights(const AnimatorState& state, const Vec3& point, std::vector<float>& out);

/// Finds a clip by name for a controller, or says why there is none.
using ClipSource = std::function<Result<ClipRef>(const std::string& name)>;

/// Reads controller text, or says in one line why it is refused; clips come from `clips`
/// (loadClip into `assets` when empty), a controller it extends from loadController.
Result<ControllerRef> loadControllerText(Assets& assets, std::string_view text, const std::string& name,
                                         const std::string& fileLabel, const ClipSource& clips = {});
/// assets/animation/controllers/<name>.json, read once per `assets` and cached there.
Result<ControllerRef> loadController(Assets& assets, const std::string& name);

} // namespace topbin
