#pragma once
// Reflection of designer fields and invokable methods. Each component lists them once:
//   static void describe(Fields& f) { f.field("_zVelocity", &Shoot::_zVelocity);
//                                     f.method("enableEffect", &Shoot::enableEffect); }
// That one list serves the scene loader, object references, delayed calls by name, UI
// bindings and the tuning inspector.

#include "engine/core/Assert.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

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
// The JSON value a field reads and the one it writes. Only the files that parse or print JSON
// see inside them (engine/core/FieldJson.h), so a component's header pulls in no JSON parser.
class JsonIn;
class JsonOut;

/// A template file (assets/templates/<name>.json), parsed once and instantiated on demand.
struct Prefab;
using PrefabRef = std::shared_ptr<const Prefab>;

/// What a field sees while a scene or template file is read.
struct Assets;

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
    /// The caches the file's resources load into.
    virtual Assets& assets() = 0;
    /// Narrows the JSON path used by fail() and resolveLater() (array elements, nested keys).
    virtual void push(const std::string& key) = 0;
    virtual void pop() = 0;
};

// ---- value traits: how one field type reads from and writes to JSON ----
// Each trait's read(V&, const JsonIn&, FieldContext&) and write(const V&, JsonOut&) is compiled
// once, in a .cpp that includes FieldJson.h; the templates below only route to such functions.

template <class V, class = void> struct FieldTraits; // undefined for unsupported types

#define TOPBIN_FIELD_TRAITS(V)                                                                               \
    template <> struct FieldTraits<V> {                                                                      \
        static void read(V& v, const JsonIn& j, FieldContext& c);                                            \
        static void write(const V& v, JsonOut& out);                                                         \
    }

TOPBIN_FIELD_TRAITS(float);
TOPBIN_FIELD_TRAITS(int);
TOPBIN_FIELD_TRAITS(bool);
TOPBIN_FIELD_TRAITS(std::string);
TOPBIN_FIELD_TRAITS(Vec2);
TOPBIN_FIELD_TRAITS(Vec3);
TOPBIN_FIELD_TRAITS(Color);
TOPBIN_FIELD_TRAITS(PrefabRef);

namespace detail {
/// An enumeration by one of `names` or by its index.
int readEnum(const JsonIn& j, std::span<const std::string_view> names, FieldContext& c);
void writeEnum(int v, std::span<const std::string_view> names, JsonOut& out);
/// A reference's path; false for null (no target).
bool readRefPath(const JsonIn& j, FieldContext& c, std::string& path);
/// An array's length; fails on anything else.
size_t readArraySize(const JsonIn& j, FieldContext& c);
/// Calls `element(i, value)` for each element, inside the element's JSON path.
void readArray(const JsonIn& j, FieldContext& c, const std::function<void(size_t, const JsonIn&)>& element);
/// Makes `out` an array and calls `element(out element)` `n` times.
void writeArray(JsonOut& out, size_t n, const std::function<void(size_t, JsonOut&)>& element);
/// A text, or null when `text` is empty.
void writeTextOrNull(JsonOut& out, const std::string& text);
std::string componentRefError(std::string_view wanted, const SceneObject& obj, std::string_view name);
Component* findComponentNamed(SceneObject& obj, std::string_view name);
std::string refPath(const SceneObject* obj, const Component* c);
} // namespace detail

template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(E& v, const JsonIn& j, FieldContext& c) {
        v = E(detail::readEnum(j, enumNames(static_cast<E*>(nullptr)), c));
    }
    static void write(E v, JsonOut& out) {
        detail::writeEnum(int(v), enumNames(static_cast<E*>(nullptr)), out);
    }
};

template <class T> struct FieldTraits<Ref<T>> {
    static void read(Ref<T>& v, const JsonIn& j, FieldContext& c) {
        std::string path;
        if (!detail::readRefPath(j, c, path)) {
            v = nullptr;
            return;
        }
        c.resolveLater(path, [&v](SceneObject& obj, std::string_view comp) -> std::string {
            return bind(v, obj, comp);
        });
    }
    static std::string bind(Ref<T>& v, SceneObject& obj, std::string_view comp);
    static void write(const Ref<T>& v, JsonOut& out);
};

template <class V> struct FieldTraits<std::vector<V>> {
    static void read(std::vector<V>& v, const JsonIn& j, FieldContext& c) {
        size_t n = detail::readArraySize(j, c);
        v.clear();
        v.resize(n);
        detail::readArray(j, c, [&v, &c](size_t i, const JsonIn& e) { FieldTraits<V>::read(v[i], e, c); });
    }
    static void write(const std::vector<V>& v, JsonOut& out) {
        detail::writeArray(out, v.size(), [&v](size_t i, JsonOut& e) { FieldTraits<V>::write(v[i], e); });
    }
};

// ---- type information ----

using MethodArg = std::variant<std::monostate, std::string, float, bool, int>;

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const JsonIn&, FieldContext&)> read;
    std::function<void(const Component&, JsonOut&)> write;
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
    /// Per-frame hooks the class leaves at the default, learnt as its components run.
    mutable uint8_t unusedHooks = 0;

    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
};

/// Collects a class's fields and methods; handed to its static describe().
class Fields {
public:
    explicit Fields(TypeInfo& t) : t_(t) {}

    template <class C, class V> void field(const char* name, V C::*member) {
        t_.fields.push_back({name,
                             [member](Component& c, const JsonIn& j, FieldContext& ctx) {
                                 FieldTraits<V>::read(static_cast<C&>(c).*member, j, ctx);
                             },
                             [member](const Component& c, JsonOut& out) {
                                 FieldTraits<V>::write(static_cast<const C&>(c).*member, out);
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
    TOPBIN_ASSERT(t, "component type not registered");
    return *t;
}

} // namespace topbin
