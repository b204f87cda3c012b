/*
 * Reads, writes and runs the calls that a scene file binds to a widget. Reading checks type,
 * method and argument against the ComponentRegistry but keeps only names and the converted
 * argument. Each invoke() then looks up type, method and target again, so targets may come and go
 * between events. fit() does the argument conversion for both stages, while readCall() adds
 * stricter rules for what the file may say.
 */
#include "engine/ui/UiBinding.h"

#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <optional>

namespace topbin {
namespace {

// `kind` is a method's argKind, which uses the same numbers as the index of the alternative held
// in a MethodArg: 0 is empty, 1 text, 2 float, 3 bool and 4 int. fit() and readCall() compare the
// two directly, so the order of those alternatives must not change alone.
const char* kindName(int kind) {
    switch (kind) {
    case 1:
        return "text";
    case 2:
        return "a number";
    case 3:
        return "true or false";
    case 4:
        return "a whole number";
    default:
        return "no argument";
    }
}

const char* passesName(UiValue v) {
    switch (v) {
    case UiValue::Bool:
        return "true or false";
    case UiValue::Float:
        return "a number";
    case UiValue::Int:
        return "a whole number";
    default:
        return "nothing";
    }
}

std::string argText(const MethodArg& a) {
    switch (a.index()) {
    case 1:
        return "text " + inQuotes(std::get<std::string>(a));
    case 2:
        return toText(std::get<float>(a));
    case 3:
        return std::get<bool>(a) ? "true" : "false";
    case 4:
        return toText(std::get<int>(a));
    default:
        return "nothing";
    }
}

/// `a` as the argument a method of `kind` takes, or nothing when it does not fit. A widget's
/// float goes to an int method rounded (a whole-number slider bound to a level setter).
std::optional<MethodArg> fit(const MethodArg& a, int kind) {
    // A method without an argument accepts whatever the widget passes, and the value is dropped
    // here.
    if (kind == 0) return MethodArg{};
    if (int(a.index()) == kind) return a;
    if (kind == 2 && a.index() == 4) return MethodArg(float(std::get<int>(a)));
    if (kind == 4 && a.index() == 2) {
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The range test is done in
        // double, which holds INT_MAX exactly where a float does not; NaN, infinities and values
        // out of range fall through to nothing, as converting them to int would be undefined.
        double d = std::round(double(std::get<float>(a)));
        if (std::isfinite(d) && d >= double(INT_MIN) && d <= double(INT_MAX)) return MethodArg(int(d));
    }
    return std::nullopt;
}

/// Whether the widget's own value can stand in for a missing "arg".
bool passesFit(UiValue passes, int kind) {
    // Text (kind 1) falls to the default, since no UiValue stands for text: such a method needs an
    // "arg" in the file. A Float is let through for an int method because fit() rounds it when the
    // event fires.
    switch (kind) {
    case 0:
        return true;
    case 2:
    case 4:
        return passes == UiValue::Float || passes == UiValue::Int;
    case 3:
        return passes == UiValue::Bool;
    default:
        return false;
    }
}

std::string methodList(const TypeInfo& t) {
    if (t.methods.empty()) return " (it has none)";
    std::string out = " (it has ";
    for (size_t i = 0; i < t.methods.size(); ++i)
        out += (i ? ", " : "") + t.methods[i].name;
    return out + ")";
}

bool validPath(std::string_view p) {
    if (p.empty() || p.find('#') != std::string_view::npos) return false;
    size_t start = 0;
    while (true) {
        size_t slash = p.find('/', start);
        // "Canvas/Shop" finds the slash at 6, goes on from 7, finds no more and passes. "/Shop"
        // and "A//B" fail because a slash stands where a name should begin, "A/" because nothing
        // follows the last slash.
        if (slash == start || start == p.size()) return false; // empty name
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

// Types are compared by the address of their TypeInfo, so only a component of exactly this type
// answers, not one of a derived type. Destroyed components that are still in the list are skipped.
Component* componentOf(SceneObject& obj, const TypeInfo& t) {
    for (auto& c : obj.components())
        if (&c->type() == &t && !c->destroyed()) return c.get();
    return nullptr;
}

Component* firstLive(const Engine& engine, const TypeInfo& t) {
    for (auto& o : liveObjects(engine))
        if (!o->destroyed())
            if (Component* c = componentOf(*o, t)) return c;
    return nullptr;
}

// One call as written in a scene file; every fault stops the load at its own JSON path.
UiCall readCall(const Json& j, UiValue passes, FieldContext& ctx) {
    static constexpr std::string_view kKeys[] = {"call", "arg", "target"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys)) {
            ctx.push(it.key());
            ctx.fail("unknown key " + inQuotes(it.key()) +
                     " in a binding (it takes \"call\", \"arg\" and \"target\")");
        }

    UiCall call;
    auto callKey = j.find("call");
    // The steps from here on rely on fail() not returning: callKey, type and method are
    // dereferenced right after their checks.
    if (callKey == j.end()) ctx.fail("a binding needs \"call\": \"Class.Method\"");
    ctx.push("call");
    if (!callKey->is_string()) ctx.fail("\"call\" must be a string \"Class.Method\"");
    const std::string text = callKey->get<std::string>();
    const size_t dot = text.find('.');
    // Exactly one dot with something on both sides and no white space: "Shop.open" passes, while
    // ".open", "Shop." and "A.b.c" do not.
    const bool shaped = dot != std::string::npos && dot > 0 && dot + 1 < text.size() &&
                        text.find('.', dot + 1) == std::string::npos &&
                        text.find_first_of(" \t\r\n") == std::string::npos;
    if (!shaped) ctx.fail("\"call\" must be \"Class.Method\", not " + inQuotes(text));
    call.type = text.substr(0, dot);
    call.method = text.substr(dot + 1);
    // The pointers found here serve the checks only; the call stores the names and run() searches
    // again.
    const TypeInfo* type = ComponentRegistry::instance().find(call.type);
    if (!type) ctx.fail("unknown component type " + inQuotes(call.type));
    const MethodInfo* method = type->method(call.method);
    if (!method) ctx.fail(call.type + " has no method " + inQuotes(call.method) + methodList(*type));
    ctx.pop();

    if (auto t = j.find("target"); t != j.end()) {
        ctx.push("target");
        if (!t->is_string() || !validPath(t->get<std::string>()))
            ctx.fail("\"target\" must be an object path such as \"Canvas/Shop\"");
        call.target = t->get<std::string>();
        ctx.pop();
    }

    const std::string name = call.type + "." + call.method;
    if (auto a = j.find("arg"); a != j.end()) {
        ctx.push("arg");
        if (a->is_string()) {
            call.arg = a->get<std::string>();
        } else if (a->is_boolean()) {
            // The JSON library counts integers as numbers too, so the integer test must come
            // before the general one, or 3 would be read as a float and then refused by an int
            // method.
            call.arg = a->get<bool>();
        } else if (a->is_number_integer()) {
            detail::expectInt(*a, ctx);
            call.arg = a->get<int>();
        } else if (a->is_number()) {
            detail::expectNumber(*a, ctx);
            call.arg = a->get<float>();
        } else {
            ctx.fail("\"arg\" must be text, a number or true/false, not " + a->dump());
        }
        // This needs its own check, because fit() accepts anything for a method without an
        // argument and would silently drop what the file gave.
        if (method->argKind == 0) ctx.fail(name + " takes no argument");
        // A whole number in the file may feed a float; a fraction never feeds an int.
        bool fits =
            int(call.arg.index()) == method->argKind || (method->argKind == 2 && call.arg.index() == 4);
        // Stricter than fit(), which would round: "arg": 2.5 for an int method stops the load
        // here, though a slider at 2.5 may drive the same method.
        if (!fits) ctx.fail(name + " takes " + kindName(method->argKind) + ", not " + argText(call.arg));
        // Stores the argument in the method's own kind, so 3 for a float method becomes 3.0f. The
        // result is never empty, because both pairings let through above are ones fit() accepts.
        call.arg = *fit(call.arg, method->argKind);
        ctx.pop();
    } else if (!passesFit(passes, method->argKind)) {
        // Without an "arg" the widget's value has to serve, and the message says what that widget
        // passes, if anything.
        std::string what =
            passes == UiValue::None ? "" : std::string(" (this widget passes ") + passesName(passes) + ")";
        ctx.fail(name + " takes " + kindName(method->argKind) + what + ": give the call an \"arg\"");
    }
    return call;
}

// The inverse of readCall(): an empty target and an empty argument are left out, so that reading
// the result gives the same defaults again.
Json writeCall(const UiCall& call) {
    Json out = {{"call", call.type + "." + call.method}};
    if (!call.target.empty()) out["target"] = call.target;
    switch (call.arg.index()) {
    case 1:
        out["arg"] = std::get<std::string>(call.arg);
        break;
    case 2:
        out["arg"] = std::get<float>(call.arg);
        break;
    case 3:
        out["arg"] = std::get<bool>(call.arg);
        break;
    case 4:
        out["arg"] = std::get<int>(call.arg);
        break;
    default:
        break;
    }
    return out;
}

// Makes one call, or logs why it can't and returns false. The lookups go from type to method to
// engine to target to argument, so the warning names the first thing that is missing.
bool run(const UiCall& call, const Component& from, std::string_view event, const MethodArg& value) {
    auto warn = [&](const std::string& why) {
        Log::warning(from.type().name + " " + inQuotes(from.gameObject().path()) + " " + std::string(event) +
                     ": " + call.type + "." + call.method + ": " + why);
        return false;
    };
    const TypeInfo* type = ComponentRegistry::instance().find(call.type);
    if (!type) return warn("no component type " + inQuotes(call.type));
    const MethodInfo* method = type->method(call.method);
    if (!method) return warn(call.type + " has no method " + inQuotes(call.method));
    // The widget's own engine answers.
    Engine* engine = from.gameObject().engine();
    if (!engine) return warn("the widget is in no running engine");

    Component* target = nullptr;
    if (call.target.empty()) {
        target = firstLive(*engine, *type);
        if (!target) return warn("no live " + call.type + " component");
    } else {
        SceneObject* obj = findObject(*engine, call.target);
        if (!obj) return warn("no object " + inQuotes(call.target));
        target = componentOf(*obj, *type);
        if (!target) return warn("object " + inQuotes(call.target) + " has no " + call.type + " component");
    }

    // An argument written in the file wins over the widget's value, which is used only when the
    // call has none.
    const MethodArg& given = std::holds_alternative<std::monostate>(call.arg) ? value : call.arg;
    // A slider at 2.6 bound to an int method passes 3. A value too large for an int gives nothing,
    // and the call is skipped with a warning.
    std::optional<MethodArg> arg = fit(given, method->argKind);
    if (!arg) return warn(std::string("takes ") + kindName(method->argKind) + ", not " + argText(given));
    // Holding a share keeps the component's memory valid until the method has returned.
    std::shared_ptr<Component> keep = target->shared(); // the handler may destroy its own object
    method->call(*target, *arg);
    return true;
}

} // namespace

int UiBinding::invoke(const Component& from, std::string_view event, const MethodArg& value) const {
    int ran = 0;
    // A handler may rebind this widget; run the calls as they were when the event fired.
    const std::vector<UiCall> now = calls;
    // A failed call is only left out of the count; the loop goes on to the next.
    for (const UiCall& call : now)
        if (run(call, from, event, value)) ++ran;
    return ran;
}

void FieldTraits<UiBinding>::read(UiBinding& v, const JsonIn& in, FieldContext& c) {
    const Json& j = in.json();
    // Cleared before anything is read, so the file's calls replace earlier ones instead of adding
    // to them, and null leaves the widget unbound.
    v.calls.clear();
    if (j.is_null()) return;
    if (j.is_object()) {
        v.calls.push_back(readCall(j, v.passes(), c));
        return;
    }
    if (!j.is_array()) c.fail("expected a binding {\"call\": \"Class.Method\"}, an array of them, or null");
    for (size_t i = 0; i < j.size(); ++i) {
        // The index becomes part of the JSON path, so a fault in the second call of a list is
        // reported under 1. A single object has no such step.
        c.push(std::to_string(i));
        if (!j[i].is_object()) c.fail("expected a binding {\"call\": \"Class.Method\"}");
        v.calls.push_back(readCall(j[i], v.passes(), c));
        c.pop();
    }
}

// Uses the shortest form that read() accepts: null for no call, a bare object for one, an array
// for more. An array of one therefore comes back as a bare object.
void FieldTraits<UiBinding>::write(const UiBinding& v, JsonOut& out) {
    if (v.calls.empty()) {
        out.json() = nullptr;
    } else if (v.calls.size() == 1) {
        out.json() = writeCall(v.calls.front());
    } else {
        out.json() = Json::array();
        for (const UiCall& call : v.calls)
            out.json().push_back(writeCall(call));
    }
}

} // namespace topbin
