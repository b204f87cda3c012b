// Arbitrary bytes as a scene file: the loader must load or refuse with one line, never crash,
// and a scene it accepts must be one the engine can adopt and destroy.
// Seeds: tests/fixtures/scenes and assets/scenes.

#include "OneLine.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneLoader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace topbin {
namespace {

enum class Pick { A, B, C };
std::span<const std::string_view> enumNames(Pick*) {
    static constexpr std::string_view names[] = {"A", "B", "C"};
    return names;
}

struct FuzzOther : Component {
    int n = 0;
    static void describe(Fields& f) { f.field("n", &FuzzOther::n); }
};

// One field of every kind the loader can read.
struct FuzzProbe : Component {
    float f = 0;
    int i = 0;
    bool b = false;
    std::string s;
    Vec2 v2{0};
    Vec3 v3{0};
    Color c;
    Pick e = Pick::A;
    Ref<SceneObject> object;
    Ref<Transform> transform;
    Ref<FuzzOther> other;
    Ref<Component> any;
    std::vector<float> floats;
    std::vector<Ref<SceneObject>> objects;
    std::vector<std::vector<Vec3>> paths;
    PrefabRef prefab;
    static void describe(Fields& f) {
        f.field("f", &FuzzProbe::f);
        f.field("i", &FuzzProbe::i);
        f.field("b", &FuzzProbe::b);
        f.field("s", &FuzzProbe::s);
        f.field("v2", &FuzzProbe::v2);
        f.field("v3", &FuzzProbe::v3);
        f.field("c", &FuzzProbe::c);
        f.field("e", &FuzzProbe::e);
        f.field("object", &FuzzProbe::object);
        f.field("transform", &FuzzProbe::transform);
        f.field("other", &FuzzProbe::other);
        f.field("any", &FuzzProbe::any);
        f.field("floats", &FuzzProbe::floats);
        f.field("objects", &FuzzProbe::objects);
        f.field("paths", &FuzzProbe::paths);
        f.field("prefab", &FuzzProbe::prefab);
    }
};

Engine& engine() {
    static Engine* e = [] {
        Log::setEcho(false);
        auto* made = new Engine();
        ComponentRegistry::instance().add<FuzzProbe>("FuzzProbe");
        ComponentRegistry::instance().add<FuzzOther>("FuzzOther");
        return made;
    }();
    return *e;
}

} // namespace
} // namespace topbin

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace topbin;
    Engine& e = engine();
    Log::beginCapture();
    LoadResult r =
        loadSceneText(e.assets(), std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (r.ok()) {
        e.adopt(r->roots);
    } else if (!fuzz::isOneLineRefusal(r.status()) || !r->objects.empty()) {
        std::abort(); // a refusal is exactly one line and leaves nothing behind
    }
    e.destroyScene(); // also releases the components of a refused load
    if (!fuzz::logLinesAreOneLine()) std::abort();
    return 0;
}
