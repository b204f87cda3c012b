/*
 * Looks up component types, their fields and their methods by name, and builds the paths and error
 * texts used for references between objects. A type enters the registry through insert, which
 * ComponentRegistry::add calls once describe has filled in its fields and methods; both find
 * overloads then scan that one list. When a reference cannot be bound, componentRefError works out
 * whether the component is absent or of another type.
 */
#include "engine/core/Reflection.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace topbin {
namespace detail {
namespace {

// A readable name for the C++ type a reference wants: its registered name when it has one.
std::string typeLabel(std::string_view mangled) {
    for (const std::string& n : ComponentRegistry::instance().names()) {
        const TypeInfo* t = ComponentRegistry::instance().find(n);
        if (t && t->type.name() == mangled) return n;
    }
    std::string m(mangled);
    int status = 0;
    // Given no buffer, the demangler allocates its result with malloc, so it has to be released
    // with free. On failure the pointer is null, free does nothing and the mangled name is used
    // instead.
    char* demangled = abi::__cxa_demangle(m.c_str(), nullptr, nullptr, &status);
    std::string out = (status == 0 && demangled) ? demangled : m;
    std::free(demangled);
    if (out.rfind("topbin::", 0) == 0) out.erase(0, 8);
    return out;
}

std::string componentList(const SceneObject& obj) {
    if (obj.components().empty()) return "it has no components";
    std::string out = "it has ";
    for (size_t i = 0; i < obj.components().size(); ++i) {
        if (i) out += ", ";
        out += obj.components()[i]->type().name;
    }
    return out;
}

} // namespace

std::string componentRefError(std::string_view wanted, const SceneObject& obj, std::string_view name) {
    std::string type = typeLabel(wanted);
    std::string where = "'" + obj.path() + "'";
    if (name.empty())
        return "object " + where + " has no " + type + " component (" + componentList(obj) + ")";
    // If a component of that name is present, the reference failed on its type, not on absence.
    for (auto& c : obj.components())
        if (c->type().name == name) return "'" + obj.path() + "#" + std::string(name) + "' is not a " + type;
    return "object " + where + " has no " + std::string(name) + " component (" + componentList(obj) + ")";
}

Component* findComponentNamed(SceneObject& obj, std::string_view name) {
    for (auto& c : obj.components())
        if (c->type().name == name) return c.get();
    return nullptr;
}

// A Shoot component on the root object Ball gives "Ball#Shoot", the form resolveLater accepts. A
// null object gives an empty text, which the Ref writer stores as null.
std::string refPath(const SceneObject* obj, const Component* c) {
    if (!obj) return {};
    std::string out = obj->path();
    if (c) out += "#" + c->type().name;
    return out;
}

} // namespace detail

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (const MethodInfo& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}

const TypeInfo* ComponentRegistry::find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* ComponentRegistry::find(std::type_index type) const {
    for (auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(types_.size());
    for (auto& t : types_)
        out.push_back(t->name);
    std::sort(out.begin(), out.end());
    return out;
}

const TypeInfo& ComponentRegistry::insert(std::unique_ptr<TypeInfo> info) {
    // Two classes under one name would make scene files ambiguous.
    if (find(info->name)) Log::error("component type '" + info->name + "' registered twice");
    TOPBIN_ASSERT(!find(info->name), "two component types registered under one name");
    // Each TypeInfo has its own allocation, so references returned here and the type pointers kept
    // by components stay valid when the vector grows.
    types_.push_back(std::move(info));
    return *types_.back();
}

} // namespace topbin
