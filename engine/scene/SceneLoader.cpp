/*
 * Turns scene and template JSON into trees of SceneObjects. runLoad gives each load its own
 * Loader, which creates the objects and fills their components while it walks the JSON, and queues
 * references between objects as fixups. resolve binds those once the whole tree stands, so a
 * reference may point forward. An error on the way unwinds as a LoadError holding a finished line,
 * and the objects made so far are discarded: callers get a complete load or a failure. A template
 * goes through a trial load when it is first read and is then kept in Assets as JSON, to be built
 * anew for each instance.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/scene/JsonText.h"

#include "engine/core/FieldJson.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Assets.h"
#include "engine/scene/AssetPaths.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>

namespace topbin {
namespace {

constexpr int kMaxDepth = 64; ///< object nesting, template instances included
constexpr int kMaxLayer = 31;

/// Thrown by Loader::fail and caught at the API boundary: one finished error line.
struct LoadError {
    std::string line;
};

// Null until setMaterialDefiner installs one; until then a file that defines a material fails to
// load.
MaterialDefiner gMaterialDefiner = nullptr;

// Escapes a key as JSON Pointer does, so that a slash inside it does not look like a path step:
// "a/b" becomes "a~1b".
std::string pointerSegment(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    // Borrows the treatment inQuotes gives the text, then drops the quote marks around it.
    std::string q = inQuotes(out);
    return q.substr(1, q.size() - 2);
}

std::string aJsonType(const Json& j) {
    switch (j.type()) {
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::null:
        return "null";
    // Signed, unsigned and floating numbers are separate types to the library and all end here.
    default:
        return "a number";
    }
}

// Counts the single-letter insertions, deletions and replacements between two words, ignoring
// case: "sped" to "speed" is 1. One row of the usual table is enough: row[j] is the distance from
// the first i letters of `a` to the first j of `b`, and `diag` keeps the value from the row above,
// one column back, before it is overwritten.
size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t up = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

/// " (did you mean 'speed'?)" when one candidate is a near miss, else "".
template <class Names> std::string suggestion(std::string_view word, const Names& candidates) {
    // The comparison costs the product of both lengths for each candidate, so very long words are
    // not tried.
    if (word.size() > 64) return {};
    // One more than the edits allowed, since the test below is strict. A word of 4 letters allows
    // 1 edit and one of 9 allows 3. On a tie the earlier candidate stays.
    size_t best = std::max<size_t>(1, word.size() / 3) + 1;
    std::string_view bestName;
    for (std::string_view c : candidates) {
        size_t d = editDistance(word, c);
        if (d < best) best = d, bestName = c;
    }
    return bestName.empty() ? std::string() : " (did you mean " + inQuotes(bestName) + "?)";
}

// Components own their object and the object owns its components; objects that never went
// live drop their components at once (no hook runs).
void discardObjects(const std::vector<std::shared_ptr<SceneObject>>& objects) {
    for (auto& o : objects)
        o->discardUnborn();
}

// What an instance sets on its template's root. An empty optional leaves the template's own value
// in place.
struct Overrides {
    std::optional<std::string> name, tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vec3> position, rotation, scale;
};

/// What reference paths can reach: a file's top-level objects, or one template instance's root.
struct Scope {
    // Only changes the wording when lookup finds nothing.
    bool isTemplate = false;
    // The name beside each object is the one that paths start with. For an instanced template that
    // is the name in the template's file, even when the instance renames the object.
    std::vector<std::pair<std::string, SceneObject*>> roots;
};

// A reference waiting for resolve. Its location is stored as text, because the loader's position
// has moved on by the time it is bound.
struct Fixup {
    std::string where;   ///< "<file>: <json path>" of the field
    std::string context; ///< " (instanced at ...)" or empty
    std::string path;
    // Points into Loader::scopes_, so a queued fixup must not outlive its Loader.
    const Scope* scope;
    // Returns an error text, empty when the reference was bound.
    std::function<std::string(SceneObject&, std::string_view)> bind;
};

// Declared ahead because the two call each other: a Loader asks for templates by name, and a
// template read for the first time is checked by a Loader of its own. `missing` tells a bad name
// or unreadable file from a template with faulty contents.
Result<PrefabRef> loadPrefabChecked(Assets& assets, const std::string& name, bool& missing);

// The state of one load: where it is in the JSON, which templates and base scenes it is inside,
// and what it has built. runLoad calls readScene or readTemplate once, then resolve, and then
// moves out `roots` and `objects`.
class Loader final : public FieldContext {
public:
    Loader(Assets& assets, std::string file) : assets_(assets), file_(std::move(file)) {}

    // The line is built from the current path, so call this while the Key guards of the faulty
    // value are still in scope.
    [[noreturn]] void fail(const std::string& message) override {
        throw LoadError{where() + ": " + message + context()};
    }
    // Remembers the scope in force now: a path written in a template resolves among that
    // template's objects, not in the file that instances it.
    void resolveLater(const std::string& path,
                      std::function<std::string(SceneObject&, std::string_view)> bind) override {
        fixups_.push_back({where(), context(), path, scope_, std::move(bind)});
    }
    PrefabRef prefab(const std::string& name) override { return requirePrefab(name, "named"); }
    Assets& assets() override { return assets_; }
    void push(const std::string& key) override { path_.push_back(key); }
    void pop() override {
        // An unmatched pop does nothing, as pop_back on an empty vector would be undefined.
        if (!path_.empty()) path_.pop_back();
    }

    void readScene(const Json& root);
    /// The template as a file of its own: instantiation and the check when it is first read.
    void readTemplate(const Prefab& prefab);
    void resolve();

    std::string where() const {
        std::string p;
        for (auto& s : path_)
            p += "/" + pointerSegment(s);
        return file_ + ": " + (p.empty() ? "/" : p);
    }

    // Each object created, parents before their children. Discarding a failed load depends on this
    // list being complete.
    std::vector<std::shared_ptr<SceneObject>> objects;
    // The objects read without a parent, in reading order.
    std::vector<std::shared_ptr<SceneObject>> roots;

private:
    // Adds one step to the path for the life of a block. The step also goes when an error unwinds,
    // which loses nothing because fail has built its line before throwing.
    struct Key {
        Loader& l;
        Key(Loader& loader, std::string key) : l(loader) { l.push(std::move(key)); }
        ~Key() { l.pop(); }
    };
    /// Enters a template's own file for the life of the guard, also when an error unwinds.
    struct EnterTemplate {
        // Must stay the first member: the ones below are initialized from it, in the order they
        // are declared.
        Loader& l;
        std::string file;
        std::vector<std::string> path;
        Scope* scope;
        // `at` comes from the caller, since the path it describes is moved out of the loader by
        // the initializers.
        EnterTemplate(Loader& loader, const Prefab& p, const std::string& at)
            : l(loader), file(std::move(l.file_)), path(std::move(l.path_)), scope(l.scope_) {
            l.file_ = p.file;
            l.path_.clear();
            l.contexts_.push_back("instanced at " + at);
            l.templates_.push_back(p.name);
            // The scope stays in the deque after the guard ends, because fixups queued inside the
            // template still point to it.
            l.scope_ = &l.scopes_.emplace_back(Scope{true, {}});
        }
        ~EnterTemplate() {
            l.file_ = std::move(file);
            l.path_ = std::move(path);
            l.scope_ = scope;
            l.contexts_.pop_back();
            l.templates_.pop_back();
        }
    };

    /// "instanced at ...; instanced at ...", innermost first.
    std::string contextItems() const {
        std::string out;
        for (auto it = contexts_.rbegin(); it != contexts_.rend(); ++it)
            out += (out.empty() ? "" : "; ") + *it;
        return out;
    }
    std::string context() const {
        std::string items = contextItems();
        return items.empty() ? items : " (" + items + ")";
    }

    void checkKeys(const Json& j, std::initializer_list<std::string_view> allowed, const char* what);
    std::string readString(const Json& j, const char* key);
    Vec3 readVec3(const Json& j, const char* key);
    int readLayer(const Json& j);
    bool readBool(const Json& j, const char* key);
    void defineMaterials(const Json& materials);
    /// One scene file's objects into the current scope, those named in `leave` left out; returns
    /// the names it left out.
    std::vector<std::string> readSceneFile(const Json& root, const std::vector<std::string>& leave);
    void readBase(const Json& root);
    void readParts(const Json& parts);
    SceneObject& readEntry(const Json& j, SceneObject* parent, int depth);
    SceneObject& readObject(const Json& j, SceneObject* parent, int depth, const Overrides* ov,
                            bool templateRoot);
    SceneObject& readInstance(const Json& j, SceneObject* parent, int depth);
    /// With `mergeIntoExisting`, a component of a type the object already has takes the fields.
    void readComponent(SceneObject& obj, const Json& j, bool mergeIntoExisting = false);
    PrefabRef requirePrefab(const std::string& name, const char* usage);
    SceneObject* lookup(const Fixup& f, std::string_view objectPath, std::string& error) const;

    Assets& assets_;
    // The label shown in errors, which need not be a name that can be opened.
    std::string file_;
    // Keys and array indices that lead from the top of file_ to the value being read.
    std::vector<std::string> path_;
    std::vector<std::string> contexts_;  ///< where the current template was instanced, innermost last
    std::vector<std::string> templates_; ///< templates being built, outermost first
    std::vector<std::string> bases_;     ///< scene files being read as bases, outermost first
    std::deque<Scope> scopes_;           ///< stable addresses for the fixups
    // Where finished roots are registered and new fixups will look; points into scopes_.
    Scope* scope_ = nullptr;
    std::vector<Fixup> fixups_;
};

void Loader::checkKeys(const Json& j, std::initializer_list<std::string_view> allowed, const char* what) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
        // Puts the unknown key itself on the path, so that the error points at it and not at the
        // object around it.
        Key k(*this, it.key());
        fail("unknown key " + inQuotes(it.key()) + " in " + what + suggestion(it.key(), allowed));
    }
}

std::string Loader::readString(const Json& j, const char* key) {
    Key k(*this, key);
    if (!j.is_string()) fail("\"" + std::string(key) + "\" must be a string, not " + aJsonType(j));
    return j.get<std::string>();
}

bool Loader::readBool(const Json& j, const char* key) {
    Key k(*this, key);
    if (!j.is_boolean()) fail("\"" + std::string(key) + "\" must be true or false, not " + aJsonType(j));
    return j.get<bool>();
}

Vec3 Loader::readVec3(const Json& j, const char* key) {
    Key k(*this, key);
    // Does not return, because fail throws; the code after each call can rely on its check.
    auto bad = [&] { fail("\"" + std::string(key) + "\" must be an array of 3 numbers"); };
    if (!j.is_array() || j.size() != 3) bad();
    Vec3 v;
    for (int i = 0; i < 3; ++i) {
        if (!j[size_t(i)].is_number()) bad();
        double d = j[size_t(i)].get<double>();
        // Bounded well inside the range of float, about 3.4e38, so that the narrowing below cannot
        // overflow.
        if (!std::isfinite(d) || std::fabs(d) > 1e30) bad();
        v[i] = float(d);
    }
    return v;
}

int Loader::readLayer(const Json& j) {
    Key k(*this, "layer");
    // Compared at 64 bits before narrowing, so 4294967296 is refused instead of wrapping to 0. A
    // value written as 3.0 is refused too, as it is not stored as an integer.
    bool ok = j.is_number_integer() &&
              (j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t(kMaxLayer)
                                      : j.get<int64_t>() >= 0 && j.get<int64_t>() <= kMaxLayer);
    if (!ok) fail("\"layer\" must be an integer from 0 to " + std::to_string(kMaxLayer));
    return j.get<int>();
}

void Loader::defineMaterials(const Json& materials) {
    Key k(*this, "materials");
    if (!materials.is_object())
        fail("\"materials\" must be an object of named materials, not " + aJsonType(materials));
    for (auto it = materials.begin(); it != materials.end(); ++it) {
        Key m(*this, it.key());
        if (!it->is_object()) fail("a material must be a JSON object, not " + aJsonType(*it));
        // Tested for each material, so an empty "materials" object loads even without a definer.
        if (!gMaterialDefiner) fail("materials need the render module, which is not running");
        Status defined = gMaterialDefiner(assets_, it.key(), JsonIn(*it));
        if (!defined) fail(defined.error().empty() ? "material refused" : defined.error());
    }
}

void Loader::readScene(const Json& root) {
    scope_ = &scopes_.emplace_back(Scope{false, {}});
    // The scene heads its own chain of bases, so a base that leads back to it is caught.
    bases_.push_back(file_);
    readSceneFile(root, {});
}

std::vector<std::string> Loader::readSceneFile(const Json& root, const std::vector<std::string>& leave) {
    if (!root.is_object()) fail("a scene file holds a JSON object, not " + aJsonType(root));
    checkKeys(root, {"base", "leave", "parts", "materials", "objects"}, "a scene file");
    // Without a base there is nothing to leave out, and "parts" is accepted only alongside one.
    if (!root.contains("base"))
        for (const char* key : {"leave", "parts"})
            if (root.contains(key)) {
                Key k(*this, key);
                fail("\"" + std::string(key) + "\" belongs to a scene with a \"base\"");
            }
    // The order matters: the base's objects come first, materials are defined before this file's
    // components are read, and "parts" comes last so that it can reach the objects of both files.
    if (root.contains("base")) readBase(root);
    if (auto m = root.find("materials"); m != root.end()) defineMaterials(*m);
    std::vector<std::string> left;
    if (auto list = root.find("objects"); list != root.end()) {
        Key k(*this, "objects");
        if (!list->is_array()) fail("\"objects\" must be an array, not " + aJsonType(*list));
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& e = (*list)[i];
            // An entry's name as the scope will know it: its own, else its template's.
            const Json* name = nullptr;
            if (e.is_object()) {
                if (auto n = e.find("name"); n != e.end())
                    name = &*n;
                else if (auto t = e.find("template"); t != e.end())
                    name = &*t;
            }
            // An entry whose name is not a string is not skipped; readEntry below reports it.
            if (name && name->is_string() &&
                std::find(leave.begin(), leave.end(), name->get<std::string>()) != leave.end()) {
                left.push_back(name->get<std::string>());
                continue;
            }
            Key at(*this, std::to_string(i));
            SceneObject& obj = readEntry(e, nullptr, 0);
            roots.push_back(obj.shared());
            // Registered under its final name, so an instance renamed by its entry is reached in
            // this file by the new name.
            scope_->roots.emplace_back(obj.name(), &obj);
        }
    }
    if (auto parts = root.find("parts"); parts != root.end()) readParts(*parts);
    return left;
}

// The base's objects come first, read in the base's own file (its errors point there); the
// leaving file's objects can then stand in for the ones it left out, under the same names.
void Loader::readBase(const Json& root) {
    std::vector<std::string> leave;
    if (auto list = root.find("leave"); list != root.end()) {
        Key k(*this, "leave");
        if (!list->is_array()) fail("\"leave\" must be an array of object names, not " + aJsonType(*list));
        for (size_t i = 0; i < list->size(); ++i) {
            Key e(*this, std::to_string(i));
            const Json& n = (*list)[i];
            if (!n.is_string() || n.get_ref<const std::string&>().empty())
                fail("\"leave\" must name top-level objects of the base");
            leave.push_back(n.get<std::string>());
        }
    }
    // Read outside the block below because readString adds the "base" step itself; a second Key
    // would double it.
    const std::string name = readString(root["base"], "base");
    const std::string relative = "scenes/" + name + ".json";
    const std::string label = assetLabel(relative);
    Json data;
    std::string at;
    {
        Key k(*this, "base");
        if (!isSafeAssetPath(name)) fail(inQuotes(name) + " is not a scene name");
        // If A has base B and B has base A, bases_ holds both when A comes up again, and the
        // message shows A > B > A.
        if (std::find(bases_.begin(), bases_.end(), label) != bases_.end()) {
            std::string chain;
            for (auto& b : bases_)
                chain += b + " > ";
            fail("scene " + inQuotes(name) + " is its own base (" + chain + label + ")");
        }
        Result<std::string> text = readTextFile(assetFile(relative));
        if (!text) fail("no scene " + inQuotes(name) + " (" + label + ": " + text.error() + ")");
        // Thrown directly, since the parse error already starts with the base's own label; fail
        // would put the leaving file in front of it.
        if (Status parsed = parseJsonText(*text, label, data); !parsed)
            throw LoadError{parsed.error() + " (the base of " + where() + context() + ")"};
        // Taken while "base" is still on the path, so errors from inside the base name that key.
        at = where();
    }
    std::vector<std::string> left;
    {
        std::string file = std::exchange(file_, label);
        std::vector<std::string> path = std::exchange(path_, {});
        contexts_.push_back("the base of " + at);
        bases_.push_back(label);
        // Restores the leaving file also when an error unwinds.
        struct Back {
            Loader& l;
            std::string file;
            std::vector<std::string> path;
            ~Back() {
                l.file_ = std::move(file);
                l.path_ = std::move(path);
                l.contexts_.pop_back();
                l.bases_.pop_back();
            }
        } back{*this, std::move(file), std::move(path)};
        // A base may have a base of its own, and all their objects land in the same scope. `leave`
        // applies to the objects this base lists itself, not to those it gets from its own base.
        left = readSceneFile(data, leave);
    }
    // A name that matched nothing is an error, which catches a misspelling or an object since
    // renamed in the base.
    for (size_t i = 0; i < leave.size(); ++i)
        if (std::find(left.begin(), left.end(), leave[i]) == left.end()) {
            Key k(*this, "leave");
            Key e(*this, std::to_string(i));
            fail("no top-level object " + inQuotes(leave[i]) + " in the base " + inQuotes(name));
        }
}

// Objects already read (the base's or this file's own), by path: tag, active, components.
void Loader::readParts(const Json& parts) {
    Key k(*this, "parts");
    if (!parts.is_object()) fail("\"parts\" must be an object of paths, not " + aJsonType(parts));
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        Key p(*this, it.key());
        // Only the path and the scope matter here: lookup uses the first for its messages and the
        // second for the search.
        Fixup probe{"", "", it.key(), scope_, {}};
        std::string error;
        // A '#' would address a component, which is not allowed here. That case leaves `error`
        // empty, and the next line tells the two failures apart by it.
        SceneObject* part =
            it.key().find('#') == std::string::npos ? lookup(probe, it.key(), error) : nullptr;
        if (!part) fail(error.empty() ? "a part is an object path, not " + inQuotes(it.key()) : error);
        const Json& pj = it.value();
        if (!pj.is_object()) fail("a part must be a JSON object, not " + aJsonType(pj));
        checkKeys(pj, {"tag", "active", "components"}, "a part");
        if (auto t = pj.find("tag"); t != pj.end()) part->setTag(readString(*t, "tag"));
        if (auto a = pj.find("active"); a != pj.end()) part->setActive(readBool(*a, "active"));
        if (auto list = pj.find("components"); list != pj.end()) {
            Key c(*this, "components");
            if (!list->is_array()) fail("\"components\" must be an array, not " + aJsonType(*list));
            for (size_t i = 0; i < list->size(); ++i) {
                Key e(*this, std::to_string(i));
                // Merges, so a component the part already has gets new values in the fields listed
                // and keeps the others.
                readComponent(*part, (*list)[i], true);
            }
        }
    }
}

void Loader::readTemplate(const Prefab& prefab) {
    scope_ = &scopes_.emplace_back(Scope{true, {}});
    // Counts the template as open from the start, so an instance of it among its own children is
    // refused.
    templates_.push_back(prefab.name);
    if (!prefab.data.is_object()) fail("a template file holds one object, not " + aJsonType(prefab.data));
    SceneObject& root = readObject(prefab.data, nullptr, 0, nullptr, true);
    roots.push_back(root.shared());
    scope_->roots.emplace_back(root.name(), &root);
}

SceneObject& Loader::readEntry(const Json& j, SceneObject* parent, int depth) {
    // The depth carries on through template instances, since readInstance passes its own to
    // readObject. Depths 0 to 63 load and 64 is refused.
    if (depth >= kMaxDepth) fail("objects nested more than " + std::to_string(kMaxDepth) + " deep");
    if (j.is_object() && j.contains("template")) return readInstance(j, parent, depth);
    return readObject(j, parent, depth, nullptr, false);
}

SceneObject& Loader::readObject(const Json& j, SceneObject* parent, int depth, const Overrides* ov,
                                bool templateRoot) {
    if (!j.is_object()) fail("an object must be a JSON object, not " + aJsonType(j));
    if (templateRoot)
        checkKeys(j,
                  {"name", "tag", "layer", "active", "position", "rotation", "scale", "components",
                   "children", "materials"},
                  "a template");
    else
        checkKeys(
            j, {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"},
            "an object");
    // Defined before the template's components and children are read.
    if (templateRoot)
        if (auto m = j.find("materials"); m != j.end()) defineMaterials(*m);

    auto name = j.find("name");
    if (name == j.end()) fail("an object needs a \"name\"");
    // Required and checked even when an instance overrides it, because paths inside the template
    // start with this name.
    std::string ownName = readString(*name, "name");
    if (ownName.empty()) {
        Key k(*this, "name");
        fail("\"name\" must not be empty");
    }
    auto obj = std::make_shared<SceneObject>(ov && ov->name ? *ov->name : ownName);
    // Listed before the rest is read, so that an error further down still finds this object to
    // discard.
    objects.push_back(obj);
    if (parent) obj->transform().setParent(&parent->transform(), false);

    if (auto it = j.find("tag"); it != j.end()) obj->setTag(readString(*it, "tag"));
    if (auto it = j.find("layer"); it != j.end()) obj->setLayer(readLayer(*it));
    // Before any component exists, so that deactivating notifies nobody.
    if (auto it = j.find("active"); it != j.end()) obj->setActive(readBool(*it, "active"));
    if (auto it = j.find("position"); it != j.end())
        obj->transform().setLocalPosition(readVec3(*it, "position"));
    if (auto it = j.find("rotation"); it != j.end())
        obj->transform().setLocalEulerAngles(readVec3(*it, "rotation"));
    if (auto it = j.find("scale"); it != j.end()) obj->transform().setLocalScale(readVec3(*it, "scale"));
    // Applied after the template's own values so that they win, one by one: an instance that sets
    // only a position keeps the template's rotation and scale.
    if (ov) {
        if (ov->tag) obj->setTag(*ov->tag);
        if (ov->layer) obj->setLayer(*ov->layer);
        if (ov->active) obj->setActive(*ov->active);
        if (ov->position) obj->transform().setLocalPosition(*ov->position);
        if (ov->rotation) obj->transform().setLocalEulerAngles(*ov->rotation);
        if (ov->scale) obj->transform().setLocalScale(*ov->scale);
    }

    if (auto list = j.find("components"); list != j.end()) {
        Key k(*this, "components");
        if (!list->is_array()) fail("\"components\" must be an array, not " + aJsonType(*list));
        for (size_t i = 0; i < list->size(); ++i) {
            Key e(*this, std::to_string(i));
            readComponent(*obj, (*list)[i]);
        }
    }
    if (auto list = j.find("children"); list != j.end()) {
        Key k(*this, "children");
        if (!list->is_array()) fail("\"children\" must be an array, not " + aJsonType(*list));
        for (size_t i = 0; i < list->size(); ++i) {
            Key e(*this, std::to_string(i));
            // Goes back through readEntry, so a child can be a template instance as well as a
            // plain object.
            readEntry((*list)[i], obj.get(), depth + 1);
        }
    }
    return *obj;
}

SceneObject& Loader::readInstance(const Json& j, SceneObject* parent, int depth) {
    checkKeys(j,
              {"template", "name", "tag", "layer", "active", "position", "rotation", "scale", "components",
               "parts"},
              "a template instance");
    // The key is known to exist, as readEntry comes here only for an object that contains it.
    std::string name = readString(*j.find("template"), "template");
    Overrides ov;
    if (auto it = j.find("name"); it != j.end()) {
        ov.name = readString(*it, "name");
        if (ov.name->empty()) {
            Key k(*this, "name");
            fail("\"name\" must not be empty");
        }
    }
    if (auto it = j.find("tag"); it != j.end()) ov.tag = readString(*it, "tag");
    if (auto it = j.find("layer"); it != j.end()) ov.layer = readLayer(*it);
    if (auto it = j.find("active"); it != j.end()) ov.active = readBool(*it, "active");
    if (auto it = j.find("position"); it != j.end()) ov.position = readVec3(*it, "position");
    if (auto it = j.find("rotation"); it != j.end()) ov.rotation = readVec3(*it, "rotation");
    if (auto it = j.find("scale"); it != j.end()) ov.scale = readVec3(*it, "scale");

    PrefabRef prefab;
    {
        Key k(*this, "template");
        // Catches templates that contain each other as well as direct nesting: with A and B open,
        // an instance of A fails with A > B > A. Without it the recursion would run on to the
        // depth limit.
        if (std::find(templates_.begin(), templates_.end(), name) != templates_.end()) {
            std::string chain;
            for (auto& t : templates_)
                chain += t + " > ";
            fail("template " + inQuotes(name) + " contains itself (" + chain + name + ")");
        }
        prefab = requirePrefab(name, "instanced");
    }
    SceneObject* root = nullptr;
    {
        // Has to be taken before EnterTemplate empties the path.
        std::string at = where();
        EnterTemplate enter(*this, *prefab, at);
        root = &readObject(prefab->data, parent, depth, &ov, true);
        // Registered under the name in the template's file, not the instance's. If "Kicker" is
        // instanced as "Left", references inside the template still start with "Kicker".
        scope_->roots.emplace_back(prefab->data.find("name")->get<std::string>(), root);
    }
    // Read in the instancing file: its references resolve there, and its errors point there.
    if (auto list = j.find("components"); list != j.end()) {
        Key k(*this, "components");
        if (!list->is_array()) fail("\"components\" must be an array, not " + aJsonType(*list));
        for (size_t i = 0; i < list->size(); ++i) {
            Key e(*this, std::to_string(i));
            // Runs after the guard has restored this file, and merges into the component that the
            // template gave the root, if there is one of that type.
            readComponent(*root, (*list)[i], true);
        }
    }
    // Objects inside the instance, by path: their tag, whether they are active, components.
    if (auto parts = j.find("parts"); parts != j.end()) {
        Key k(*this, "parts");
        if (!parts->is_object()) fail("\"parts\" must be an object of paths, not " + aJsonType(*parts));
        for (auto it = parts->begin(); it != parts->end(); ++it) {
            Key p(*this, it.key());
            SceneObject* part = root->find(it.key());
            if (!part) fail("no object " + inQuotes(it.key()) + " inside " + inQuotes(name));
            const Json& pj = it.value();
            if (!pj.is_object()) fail("a part must be a JSON object, not " + aJsonType(pj));
            checkKeys(pj, {"tag", "active", "components"}, "a part");
            if (auto t = pj.find("tag"); t != pj.end()) part->setTag(readString(*t, "tag"));
            if (auto a = pj.find("active"); a != pj.end()) part->setActive(readBool(*a, "active"));
            if (auto list = pj.find("components"); list != pj.end()) {
                Key c(*this, "components");
                if (!list->is_array()) fail("\"components\" must be an array, not " + aJsonType(*list));
                for (size_t i = 0; i < list->size(); ++i) {
                    Key e(*this, std::to_string(i));
                    readComponent(*part, (*list)[i], true);
                }
            }
        }
    }
    return *root;
}

// Adds a component, or with merging finds one, and sets the fields listed in `j`. Fields that are
// not listed keep what they had: the defaults of a new component, or the template's values in a
// merged one.
void Loader::readComponent(SceneObject& obj, const Json& j, bool mergeIntoExisting) {
    if (!j.is_object()) fail("a component must be a JSON object, not " + aJsonType(j));
    auto typeKey = j.find("type");
    if (typeKey == j.end()) fail("a component needs a \"type\"");
    std::string typeName = readString(*typeKey, "type");
    const TypeInfo* type = ComponentRegistry::instance().find(typeName);
    if (!type) {
        Key k(*this, "type");
        fail("unknown component type " + inQuotes(typeName) +
             suggestion(typeName, ComponentRegistry::instance().names()));
    }
    Component* existing = nullptr;
    if (mergeIntoExisting)
        for (auto& comp : obj.components())
            if (&comp->type() == type) {
                existing = comp.get();
                break;
            }
    Component& c = existing ? *existing : obj.addComponent(*type);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;
        // Handled here for all components, so a field that a type calls "enabled" could not be set
        // from a file.
        if (key == "enabled") {
            c.setEnabled(readBool(*it, "enabled"));
            continue;
        }
        Key k(*this, key);
        const FieldInfo* field = type->field(key);
        if (!field) {
            std::vector<std::string> names;
            for (auto& f : type->fields)
                names.push_back(f.name);
            fail(type->name + " has no field " + inQuotes(key) + suggestion(key, names));
        }
        // A value of the wrong JSON type throws in the library. It is caught here, while the
        // field's Key is still on the path, so the line names the field. A LoadError from the
        // reader passes through untouched.
        try {
            field->read(c, JsonIn(*it), *this);
        } catch (const Json::exception& e) {
            fail(jsonErrorMessage(e));
        }
    }
}

PrefabRef Loader::requirePrefab(const std::string& name, const char* usage) {
    if (!isSafeAssetPath(name)) fail(inQuotes(name) + " is not a template name");
    bool missing = false;
    Result<PrefabRef> p = loadPrefabChecked(assets_, name, missing);
    // From here on there are two kinds of failure: with `missing` the reference is at fault and
    // the error points at it, otherwise the template is.
    if (p) return *p;
    const std::string& error = p.error();
    if (missing) fail("no template " + inQuotes(name) + " (" + error + ")");
    // The template itself is bad: its own location first, then where it was wanted.
    std::string outer = contextItems();
    // Thrown without fail, because `error` already begins with the location inside the template.
    throw LoadError{error + " (" + usage + " at " + where() + (outer.empty() ? "" : "; " + outer) + ")"};
}

// Follows a path such as "Goal/Net": the first name among the scope's roots, each later one among
// the children of the object before it. Returns null and sets `error` when a step is not found.
// Among equal names the first match is taken, with no search of the others.
SceneObject* Loader::lookup(const Fixup& f, std::string_view objectPath, std::string& error) const {
    std::string_view rest = objectPath;
    std::vector<std::string_view> names;
    while (true) {
        size_t slash = rest.find('/');
        names.push_back(rest.substr(0, slash));
        // An empty name comes from an empty path, a doubled slash or one at either end.
        if (names.back().empty()) {
            error = "malformed reference " + inQuotes(f.path);
            return nullptr;
        }
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    SceneObject* obj = nullptr;
    for (auto& [name, o] : f.scope->roots)
        if (name == names[0]) {
            obj = o;
            break;
        }
    // Stops as soon as a step finds nothing, since `obj` is then null.
    for (size_t i = 1; obj && i < names.size(); ++i) {
        SceneObject* next = nullptr;
        for (Transform* c : obj->transform().children())
            if (c->gameObject().name() == names[i]) {
                next = &c->gameObject();
                break;
            }
        obj = next;
    }
    if (!obj)
        error = "no object " + inQuotes(objectPath) +
                (f.scope->isTemplate ? " in this template" : " in this file");
    return obj;
}

// Binds the queued references in the order they were read and stops at the first that fails. Run
// it only after all objects are read, because a path may name one that comes later in the file.
void Loader::resolve() {
    for (const Fixup& f : fixups_) {
        std::string_view path = f.path;
        size_t hash = path.find('#');
        std::string_view objectPath = path.substr(0, hash);
        // "Goal/Net#Collider" splits into "Goal/Net" and "Collider". Without a '#' the component
        // is empty, which tells `bind` that none was named; a '#' with nothing after it is an
        // error.
        std::string_view component =
            hash == std::string_view::npos ? std::string_view() : path.substr(hash + 1);
        std::string error;
        if (objectPath.empty())
            error = "reference " + inQuotes(path) + " names no object";
        else if (hash != std::string_view::npos && component.empty())
            error = "reference " + inQuotes(path) + " has nothing after '#'";
        SceneObject* target = error.empty() ? lookup(f, objectPath, error) : nullptr;
        if (target) error = f.bind(*target, component);
        if (!error.empty()) throw LoadError{f.where + ": " + error + f.context};
    }
}

// The boundary at which errors stop being exceptions. The lists are moved out of the loader only
// on success, so after a failure they still hold what has to be discarded.
template <class Body> LoadResult runLoad(Assets& assets, const std::string& label, Body&& body) {
    Loader loader(assets, label);
    std::string error;
    try {
        body(loader);
        loader.resolve();
        return LoadedObjects{std::move(loader.roots), std::move(loader.objects)};
    } catch (const LoadError& e) {
        error = e.line;
    } catch (const std::exception& e) {
        error = loader.where() + ": " + jsonErrorMessage(e);
    }
    // Needed because objects and components own each other: dropping the lists alone would not
    // free them.
    discardObjects(loader.objects);
    return Status::failure(error);
}

Result<PrefabRef> loadPrefabChecked(Assets& assets, const std::string& name, bool& missing) {
    missing = false;
    if (!isSafeAssetPath(name)) {
        missing = true;
        return Status::failure(inQuotes(name) + " is not a template name");
    }
    std::string relative = "templates/" + name + ".json";
    std::string file = assetFile(relative);
    std::string label = assetLabel(relative);
    // Keyed by the full file name, so the same template under another asset root is a separate
    // entry.
    if (PrefabRef* done = assets.prefabs.find(file)) return *done;
    // Ends the recursion when a template's fields name the template itself, directly or through
    // another one. It returns the template before its check is finished; a template that instances
    // itself is still refused, by the chain in readInstance.
    if (PrefabRef* started = assets.prefabsInProgress.find(file)) return *started;

    Result<std::string> text = readTextFile(file);
    if (!text) {
        missing = true;
        return Status::failure(label + ": " + text.error());
    }
    Json data;
    if (Status parsed = parseJsonText(*text, label, data); !parsed) return parsed;
    auto prefab = std::make_shared<Prefab>(Prefab{name, label, std::move(data)});
    assets.prefabsInProgress.put(file, prefab);
    LoadResult check = runLoad(assets, label, [&](Loader& l) { l.readTemplate(*prefab); });
    // Erased before the outcome is looked at, so a failed check leaves no entry behind.
    assets.prefabsInProgress.erase(file);
    if (!check) return check.status();
    // The trial's objects served only to prove that the template loads; the JSON is what is kept.
    discardLoad(check);
    // Only a template that passed is stored, so a faulty one is read and reported again at the
    // next request.
    assets.prefabs.put(file, prefab);
    return prefab;
}

LoadResult loadSceneJson(Assets& assets, const Json& scene, const std::string& fileLabel) {
    return runLoad(assets, fileLabel, [&](Loader& l) { l.readScene(scene); });
}

} // namespace

LoadResult loadSceneText(Assets& assets, std::string_view text, const std::string& fileLabel) {
    Json data;
    // Returned as it is, since parseJsonText has already put the label in front.
    if (Status parsed = parseJsonText(text, fileLabel, data); !parsed) return parsed;
    return loadSceneJson(assets, data, fileLabel);
}

LoadResult loadSceneFile(Assets& assets, const std::string& file) {
    // An absolute name is opened as given and is its own label; a relative one has to be a valid
    // asset path and is looked up under the asset root.
    bool absolute = !file.empty() && file.front() == '/';
    std::string label = absolute ? file : assetLabel(file);
    if (!absolute && !isSafeAssetPath(file)) return Status::failure(inQuotes(file) + ": not an asset path");
    Result<std::string> text = readTextFile(absolute ? file : assetFile(file));
    if (!text) return Status::failure(label + ": " + text.error());
    return loadSceneText(assets, *text, label);
}

Result<PrefabRef> loadPrefab(Assets& assets, const std::string& name) {
    // Needed for the call only; here a missing template and a faulty one both come back as a
    // failed result.
    bool missing = false;
    return loadPrefabChecked(assets, name, missing);
}

LoadResult instantiatePrefab(Assets& assets, const Prefab& prefab, Transform* parent) {
    LoadResult result = runLoad(assets, prefab.file, [&](Loader& l) { l.readTemplate(prefab); });
    // A template load yields exactly one root, so front() exists on success. The parent is
    // attached after the references are bound, so template paths cannot reach outside the
    // template.
    if (result && parent) result->roots.front()->transform().setParent(parent, false);
    return result;
}

// `result` must hold a load and not an error, as it is dereferenced at once. The objects are taken
// apart before the lists let go of them.
void discardLoad(LoadResult& result) {
    discardObjects(result->objects);
    result->objects.clear();
    result->roots.clear();
}

// Hands back the previous definer so that the caller can put it back later; passing null removes
// the current one.
MaterialDefiner setMaterialDefiner(MaterialDefiner definer) {
    return std::exchange(gMaterialDefiner, definer);
}

} // namespace topbin
