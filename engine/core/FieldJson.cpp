/*
 * Converts field values to and from JSON, checking before converting. The expect helpers report a
 * wrong kind or range through FieldContext::fail(), which throws, so the get<>() calls after them
 * run only on values that fit. Array code pushes the element's index on the context first, so the
 * index is there when an error is raised. The FieldTraits specialisations build on these helpers,
 * and fieldsJson() sends a component's described fields through their write side.
 */
#include "engine/core/FieldJson.h"

#include "engine/core/Component.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

namespace topbin {
namespace detail {
namespace {

bool finiteFloat(const Json& j) {
    if (!j.is_number()) return false;
    if (!j.is_number_float()) return true; // every integer fits a float's range
    double d = j.get<double>();
    // 1e39 is a finite double yet lies above FLT_MAX (about 3.4e38), so a finiteness test alone
    // would let it reach the narrowing to float.
    return std::isfinite(d) && std::fabs(d) <= double(FLT_MAX);
}

} // namespace

void expectNumber(const Json& j, FieldContext& ctx) {
    if (!j.is_number()) ctx.fail("expected a number");
    if (!finiteFloat(j)) ctx.fail("number out of range");
}

void expectInt(const Json& j, FieldContext& ctx) {
    if (!j.is_number_integer()) ctx.fail("expected an integer");
    // Each integer kind is compared in its own type: 3000000000 parses as unsigned and fails the
    // first test, -3000000000 fails the second. A huge unsigned value read as int64_t could turn
    // negative.
    bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t(INT_MAX)
                                       : j.get<int64_t>() >= INT_MIN && j.get<int64_t>() <= INT_MAX;
    if (!fits) ctx.fail("integer out of range");
}

void expectArray(const Json& j, size_t n, FieldContext& ctx) {
    // The size is settled first, so j[i] below stays inside the array.
    if (!j.is_array() || j.size() != n) ctx.fail("expected an array of " + std::to_string(n) + " numbers");
    for (size_t i = 0; i < n; ++i)
        if (!finiteFloat(j[i])) {
            // No pop() matches this push, because fail() throws on the next line.
            ctx.push(std::to_string(i));
            ctx.fail(j[i].is_number() ? "number out of range" : "expected a number");
        }
}

// On null, `name` keeps whatever it held, so callers must look at the result before using it.
bool readName(const Json& j, FieldContext& ctx, const char* expectation, bool nonEmpty, std::string& name) {
    if (j.is_null()) return false;
    if (!j.is_string() || (nonEmpty && j.get_ref<const std::string&>().empty())) ctx.fail(expectation);
    name = j.get<std::string>();
    return true;
}

int readEnum(const JsonIn& in, std::span<const std::string_view> names, FieldContext& c) {
    const Json& j = in.json();
    if (j.is_number_integer()) {
        expectInt(j, c);
        int i = j.get<int>();
        // Without names every int is accepted; with three names only 0, 1 and 2 are.
        if (!names.empty() && (i < 0 || size_t(i) >= names.size()))
            c.fail("enumeration value " + std::to_string(i) + " out of range");
        return i;
    }
    // The match is exact, case included, and the position found is the value, so names must stand
    // in value order from 0 without gaps.
    if (j.is_string())
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == j.get<std::string>()) return int(i);
    c.fail("expected one of the enumeration's names or an integer");
    return 0; // not reached: fail() throws
}

void writeEnum(int v, std::span<const std::string_view> names, JsonOut& out) {
    // A negative v becomes a very large size_t, so the one comparison below sends both negative
    // and too large values to the integer form.
    size_t i = size_t(v);
    if (i < names.size())
        out.json() = std::string(names[i]);
    else
        out.json() = v;
}

bool readRefPath(const JsonIn& in, FieldContext& c, std::string& path) {
    return detail::readName(in.json(), c, "expected a reference path or null", false, path);
}

size_t readArraySize(const JsonIn& in, FieldContext& c) {
    if (!in.json().is_array()) c.fail("expected an array");
    return in.json().size();
}

// The value must already be known to be an array, which readArraySize() checks; a numeric index is
// not valid on other kinds.
void readArray(const JsonIn& in, FieldContext& c, const std::function<void(size_t, const JsonIn&)>& element) {
    const Json& j = in.json();
    for (size_t i = 0; i < j.size(); ++i) {
        c.push(std::to_string(i));
        element(i, JsonIn(j[i]));
        c.pop();
    }
}

void writeArray(JsonOut& out, size_t n, const std::function<void(size_t, JsonOut&)>& element) {
    Json& a = out.json();
    // Set before the loop so that zero elements give [] and not null.
    a = Json::array();
    for (size_t i = 0; i < n; ++i) {
        Json e;
        JsonOut eo(e);
        element(i, eo);
        a.push_back(std::move(e));
    }
}

void writeTextOrNull(JsonOut& out, const std::string& text) {
    if (text.empty())
        out.json() = nullptr;
    else
        out.json() = text;
}

} // namespace detail

