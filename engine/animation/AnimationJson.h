#pragma once
// Reading clip and controller files. Every refusal is one line: "<file>: <json path>: <message>".

#include "engine/core/Math.h"
#include "engine/core/Result.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace topbin::animjson {

using Json = nlohmann::json;

struct Refusal {
    std::string path;
    std::string message;
};

/// Parses with comments allowed; a syntax error is one line ("<label>: line 2, column 5: ...").
Status parse(std::string_view text, const std::string& label, Json& out);

/// Walks a document, keeping the JSON pointer of the value being read for fail().
class Reader {
public:
    [[noreturn]] void fail(const std::string& message) const;
    std::string pointer() const;
    void push(std::string key) { path_.push_back(std::move(key)); }
    void push(size_t index) { path_.push_back(std::to_string(index)); }
    void pop() {
        if (!path_.empty()) path_.pop_back();
    }

    /// `j` must be an object whose keys are all in `allowed`.
    void object(const Json& j, std::initializer_list<std::string_view> allowed);
    /// The member `key` of an object, or nullptr when absent.
    static const Json* member(const Json& j, const char* key);
    /// Reads member `key` (pushing it onto the path); absent members fail when `required`.
    float number(const Json& j, const char* key, float fallback, bool required = false);
    bool boolean(const Json& j, const char* key, bool fallback);
    std::string text(const Json& j, const char* key, bool required);
    Vec3 vec3(const Json& j, const char* key);
    const Json& array(const Json& j, const char* key, bool required);

private:
    std::vector<std::string> path_;
};

/// Pushes on construction, pops on destruction.
class Scope {
public:
    template <class K> Scope(Reader& r, K key) : r_(r) { r_.push(key); }
    ~Scope() { r_.pop(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Reader& r_;
};

} // namespace topbin::animjson
