#pragma once
// The animator of a scene object. For now it holds the controller's parameters, declared in the
// scene file: "parameters": {"shoot": "bool", "direction": "float"}; clips, states, blend trees
// and IK will run in advance().

#include "engine/core/Component.h"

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

template <> struct FieldTraits<AnimatorParameters> {
    static void read(AnimatorParameters& v, const Json& j, FieldContext& c);
    static Json write(const AnimatorParameters& v);
};

class Animator : public Component {
public:
    /// Playback rate of the states: 1 is normal, 0 holds the pose.
    float speed = 1;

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

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(Fields& f);

private:
    /// The parameter `name` if it exists with one of the wanted types; otherwise warns once.
    AnimatorParameters::Parameter* lookup(std::string_view name, AnimatorParameterType want,
                                          const char* call) const;

    AnimatorParameters parameters_;
    mutable std::vector<std::string> warned_; ///< names already reported
};

} // namespace topbin
