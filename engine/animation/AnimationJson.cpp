/*
 * Reads typed values out of parsed JSON and turns the first one that does not fit into a thrown
 * Refusal with its path and a message. The typed readers share one path stack: each pushes its key
 * through a Scope before looking the member up, so a refusal names the spot even when the member
 * is absent. The path is copied into the Refusal before the throw, because the Scopes pop it while
 * the stack unwinds.
 */
#include "engine/animation/AnimationJson.h"

#include "engine/scene/JsonText.h"

#include <algorithm>

namespace topbin::animjson {
Status parse(std::string_view text, const std::string& label, Json& out) {
    return parseJsonText(text, label, out);
}

void Reader::fail(const std::string& message) const { throw Refusal{pointer(), message}; }

std::string Reader::pointer() const {
    if (path_.empty()) return "/";
    std::string out;
    for (const std::string& key : path_) {
        out += '/';
        // JSON Pointer escaping: the key "a/b~c" comes out as "/a~1b~0c". Line breaks turn into
        // spaces so that a refusal stays on one line.
        for (char c : key) {
            if (c == '~')
                out += "~0";
            else if (c == '/')
                out += "~1";
            else if (c == '\n' || c == '\r')
                out += ' ';
            else
                out += c;
        }
    }
    return out;
}

void Reader::object(const Json& j, std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) fail("expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
            // The offending key joins the path first, so the refusal points at it and not at the
            // object around it.
            Scope s(*this, it.key());
            fail("unknown key");
        }
}

const Json* Reader::member(const Json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

float Reader::number(const Json& j, const char* key, float fallback, bool required) {
    Scope s(*this, key);
    const Json* v = member(j, key);
    if (!v) {
        if (required) fail("missing");
        return fallback;
    }
    if (!v->is_number()) fail("expected a number");
    double d = v->get<double>();
    // Negated so that a NaN is refused as well; the bound also keeps the narrowing to float
    // finite.
    if (!(d > -1e30 && d < 1e30)) fail("number out of range");
    return float(d);
}

bool Reader::boolean(const Json& j, const char* key, bool fallback) {
    Scope s(*this, key);
    const Json* v = member(j, key);
    if (!v) return fallback;
    if (!v->is_boolean()) fail("expected true or false");
    return v->get<bool>();
}

std::string Reader::text(const Json& j, const char* key, bool required) {
    Scope s(*this, key);
    const Json* v = member(j, key);
    if (!v) {
        if (required) fail("missing");
        return {};
    }
    if (!v->is_string()) fail("expected a string");
    return v->get<std::string>();
}

Vec3 Reader::vec3(const Json& j, const char* key) {
    Scope s(*this, key);
    const Json* v = member(j, key);
    if (!v || !v->is_array() || v->size() != 3) fail("expected [x, y, z]");
    Vec3 out{0};
    for (size_t i = 0; i < 3; ++i) {
        if (!(*v)[i].is_number()) fail("expected [x, y, z]");
        double d = (*v)[i].get<double>();
        if (!(d > -1e30 && d < 1e30)) fail("number out of range");
        out[int(i)] = float(d);
    }
    return out;
}

const Json& Reader::array(const Json& j, const char* key, bool required) {
    // Static because it is returned by reference and has to outlive the call.
    static const Json kEmpty = Json::array();
    Scope s(*this, key);
    const Json* v = member(j, key);
    if (!v) {
        if (required) fail("missing");
        return kEmpty;
    }
    if (!v->is_array()) fail("expected an array");
    return *v;
}

} // namespace topbin::animjson