void FieldTraits<float>::read(float& v, const JsonIn& in, FieldContext& c) {
    detail::expectNumber(in.json(), c);
    v = in.json().get<float>();
}
void FieldTraits<float>::write(const float& v, JsonOut& out) { out.json() = v; }

void FieldTraits<int>::read(int& v, const JsonIn& in, FieldContext& c) {
    detail::expectInt(in.json(), c);
    v = in.json().get<int>();
}
void FieldTraits<int>::write(const int& v, JsonOut& out) { out.json() = v; }

void FieldTraits<bool>::read(bool& v, const JsonIn& in, FieldContext& c) {
    if (!in.json().is_boolean()) c.fail("expected true or false");
    v = in.json().get<bool>();
}
void FieldTraits<bool>::write(const bool& v, JsonOut& out) { out.json() = v; }

void FieldTraits<std::string>::read(std::string& v, const JsonIn& in, FieldContext& c) {
    if (!in.json().is_string()) c.fail("expected a string");
    v = in.json().get<std::string>();
}
void FieldTraits<std::string>::write(const std::string& v, JsonOut& out) { out.json() = v; }

void FieldTraits<Vec2>::read(Vec2& v, const JsonIn& in, FieldContext& c) {
    const Json& j = in.json();
    detail::expectArray(j, 2, c);
    v = {j[0].get<float>(), j[1].get<float>()};
}
void FieldTraits<Vec2>::write(const Vec2& v, JsonOut& out) { out.json() = Json::array({v.x, v.y}); }

void FieldTraits<Vec3>::read(Vec3& v, const JsonIn& in, FieldContext& c) {
    const Json& j = in.json();
    detail::expectArray(j, 3, c);
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}
void FieldTraits<Vec3>::write(const Vec3& v, JsonOut& out) { out.json() = Json::array({v.x, v.y, v.z}); }

void FieldTraits<Color>::read(Color& v, const JsonIn& in, FieldContext& c) {
    const Json& j = in.json();
    // [1, 0, 0] reads as the opaque colour (1, 0, 0, 1). Everything else takes the four-number
    // branch, so a wrong length is reported as needing 4 numbers.
    if (j.is_array() && j.size() == 3) {
        detail::expectArray(j, 3, c);
        v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), 1.0f};
    } else {
        detail::expectArray(j, 4, c);
        v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    }
}
void FieldTraits<Color>::write(const Color& v, JsonOut& out) {
    out.json() = Json::array({v.r, v.g, v.b, v.a});
}

void FieldTraits<PrefabRef>::read(PrefabRef& v, const JsonIn& in, FieldContext& c) {
    std::string name;
    // Null clears the reference. An empty string still counts as a name here and goes to the
    // context's lookup.
    v = detail::readName(in.json(), c, "expected a template name", false, name) ? c.prefab(name) : nullptr;
}
void FieldTraits<PrefabRef>::write(const PrefabRef& v, JsonOut& out) {
    // Both branches are spelled as Json because the conditional operator needs a common type.
    out.json() = v ? Json(v->name) : Json(nullptr);
}

Json fieldsJson(const Component& c) {
    // Starts as an object so that a component without fields gives {} and not null.
    Json out = Json::object();
    for (const FieldInfo& f : c.type().fields) {
        // Indexing creates the entry as null, and the field's writer then fills it in place
        // through the reference.
        JsonOut o(out[f.name]);
        f.write(c, o);
    }
    return out;
}

} // namespace topbin
