#pragma once
// Reflection of designer fields and invokable methods. Each component lists them once:
//   static void describe(Fields& f) { f.field("_zVelocity", &Shoot::_zVelocity);
//                                     f.method("enableEffect", &Shoot::enableEffect); }
// That one list serves the scene loader, object references, delayed calls by name, UI
// bindings and the tuning inspector.

#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

namespace topbin {

class Component;
class SceneObject;
class Transform;
using Json = nlohmann::json;

/// A template file (assets/templates/<name>.json), parsed once and instantiated on demand.
struct Prefab {
    std::string name;
    std::string file;
    Json data;
};
using PrefabRef = std::shared_ptr<const Prefab>;

/// What a field sees while a scene or template file is read.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    /// Stops the load; the message is reported with the file and the field's JSON path.
    [[noreturn]] virtual void fail(const std::string& message) = 0;
    /// After the whole file is read, resolves `path` ("Goal/PoleLeft", "Ball#Shoot") and calls
    /// `bind(target, componentName)`; bind returns an error text, empty when it succeeded.
    virtual void resolveLater(const std::string& path,
                              std::function<std::string(SceneObject&, std::string_view)> bind) = 0;
    /// Loads (once) the template of that name.
    virtual PrefabRef prefab(const std::string& name) = 0;
    /// Narrows the JSON path used by fail() and resolveLater() (array elements, nested keys).
    virtual void push(const std::string& key) = 0;
    virtual void pop() = 0;
};

// ---- value traits: how one field type reads from and writes to JSON ----

template <class V, class = void> struct FieldTraits; // undefined for unsupported types

namespace detail {
void expectNumber(const Json& j, FieldContext& ctx);
void expectInt(const Json& j, FieldContext& ctx);
void expectArray(const Json& j, size_t n, FieldContext& ctx);
std::string componentRefError(std::string_view wanted, const SceneObject& obj, std::string_view name);
Component* findComponentNamed(SceneObject& obj, std::string_view name);
std::string refPath(const SceneObject* obj, const Component* c);
} // namespace detail

template <> struct FieldTraits<float> {
    static void read(float& v, const Json& j, FieldContext& c) {
        detail::expectNumber(j, c), v = j.get<float>();
    }
    static Json write(float v) { return v; }
};
template <> struct FieldTraits<int> {
    static void read(int& v, const Json& j, FieldContext& c) {
        detail::expectInt(j, c);
        v = j.get<int>();
    }
    static Json write(int v) { return v; }
};
template <> struct FieldTraits<bool> {
    static void read(bool& v, const Json& j, FieldContext& c) {
        if (!j.is_boolean()) c.fail("expected true or false");
        v = j.get<bool>();
    }
    static Json write(bool v) { return v; }
};
template <> struct FieldTraits<std::string> {
    static void read(std::string& v, const Json& j, FieldContext& c) {
        if (!j.is_string()) c.fail("expected a string");
        v = j.get<std::string>();
    }
    static Json write(const std::string& v) { return v; }
};
template <> struct FieldTraits<Vec2> {
    static void read(Vec2& v, const Json& j, FieldContext& c) {
        detail::expectArray(j, 2, c);
        v = {j[0].get<float>(), j[1].get<float>()};
    }
    static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
};
template <> struct FieldTraits<Vec3> {
    static void read(Vec3& v, const Json& j, FieldContext& c) {
        detail::expectArray(j, 3, c);
        v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }
    static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <> struct FieldTraits<Color> {
    static void read(Color& v, const Json& j, FieldContext& c) {
        if (j.is_array() && j.size() == 3) {
            detail::expectArray(j, 3, c);
            v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), 1.0f};
        } else {
            detail::expectArray(j, 4, c);
            v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
        }
    }
    static Json write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(E& v, const Json& j, FieldContext& c) {
        auto names = enumNames(static_cast<E*>(nullptr));
        if (j.is_number_integer()) {
            detail::expectInt(j, c);
            int i = j.get<int>();
            if (!names.empty() && (i < 0 || size_t(i) >= names.size()))
                c.fail("enumeration value " + std::to_string(i) + " out of range");
            v = E(i);
            return;
        }
        if (j.is_string())
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == j.get<std::string>()) {
                    v = E(int(i));
                    return;
                }
        c.fail("expected one of the enumeration's names or an integer");
    }
    static Json write(E v) {
        auto names = enumNames(static_cast<E*>(nullptr));
        size_t i = size_t(int(v));
        if (i < names.size()) return std::string(names[i]);
        return int(v);
    }
};

