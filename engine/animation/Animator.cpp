#include "engine/animation/Animator.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <array>

namespace topbin {
namespace {

constexpr std::array<std::string_view, 4> kTypeNames = {"float", "int", "bool", "trigger"};

bool isBoolLike(AnimatorParameterType t) {
    return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
}

} // namespace

std::string_view parameterTypeName(AnimatorParameterType type) { return kTypeNames[size_t(type)]; }

// ---- parameters ----

void AnimatorParameters::declare(std::string name, AnimatorParameterType type) {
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

void FieldTraits<AnimatorParameters>::read(AnimatorParameters& v, const Json& j, FieldContext& c) {
    if (!j.is_object()) c.fail("expected an object of parameter names and types, {\"shoot\": \"bool\"}");
    v.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        c.push(it.key());
        if (it.key().empty()) c.fail("a parameter needs a name");
        const Json& type = it.value();
        auto named = type.is_string()
                         ? std::find(kTypeNames.begin(), kTypeNames.end(), type.get_ref<const std::string&>())
                         : kTypeNames.end();
        if (named == kTypeNames.end()) c.fail("expected \"float\", \"int\", \"bool\" or \"trigger\"");
        v.declare(it.key(), AnimatorParameterType(named - kTypeNames.begin()));
        c.pop();
    }
}

Json FieldTraits<AnimatorParameters>::write(const AnimatorParameters& v) {
    Json out = Json::object();
    for (auto& p : v.all())
        out[p.name] = std::string(parameterTypeName(p.type));
    return out;
}

// ---- animator ----

AnimatorParameters::Parameter* Animator::lookup(std::string_view name, AnimatorParameterType want,
                                                const char* call) const {
    auto* p = const_cast<AnimatorParameters&>(parameters_).find(name);
    if (p && (p->type == want || (isBoolLike(p->type) && isBoolLike(want)))) return p;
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

void Animator::advance(float dt) {
    // No controller yet: there are no states whose time dt × speed would move. Triggers stay set
    // until a transition consumes them or resetTrigger clears them.
    (void)dt;
}

void Animator::onEnable() {
    if (AnimationSystem* s = AnimationSystem::current()) s->add(*this);
}

void Animator::onDisable() {
    if (AnimationSystem* s = AnimationSystem::current()) s->remove(*this);
}

void Animator::onDestroy() {
    if (AnimationSystem* s = AnimationSystem::current()) s->remove(*this);
}

void Animator::describe(Fields& f) {
    f.field("parameters", &Animator::parameters_);
    f.field("speed", &Animator::speed);
}

void registerAnimationComponents() { ComponentRegistry::instance().add<Animator>("Animator"); }

} // namespace topbin
