/*
 * Turns controller JSON into an AnimatorController and works out how much each motion of a blend
 * state counts at a given parameter point. A load by name goes through the asset cache, then the
 * file text, the JSON parser and a reader that fills the controller piece by piece: parameters
 * first, then each layer's states, then its transitions, because later pieces refer to earlier
 * ones by name. The first broken rule abandons the load with one error line holding the file label
 * and the path of the offending value. The blend weights rely on the ordering and completeness
 * that the reader enforces.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/resources/Assets.h"

#include "engine/animation/AnimationJson.h"
#include "engine/animation/Animator.h"
#include "engine/core/FieldJson.h"
#include "engine/scene/AssetPaths.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>

namespace topbin {

using animjson::Json;
using animjson::Reader;
using animjson::Scope;

// One looping clip is enough to make the whole state loop, even when it is blended with clips that
// do not. Each motion's clip must be set, as it is dereferenced unchecked.
bool AnimatorState::loops() const {
    return std::any_of(motions.begin(), motions.end(), [](const AnimatorMotion& m) { return m.clip->loop; });
}

// Returns the first match, or -1. Names are unique within a layer because the reader refuses a
// second state of the same name.
int AnimatorLayer::findState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return int(i);
    return -1;
}

// Fills `out` with one weight per motion, in motion order, adding up to 1. It picks one of four
// ways: a lone motion, thresholds along one axis, interpolation in a full grid, or inverse squared
// distance for scattered points. At least one motion is required, since the first case writes
// out[0] directly.
void blendWeights(const AnimatorState& state, const Vec3& point, std::vector<float>& out) {
    const auto& m = state.motions;
    out.assign(m.size(), 0.0f);
    if (m.size() == 1 || state.blendParameters.empty()) {
        out[0] = 1;
        return;
    }
    if (state.blendParameters.size() == 1) {
        // Below the first or above the last threshold the end motion plays alone; there is no
        // extrapolation.
        float p = point.x;
        if (p <= m.front().at.x) {
            out.front() = 1;
            return;
        }
        if (p >= m.back().at.x) {
            out.back() = 1;
            return;
        }
        // The end checks above guarantee that this search stops inside the list. With thresholds
        // 0, 2 and 6 and p = 3 it stops at i = 2, t = (3 - 2) / (6 - 2) = 0.25, giving weights 0,
        // 0.75 and 0.25. The divisor is not zero because the reader demands strictly rising
        // thresholds.
        size_t i = 1;
        while (m[i].at.x < p)
            ++i;
        float t = (p - m[i - 1].at.x) / (m[i].at.x - m[i - 1].at.x);
        out[i - 1] = 1 - t;
        out[i] = t;
        return;
    }
    // Per axis, finds the grid line at or below the point (lo) and the fraction of the way to the
    // next one (frac), then shares the weight among the corners of that cell. The strides must
    // match the cell numbering in ControllerReader::grid(), where the first axis varies fastest.
    if (state.isGrid()) {
        const size_t n = state.blendParameters.size();
        size_t lo[3] = {0, 0, 0};
        float frac[3] = {0, 0, 0};
        size_t stride[3] = {1, 1, 1};
        for (size_t a = 0; a < n; ++a) {
            const auto& values = state.gridAxes[a];
            if (a > 0) stride[a] = stride[a - 1] * state.gridAxes[a - 1].size();
            float p = point[int(a)];
            // An axis with a single value, or a point at or before its first value, keeps lo 0 and
            // frac 0, so the axis is clamped and its upper corners get weight 0.
            if (values.size() == 1 || p <= values.front()) continue;
            if (p >= values.back()) {
                lo[a] = values.size() - 1;
                continue;
            }
            size_t i = 1;
            while (values[i] < p)
                ++i;
            lo[a] = i - 1;
            frac[a] = (p - values[i - 1]) / (values[i] - values[i - 1]);
        }
        // Bit a of `corner` chooses the upper or lower line on axis a. With axes {0, 1} and {0, 2,
        // 4} and the point (0.25, 3), lo is (0, 1), frac is (0.25, 0.5) and the strides are 1 and
        // 2, so cells 2, 3, 4 and 5 get 0.375, 0.125, 0.375 and 0.125.
        for (size_t corner = 0; corner < (size_t(1) << n); ++corner) {
            float w = 1;
            size_t cell = 0;
            for (size_t a = 0; a < n; ++a) {
                bool up = (corner >> a) & 1;
                w *= up ? frac[a] : 1 - frac[a];
                cell += (lo[a] + (up ? 1 : 0)) * stride[a];
            }
            // The test also guards the index: on an axis clamped to its last value, the upper
            // corner lies past the grid, but its weight is 0 and the cell is not looked up.
            if (w > 0) out[size_t(state.gridCells[cell])] += w;
        }
        return;
    }
    // Scattered points: each motion counts by 1 / distance², then all are scaled to add up to 1.
    // Motions at distances 1 and 2 give 1 and 0.25, hence 0.8 and 0.2.
    float sum = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        float d2 = sqrMagnitude(point - m[i].at);
        // A point practically on a motion takes that motion alone, avoiding a division by zero.
        // The weights are cleared again because earlier motions have already written theirs.
        if (d2 < 1e-12f) {
            out.assign(m.size(), 0.0f);
            out[i] = 1;
            return;
        }
        out[i] = 1 / d2;
        sum += out[i];
    }
    for (float& w : out)
        w /= sum;
}

namespace {

// The index of a name here is cast straight to AnimatorParameterType, so the order must stay that
// of the enum.
constexpr std::array<std::string_view, 4> kTypes = {"float", "int", "bool", "trigger"};
// Cast by index to ConditionMode in the same way; reordering either one changes the meaning of
// existing files.
constexpr std::array<std::string_view, 6> kModes = {"greater", "less", "equals", "notEqual", "if", "ifNot"};

// Fills `c` in place while walking the JSON. The code after each r.fail() counts on it not
// returning, and loadControllerText catches the refusal. A Scope adds a step to the path reported
// in the error for as long as it lives, which is why many are opened in small blocks of their own.
// The assets, controller and clip source are held by reference and must outlive the reader.
struct ControllerReader {
    Reader r;
    Assets& assets;
    AnimatorController& c;
    const ClipSource& clips;

    ClipRef clip(const std::string& name) {
        Result<ClipRef> found = clips(name);
        if (!found) r.fail("clip '" + name + "': " + found.error());
        return *found;
    }

    // Accepts "shoot": "bool" as well as an object with "type" and an optional "default". The
    // parameter is declared first, at 0 or false, and a given default then overwrites the one
    // value field its type uses; bools and triggers share boolValue.
    void parameters(const Json& j) {
        Scope s(r, "parameters");
        if (!j.is_object()) r.fail("expected an object of parameter names and types");
        for (auto it = j.begin(); it != j.end(); ++it) {
            Scope sp(r, it.key());
            if (it.key().empty()) r.fail("a parameter needs a name");
            const Json* type = &it.value();
            const Json* def = nullptr;
            if (type->is_object()) {
                r.object(*type, {"type", "default"});
                def = Reader::member(*type, "default");
                type = Reader::member(*type, "type");
                if (!type) r.fail("a parameter needs a \"type\"");
            }
            auto named = type->is_string() ? std::find(kTypes.begin(), kTypes.end(), type->get<std::string>())
                                           : kTypes.end();
            if (named == kTypes.end()) r.fail("expected \"float\", \"int\", \"bool\" or \"trigger\"");
            auto t = AnimatorParameterType(named - kTypes.begin());
            c.parameters.declare(it.key(), t);
            if (!def) continue;
            Scope sd(r, "default");
            auto* p = c.parameters.find(it.key());
            if (t == AnimatorParameterType::Float) {
                if (!def->is_number()) r.fail("expected a number");
                p->floatValue = def->get<float>();
            } else if (t == AnimatorParameterType::Int) {
                if (!def->is_number_integer()) r.fail("expected an integer");
                p->intValue = def->get<int>();
            } else {
                if (!def->is_boolean()) r.fail("expected true or false");
                p->boolValue = def->get<bool>();
            }
        }
    }

    // Finds a parameter that a state or condition mentions and refuses unknown names, so
    // parameters have to be read before layers.
    const AnimatorParameters::Parameter& parameter(const std::string& name) {
        const auto* p = c.parameters.find(name);
        if (!p) r.fail("no parameter '" + name + "' in this controller");
        return *p;
    }

    // Reads one state, which plays either a single clip or a blend tree. Parameters it names must
    // already be declared as floats.
    void state(const Json& j, AnimatorState& s) {
        r.object(j, {"name", "clip", "blend", "speed", "speedParameter", "hold"});
        s.name = r.text(j, "name", true);
        if (s.name.empty()) {
            Scope sn(r, "name");
            r.fail("a state needs a name");
        }
        s.speed = r.number(j, "speed", 1);
        // Read only when present, because 0 is itself a valid time to hold and could not stand for
        // "no hold".
        if (Reader::member(j, "hold")) {
            s.hold = r.number(j, "hold", 0);
            Scope sh(r, "hold");
            if (s.hold < 0 || s.hold > 1) r.fail("a held time is normalised: 0..1");
        }
        s.speedParameter = r.text(j, "speedParameter", false);
        if (!s.speedParameter.empty()) {
            Scope sp(r, "speedParameter");
            if (parameter(s.speedParameter).type != AnimatorParameterType::Float)
                r.fail("expected a float parameter");
        }
        const Json* clipName = Reader::member(j, "clip");
        const Json* blend = Reader::member(j, "blend");
        // Equal means both or neither were given; either way the state is refused.
        if ((clipName != nullptr) == (blend != nullptr))
            r.fail("a state needs exactly one of \"clip\" or \"blend\"");
        if (clipName) {
            std::string n = r.text(j, "clip", true);
            Scope sc(r, "clip");
            // A lone clip leaves blendParameters empty, so blendWeights gives it weight 1 and its
            // position does not matter.
            s.motions.push_back({clip(n), Vec3(0)});
            return;
        }
        Scope sb(r, "blend");
        r.object(*blend, {"parameters", "motions", "grid"});
        const Json& params = r.array(*blend, "parameters", true);
        {
            Scope sp(r, "parameters");
            // Three is the limit because a motion's position is kept in a Vec3, one component per
            // parameter.
            if (params.empty() || params.size() > 3) r.fail("a blend tree takes one to three parameters");
            for (size_t i = 0; i < params.size(); ++i) {
                Scope si(r, i);
                if (!params[i].is_string()) r.fail("expected a parameter name");
                if (parameter(params[i].get<std::string>()).type != AnimatorParameterType::Float)
                    r.fail("a blend parameter must be a float");
                s.blendParameters.push_back(params[i].get<std::string>());
            }
        }
        const Json& motions = r.array(*blend, "motions", true);
        Scope sm(r, "motions");
        if (motions.empty()) r.fail("a blend tree needs at least one motion");
        for (size_t i = 0; i < motions.size(); ++i) {
            Scope si(r, i);
            r.object(motions[i], {"clip", "at"});
            AnimatorMotion m;
            std::string n = r.text(motions[i], "clip", true);
            {
                Scope sc(r, "clip");
                m.clip = clip(n);
            }
            Scope sa(r, "at");
            const Json* at = Reader::member(motions[i], "at");
            if (!at || !at->is_array() || at->size() != params.size())
                r.fail("expected " + std::to_string(params.size()) + " number(s), one per parameter");
            for (size_t k = 0; k < at->size(); ++k) {
                if (!(*at)[k].is_number()) r.fail("expected numbers");
                double d = (*at)[k].get<double>();
                // Checked as a double before narrowing, so the float stays finite. The negated
                // form would refuse a NaN too.
                if (!(d > -1e30 && d < 1e30)) r.fail("number out of range");
                m.at[int(k)] = float(d);
            }
            // With one parameter, blendWeights takes the first and last motions as the ends and
            // divides by the gap between neighbours, so equal or falling thresholds are refused.
            // With two or three parameters the order is free.
            if (params.size() == 1 && i > 0 && !(m.at.x > s.motions.back().at.x))
                r.fail("thresholds must rise from motion to motion");
            s.motions.push_back(std::move(m));
        }
        if (r.boolean(*blend, "grid", false)) grid(s);
    }

    // Every combination of the axis values must have exactly one motion.
    void grid(AnimatorState& s) {
        // Each axis gets the sorted distinct values its motions use, and each motion goes to the
        // cell of its position. Motions at (0, 0), (1, 0), (0, 2) and (1, 2) give axes {0, 1} and
        // {0, 2}, and the last lands in cell 1 × 1 + 1 × 2 = 3. A one-parameter grid is checked
        // here too, though blendWeights handles it by thresholds.
        const size_t n = s.blendParameters.size();
        size_t cells = 1;
        for (size_t a = 0; a < n; ++a) {
            auto& v = s.gridAxes[a];
            for (const auto& m : s.motions)
                v.push_back(m.at[int(a)]);
            std::sort(v.begin(), v.end());
            v.erase(std::unique(v.begin(), v.end()), v.end());
            cells *= v.size();
        }
        s.gridCells.assign(cells, -1);
        for (size_t i = 0; i < s.motions.size(); ++i) {
            size_t cell = 0, stride = 1;
            for (size_t a = 0; a < n; ++a) {
                const auto& v = s.gridAxes[a];
                // The search finds the exact value, since the axis was built from these same
                // positions.
                cell += size_t(std::lower_bound(v.begin(), v.end(), s.motions[i].at[int(a)]) - v.begin()) *
                        stride;
                stride *= v.size();
            }
            Scope si(r, i);
            if (s.gridCells[cell] >= 0) r.fail("two motions at the same point of the grid");
            s.gridCells[cell] = int(i);
        }
        // Duplicates are already refused, so an equal count proves that no cell is left at -1 and
        // blendWeights can index motions through any of them.
        if (s.motions.size() != cells)
            r.fail("a grid needs a motion at every combination of its values (" + std::to_string(cells) +
                   "), found " + std::to_string(s.motions.size()));
    }

    // Reads one transition and resolves its state names to indices, so the layer's states must be
    // complete by now.
    void transition(const Json& j, AnimatorLayer& layer, AnimatorTransition& t) {
        r.object(j, {"from", "to", "conditions", "exitTime", "duration"});
        std::string from = r.text(j, "from", true);
        // "any" is reserved: it leaves t.from at its initial value instead of looking up a state,
        // so a state with that name cannot be chosen as a source here.
        if (from != "any") {
            Scope sf(r, "from");
            t.from = layer.findState(from);
            if (t.from < 0) r.fail("no state '" + from + "' in this layer");
        }
        std::string to = r.text(j, "to", true);
        {
            Scope st(r, "to");
            t.to = layer.findState(to);
            if (t.to < 0) r.fail("no state '" + to + "' in this layer");
        }
        // Presence is recorded separately because an exit time of 0 is valid and differs from
        // having none.
        t.hasExitTime = Reader::member(j, "exitTime") != nullptr;
        t.exitTime = r.number(j, "exitTime", 0);
        if (t.exitTime < 0) {
            Scope se(r, "exitTime");
            r.fail("an exit time cannot be negative");
        }
        t.duration = r.number(j, "duration", 0);
        if (t.duration < 0) {
            Scope sd(r, "duration");
            r.fail("a duration cannot be negative");
        }
        const Json& conds = r.array(j, "conditions", false);
        if (conds.empty() && !t.hasExitTime) r.fail("a transition needs conditions or an exit time");
        Scope sc(r, "conditions");
        for (size_t i = 0; i < conds.size(); ++i) {
            Scope si(r, i);
            r.object(conds[i], {"parameter", "mode", "value"});
            AnimatorCondition cond;
            cond.parameter = r.text(conds[i], "parameter", true);
            AnimatorParameterType type;
            {
                Scope sp(r, "parameter");
                type = parameter(cond.parameter).type;
            }
            std::string mode = r.text(conds[i], "mode", true);
            bool boolMode = false;
            {
                Scope sm(r, "mode");
                auto named = std::find(kModes.begin(), kModes.end(), mode);
                if (named == kModes.end()) r.fail("expected greater, less, equals, notEqual, if or ifNot");
                cond.mode = ConditionMode(named - kModes.begin());
                bool boolLike = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
                boolMode = cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot;
                // Bools and triggers take only if and ifNot, floats and ints only the four
                // comparisons.
                if (boolLike != boolMode)
                    r.fail("'" + mode + "' does not apply to the " + std::string(kTypes[size_t(type)]) +
                           " parameter '" + cond.parameter + "'");
            }
            // A comparison must state its value; for if and ifNot it may be left out and reads as
            // 0.
            cond.value = r.number(conds[i], "value", 0, !boolMode);
            t.conditions.push_back(std::move(cond));
        }
    }

    // Builds a controller as a copy of another with some state speeds scaled. No parameters,
    // layers or other keys can be added beside "extends" and "speeds".
    void extend(const Json& j) {
        r.object(j, {"extends", "speeds"});
        std::string base = r.text(j, "extends", true);
        {
            Scope se(r, "extends");
            if (base == c.name) r.fail("a controller cannot extend itself");
            Result<ControllerRef> from = loadController(assets, base);
            if (!from) r.fail(from.error());
            // The copy overwrites the whole controller, including its identity, so name and file
            // are saved and put back. Copying also leaves the base, which the cache may share with
            // other users, unchanged by the speed factors.
            std::string name = c.name, file = c.file;
            c = **from;
            c.name = name, c.file = file;
        }
        const Json* speeds = Reader::member(j, "speeds");
        if (!speeds) return;
        Scope ss(r, "speeds");
        if (!speeds->is_object()) r.fail("expected an object of state names and speed factors");
        for (auto it = speeds->begin(); it != speeds->end(); ++it) {
            Scope sk(r, it.key());
            if (!it.value().is_number()) r.fail("expected a number");
            bool found = false;
            // The factor multiplies the inherited speed in every layer that has a state of this
            // name: a base speed of 1.5 with a factor of 2 becomes 3. Factors therefore accumulate
            // when the base is itself an extension.
            for (auto& layer : c.layers)
                for (auto& s : layer.states)
                    if (s.name == it.key()) s.speed *= it.value().get<float>(), found = true;
            if (!found) r.fail("no state '" + it.key() + "' in '" + c.name + "'");
        }
    }

    void read(const Json& j) {
        if (j.is_object() && Reader::member(j, "extends")) return extend(j);
        r.object(j, {"parameters", "layers"});
        if (const Json* p = Reader::member(j, "parameters")) parameters(*p);
        const Json& layers = r.array(j, "layers", true);
        Scope sl(r, "layers");
        if (layers.empty()) r.fail("a controller needs at least one layer");
        for (size_t li = 0; li < layers.size(); ++li) {
            Scope si(r, li);
            const Json& lj = layers[li];
            r.object(lj, {"name", "weight", "default", "states", "transitions"});
            AnimatorLayer layer;
            layer.name = r.text(lj, "name", false);
            // Weights outside 0..1 are clamped rather than refused.
            layer.weight = std::clamp(r.number(lj, "weight", 1), 0.0f, 1.0f);
            const Json& states = r.array(lj, "states", true);
            {
                Scope ss(r, "states");
                if (states.empty()) r.fail("a layer needs at least one state");
                for (size_t k = 0; k < states.size(); ++k) {
                    Scope sk(r, k);
                    AnimatorState s;
                    state(states[k], s);
                    // Checked before the state is added, so it cannot match itself. A duplicate
                    // would be unreachable by name, as findState stops at the first.
                    if (layer.findState(s.name) >= 0) {
                        Scope sn(r, "name");
                        r.fail("state '" + s.name + "' is defined twice");
                    }
                    layer.states.push_back(std::move(s));
                }
            }
            std::string def = r.text(lj, "default", false);
            if (!def.empty()) {
                Scope sd(r, "default");
                layer.defaultState = layer.findState(def);
                if (layer.defaultState < 0) r.fail("no state '" + def + "' in this layer");
            }
            const Json& transitions = r.array(lj, "transitions", false);
            Scope st(r, "transitions");
            for (size_t k = 0; k < transitions.size(); ++k) {
                Scope sk(r, k);
                AnimatorTransition t;
                transition(transitions[k], layer, t);
                layer.transitions.push_back(std::move(t));
            }
            c.layers.push_back(std::move(layer));
        }
    }
};

} // namespace

// Parses and reads a controller from text without caching it under its name; only a complete
// controller is returned. An empty `clips` means that clips are loaded from the assets by name.
Result<ControllerRef> loadControllerText(Assets& assets, std::string_view text, const std::string& name,
                                         const std::string& fileLabel, const ClipSource& clips) {
    Json j;
    if (Status parsed = animjson::parse(text, fileLabel, j); !parsed) return parsed;
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    c->file = fileLabel;
    // A named local, since the reader keeps only a reference to whichever source is chosen.
    ClipSource fallback = [&assets](const std::string& n) { return loadClip(assets, n); };
    ControllerReader reader{Reader{}, assets, *c, clips ? clips : fallback};
    try {
        reader.read(j);
    } catch (const animjson::Refusal& f) {
        std::string error = fileLabel + ": " + f.path + ": " + f.message;
        std::replace(error.begin(), error.end(), '\n', ' '); // names in the message are the file's own
        std::replace(error.begin(), error.end(), '\r', ' ');
        return Status::failure(error);
    }
    return ControllerRef(c);
}

// Returns the cached controller or loads it from its file. Only successes are cached, so a failed
// name is read afresh on the next call.
Result<ControllerRef> loadController(Assets& assets, const std::string& name) {
    if (ControllerRef* cached = assets.controllers.find(name)) return *cached;
    std::string relative = "animation/controllers/" + name + ".json";
    // The name becomes part of a path, so it is checked before any file is opened.
    if (!isSafeAssetPath(relative)) return Status::failure("'" + name + "' is not a controller name");
    Result<std::string> text = readTextFile(assetFile(relative));
    if (!text) return Status::failure(assetLabel(relative) + ": " + text.error());
    Result<ControllerRef> c = loadControllerText(assets, *text, name, assetLabel(relative));
    if (c) assets.controllers.put(name, *c);
    return c;
}

// The "parameters" field of an Animator: {"shoot": "bool", ...}.
void FieldTraits<AnimatorParameters>::read(AnimatorParameters& v, const JsonIn& in, FieldContext& c) {
    const Json& j = in.json();
    if (!j.is_object()) c.fail("expected an object of parameter names and types, {\"shoot\": \"bool\"}");
    // The field replaces the whole set: names absent from the JSON do not survive from before.
    v.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        c.push(it.key());
        if (it.key().empty()) c.fail("a parameter needs a name");
        const Json& type = it.value();
        int named = -1;
        // A value that is not a string skips the loop, leaves `named` at -1 and gets the same
        // error as an unknown type name.
        for (int t = 0; t < 4 && type.is_string(); ++t)
            if (parameterTypeName(AnimatorParameterType(t)) == type.get_ref<const std::string&>()) named = t;
        if (named < 0) c.fail("expected \"float\", \"int\", \"bool\" or \"trigger\"");
        v.declare(it.key(), AnimatorParameterType(named));
        c.pop();
    }
}

// Writes names and types but no current values, so reading the result back gives each parameter
// its default.
void FieldTraits<AnimatorParameters>::write(const AnimatorParameters& v, JsonOut& out) {
    out.json() = Json::object();
    for (auto& p : v.all())
        out.json()[p.name] = std::string(parameterTypeName(p.type));
}

} // namespace topbin