template <class T> struct FieldTraits<Ref<T>> {
    static void read(Ref<T>& v, const Json& j, FieldContext& c) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) c.fail("expected a reference path or null");
        c.resolveLater(j.get<std::string>(), [&v](SceneObject& obj, std::string_view comp) -> std::string {
            return bind(v, obj, comp);
        });
    }
    static std::string bind(Ref<T>& v, SceneObject& obj, std::string_view comp);
    static Json write(const Ref<T>& v);
};

template <class V> struct FieldTraits<std::vector<V>> {
    static void read(std::vector<V>& v, const Json& j, FieldContext& c) {
        if (!j.is_array()) c.fail("expected an array");
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            c.push(std::to_string(i));
            FieldTraits<V>::read(v[i], j[i], c);
            c.pop();
        }
    }
    static Json write(const std::vector<V>& v) {
        Json out = Json::array();
        for (auto& e : v)
            out.push_back(FieldTraits<V>::write(e));
        return out;
    }
};

template <> struct FieldTraits<PrefabRef> {
    static void read(PrefabRef& v, const Json& j, FieldContext& c) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) c.fail("expected a template name");
        v = c.prefab(j.get<std::string>());
    }
    static Json write(const PrefabRef& v) { return v ? Json(v->name) : Json(nullptr); }
};

// ---- type information ----

using MethodArg = std::variant<std::monostate, std::string, float, bool, int>;

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, FieldContext&)> read;
    std::function<Json(const Component&)> write;
};

struct MethodInfo {
    std::string name;
    int argKind = 0; ///< index into MethodArg: 0 none, 1 text, 2 float, 3 bool, 4 int
    std::function<void(Component&, const MethodArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
};

/// Collects a class's fields and methods; handed to its static describe().
class Fields {
public:
    explicit Fields(TypeInfo& t) : t_(t) {}

    template <class C, class V> void field(const char* name, V C::*member) {
        t_.fields.push_back({name,
                             [member](Component& c, const Json& j, FieldContext& ctx) {
                                 FieldTraits<V>::read(static_cast<C&>(c).*member, j, ctx);
                             },
                             [member](const Component& c) {
                                 return FieldTraits<V>::write(static_cast<const C&>(c).*member);
                             }});
    }

    template <class C> void method(const char* name, void (C::*fn)()) {
        t_.methods.push_back({name, 0, [fn](Component& c, const MethodArg&) { (static_cast<C&>(c).*fn)(); }});
    }
    template <class C, class A> void method(const char* name, void (C::*fn)(A)) {
        using V = std::remove_cvref_t<A>;
        constexpr int kind = std::is_same_v<V, std::string> ? 1
                             : std::is_same_v<V, float>     ? 2
                             : std::is_same_v<V, bool>      ? 3
                                                            : 4;
        t_.methods.push_back({name, kind, [fn](Component& c, const MethodArg& a) {
                                  if (auto* v = std::get_if<V>(&a))
                                      (static_cast<C&>(c).*fn)(*v);
                                  else
                                      (static_cast<C&>(c).*fn)(V{});
                              }});
    }

private:
    TypeInfo& t_;
};

/// Every component type the loader can create, by name and by C++ type.
class ComponentRegistry {
public:
    static ComponentRegistry& instance();

    /// Registers T (idempotent). T must have `static void describe(Fields&)`.
    template <class T> const TypeInfo& add(const char* name) {
        if (const TypeInfo* t = find(std::type_index(typeid(T)))) return *t;
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        info->create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
        Fields f(*info);
        T::describe(f);
        return insert(std::move(info));
    }
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<std::string> names() const;

private:
    const TypeInfo& insert(std::unique_ptr<TypeInfo> info);
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

/// The registered type of T; asserts that T was registered.
template <class T> const TypeInfo& typeInfoOf() {
    const TypeInfo* t = ComponentRegistry::instance().find(std::type_index(typeid(T)));
    assert(t && "component type not registered");
    return *t;
}

} // namespace topbin
