#pragma once
// The JSON side of field reflection: for loaders and for the .cpp files of field types that
// read or write themselves. Everything else sees only the names in Reflection.h.

#include "engine/core/Reflection.h"

#include <nlohmann/json.hpp>

#include <string>

namespace topbin {

using Json = nlohmann::json;

class JsonIn {
public:
    explicit JsonIn(const Json& j) : j_(j) {}
    const Json& json() const { return j_; }

private:
    const Json& j_;
};

class JsonOut {
public:
    explicit JsonOut(Json& j) : j_(j) {}
    Json& json() const { return j_; }

private:
    Json& j_;
};

struct Prefab {
    std::string name;
    std::string file;
    Json data;
};

/// Reads one field value of type V from plain JSON (for field types made of other fields).
template <class V> void readFieldJson(V& v, const Json& j, FieldContext& c) {
    FieldTraits<V>::read(v, JsonIn(j), c);
}

/// One field value of type V as plain JSON.
template <class V> Json fieldJson(const V& v) {
    Json j;
    JsonOut out(j);
    FieldTraits<V>::write(v, out);
    return j;
}

/// A component's fields (every one its describe() lists) as one JSON object.
Json fieldsJson(const Component& c);

namespace detail {
void expectNumber(const Json& j, FieldContext& ctx);
void expectInt(const Json& j, FieldContext& ctx);
void expectArray(const Json& j, size_t n, FieldContext& ctx);
/// A field that names something (a path, a template, a material) or is null: false for null,
/// otherwise the name; anything else, or an empty name when `nonEmpty`, fails with `expectation`.
bool readName(const Json& j, FieldContext& ctx, const char* expectation, bool nonEmpty, std::string& name);
} // namespace detail

} // namespace topbin
