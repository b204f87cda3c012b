/*
 * Exercises loading scenes from JSON, from a single text up to a running scene swap. The fixture
 * points the asset folder at test data, registers four small components and builds an engine. A
 * test then hands text or a file name to the loader and looks at the result, which holds objects
 * that have not woken yet. From there the result is either adopted by the engine, which runs the
 * hooks, or passed to discardLoad. The later tests drive the scene manager through whole frames.
 * The components write their hook calls to one shared list, which is cleared before each test and
 * shows what ran and in what order.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/Engine.h"
#include "engine/core/FieldJson.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/AssetPaths.h"
#include "engine/scene/SceneManager.h"

#include "../support/Take.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace topbin {
namespace {

// The enumerators and the names returned by enumNames below must stay in the same order, because a
// scene file may give either. "Right" and 1 mean the same side, 2 reads as Both, and 7 is reported
// as out of range.
enum class Side { Left, Right, Both };
// The pointer argument is never read; it only picks the overload that belongs to this enum. The
// array is static, so the returned span stays valid after the call.
std::span<const std::string_view> enumNames(Side*) {
    static constexpr std::string_view names[] = {"Left", "Right", "Both"};
    return names;
}

// What woke, in order: "awake Pitch", "enable Pitch", "destroy Pitch".
std::vector<std::string>& events() {
    // The list outlives each engine and each test in the process, so entries left by an earlier
    // test would show up in the next one if SetUp did not clear it. Tests also clear it midway to
    // look at one frame alone.
    static std::vector<std::string> e;
    return e;
}

// Logs three hooks with the object's name, so a test can compare the whole sequence in one go. It
// has no fields, so a file gives it nothing beyond "type" and "enabled".
struct Counter : Component {
    void awake() override { events().push_back("awake " + gameObject().name()); }
    void onEnable() override { events().push_back("enable " + gameObject().name()); }
    void onDestroy() override { events().push_back("destroy " + gameObject().name()); }
    static void describe(Fields&) {}
};

// Logs nothing, so adding one never changes an expected event list. It serves as a component with
// a single field, and as a target that references can find or miss.
struct Mover : Component {
    float pace = 1;
    static void describe(Fields& f) { f.field("pace", &Mover::pace); }
};

// Has a member for each kind of value these tests read from a file: numbers, text, vector, enum,
// colour, references to an object and to components, a list of references and a template. The
// initial values matter, since a field absent from the JSON keeps them. Its awake entry says
// "awake probe", which keeps it apart from a Counter on the same object.
struct Probe : Component {
    float speed = 0;
    int count = 0;
    bool flag = false;
    std::string label = "none";
    Vec3 offset{0};
    Side side = Side::Left;
    Color tint;
    Ref<SceneObject> target;
    Ref<Transform> pivot;
    Ref<Counter> counter;
    Ref<Mover> mover;
    std::vector<Ref<SceneObject>> list;
    PrefabRef spawn;
    void awake() override { events().push_back("awake probe " + gameObject().name()); }
    // The strings are the JSON keys and also appear in error messages. Renaming one breaks the
    // scene texts and fixtures that use it, and the expected messages, including the spelling hint
    // from 'sped' to 'speed'.
    static void describe(Fields& f) {
        f.field("speed", &Probe::speed);
        f.field("count", &Probe::count);
        f.field("flag", &Probe::flag);
        f.field("label", &Probe::label);
        f.field("offset", &Probe::offset);
        f.field("side", &Probe::side);
        f.field("tint", &Probe::tint);
        f.field("target", &Probe::target);
        f.field("pivot", &Probe::pivot);
        f.field("counter", &Probe::counter);
        f.field("mover", &Probe::mover);
        f.field("list", &Probe::list);
        f.field("spawn", &Probe::spawn);
    }
};

// Asks for a scene load from inside the frame and notes what the frame still saw afterwards.
struct Switcher : Component {
    // Empty means no request. Once set, the request is made again in each update until the
    // component goes away with its scene.
    std::string next;
    // Not listed in describe, so a scene file cannot set it, only code can. A value of 0 or more
    // takes precedence over next.
    int nextIndex = -1;
    // Static because the component itself is destroyed when the scene it sits in is replaced,
    // while the test reads the notes after that frame.
    static inline std::vector<std::string> seenInLateUpdate;
    void update() override {
        if (nextIndex >= 0)
            engine().scenes().loadScene(nextIndex);
        else if (!next.empty())
            engine().scenes().loadScene(next);
    }
    void lateUpdate() override {
        // Notes both the scene's name and whether its objects are still there, so a swap done
        // halfway through a frame would show in either part of the text, as in "First with Pitch".
        seenInLateUpdate.push_back(engine().scenes().activeSceneName() + " " +
                                   (engine().find("Pitch") ? "with Pitch" : "without Pitch"));
    }
    static void describe(Fields& f) { f.field("next", &Switcher::next); }
};

class SceneLoaderTest : public ::testing::Test {
protected:
    // The environment variable and the component types are set up before the engine is built, so
    // anything it reads from the asset folder comes from the fixtures. The old value is copied
    // into a string first, since setenv may invalidate the pointer that getenv returned.
    void SetUp() override {
        if (const char* old = std::getenv("TOPBIN_ASSETS")) savedAssets_ = old;
        setenv("TOPBIN_ASSETS", TOPBIN_FIXTURE_DIR, 1);
        // Scene files know these types by the registered names, not by their C++ names. SetUp runs
        // for each test, so the same four registrations are made again on the one shared registry.
        ComponentRegistry::instance().add<Counter>("LoaderCounter");
        ComponentRegistry::instance().add<Mover>("LoaderMover");
        ComponentRegistry::instance().add<Probe>("LoaderProbe");
        ComponentRegistry::instance().add<Switcher>("LoaderSwitcher");
        events().clear();
        Switcher::seenInLateUpdate.clear();
        Log::setEcho(false);
        Log::beginCapture();
        engine_.emplace();
    }
    // The engine goes first, while the log is still captured and the fixture folder still set, so
    // whatever its destruction logs does not reach the console. Hooks that run here may add
    // events, which the next SetUp clears.
    void TearDown() override {
        engine_.reset();
        Log::endCapture();
        Log::setEcho(true);
        // An empty optional means the variable was not set at all before the test. It is then
        // removed again rather than set to an empty text, which would be a different state.
        if (savedAssets_)
            setenv("TOPBIN_ASSETS", savedAssets_->c_str(), 1);
        else
            unsetenv("TOPBIN_ASSETS");
    }

    // Only valid between SetUp and TearDown; outside them the optional is empty and may not be
    // dereferenced.
    Engine& engine() { return *engine_; }

    // The name "t.json" is no real file; it only gives error lines their beginning. The result is
    // not part of the engine yet, so a caller that does not adopt it passes it to discardLoad.
    LoadResult load(const std::string& text) { return loadSceneText(engine().assets(), text, "t.json"); }

    // Searches the flat list of all loaded objects, so it finds children at any depth by plain
    // name, not by path. The first match in load order wins, and null comes back if there is none.
    static SceneObject* byName(const LoadResult& r, std::string_view name) {
        for (auto& o : r->objects)
            if (o->name() == name) return o.get();
        return nullptr;
    }

    // Holds a value only if the variable was set before the test.
    std::optional<std::string> savedAssets_;
    // An optional, so that the engine can be built inside SetUp after the environment is ready,
    // and destroyed at a chosen point in TearDown.
    std::optional<Engine> engine_;
};

// Compares each axis with a tolerance of 0.0001, because positions that went through a rotation
// carry float rounding and would fail an exact comparison.
void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// ---- happy path ----

TEST_F(SceneLoaderTest, BuildsHierarchyFieldsAndReferencesWithoutWaking) {
    // Covers the forms a reference can take: a path to a child, a path given to a Transform field,
    // a component named after '#', a component found by the field's type, the object's own name,
    // and null.
    LoadResult r = load(R"({
      "objects": [
        { "name": "Pitch", "tag": "Ground", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
          "scale": [2, 2, 2], "components": [ {"type": "LoaderCounter"} ],
          "children": [ { "name": "Goal", "position": [0, 0, 5],
                          "components": [ {"type": "LoaderMover", "pace": 3}, {"type": "LoaderCounter"} ] } ] },
        { "name": "Ball", "active": false, "components": [
          { "type": "LoaderProbe", "speed": 2.5, "count": -7, "flag": true, "label": "hi", "offset": [1, 2, 3],
            "side": "Right", "tint": [1, 0, 0], "target": "Pitch/Goal", "pivot": "Pitch",
            "counter": "Pitch/Goal#LoaderCounter", "mover": "Pitch/Goal", "list": ["Ball", "Pitch/Goal", null] } ] }
      ]
    })");
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r->roots.size(), 2u);
    // The roots list holds only the top-level objects, while objects holds all of them, a parent
    // before its children and in file order. That is why Goal has index 1 and Ball index 2.
    ASSERT_EQ(r->objects.size(), 3u);
    EXPECT_EQ(r->objects[0]->name(), "Pitch");
    EXPECT_EQ(r->objects[1]->name(), "Goal");
    EXPECT_EQ(r->objects[2]->name(), "Ball");

    SceneObject& pitch = *r->objects[0];
    SceneObject& goal = *r->objects[1];
    SceneObject& ball = *r->objects[2];
    EXPECT_EQ(goal.parent(), &pitch);
    EXPECT_EQ(pitch.tag(), "Ground");
    EXPECT_EQ(pitch.layer(), 3);
    EXPECT_EQ(goal.tag(), "Untagged");
    EXPECT_FALSE(ball.activeSelf());
    // Local poses: a yaw of 90 turns the child's (0,0,5), scaled by 2, onto +x.
    expectNear(goal.transform().position(), Vec3(11, 2, 3));
    // The world position above is 5 * 2 = 10 along x, plus the parent's x of 1, which makes 11.
    // The stored local position keeps the number from the file, without the parent's scale.
    expectNear(goal.transform().localPosition(), Vec3(0, 0, 5));

    Probe* p = ball.getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->count, -7);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "hi");
    expectNear(p->offset, Vec3(1, 2, 3));
    EXPECT_EQ(p->side, Side::Right);
    // The file gives three numbers for the colour; the alpha left out becomes 1.
    EXPECT_EQ(p->tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(p->target.get(), &goal);
    EXPECT_EQ(p->pivot.get(), &pitch.transform());
    // Named with the suffix '#LoaderCounter'. The mover below has no suffix, so the component is
    // picked by the type of the field.
    EXPECT_EQ(p->counter.get(), goal.getComponent<Counter>());
    EXPECT_EQ(p->mover.get(), goal.getComponent<Mover>());
    EXPECT_FLOAT_EQ(goal.getComponent<Mover>()->pace, 3.0f);
    ASSERT_EQ(p->list.size(), 3u);
    EXPECT_EQ(p->list[0].get(), &ball);
    EXPECT_EQ(p->list[1].get(), &goal);
    EXPECT_FALSE(p->list[2]);

    EXPECT_TRUE(events().empty()) << "a load must not run any hook";
    // The loaded objects belong to the result alone until adopt is called, so the engine still
    // lists none.
    EXPECT_TRUE(engine().objects().empty());
    discardLoad(r);
}

// The field list also writes: what a file set comes back as the same JSON, and reads back to
// the same values (references as paths from the file's top level, null for none).
TEST_F(SceneLoaderTest, FieldsWriteBackWhatTheyRead) {
    // Written in the exact form the writer produces, because the two are compared whole: the enum
    // by name and the colour with all four numbers. With a tint of three numbers the alpha would
    // be added on reading and the comparison would fail.
    const std::string probe =
        R"({"speed": 2.5, "count": -7, "flag": true, "label": "hi", "offset": [1.0, 2.0, 3.0],
        "side": "Both", "tint": [1.0, 0.0, 0.0, 1.0], "target": "Pitch/Goal", "pivot": "Pitch",
        "counter": "Pitch/Goal#LoaderCounter", "mover": null, "list": ["Ball", null], "spawn": "Kicker"})";
    // Wraps the fields in a scene where each path they use exists: Pitch, its child Goal with a
    // counter, and Ball, which carries the probe as the second root. The type has to be put in
    // here, since the written fields do not include it.
    auto scene = [](const std::string& fields) {
        Json probeEntry = Json::parse(fields);
        probeEntry["type"] = "LoaderProbe";
        Json s = {{"objects",
                   {{{"name", "Pitch"},
                     {"children", {{{"name", "Goal"}, {"components", {{{"type", "LoaderCounter"}}}}}}}},
                    {{"name", "Ball"}, {"components", {probeEntry}}}}}};
        return s.dump();
    };
    LoadResult first = load(scene(probe));
    ASSERT_TRUE(first.ok()) << first.error();
    Json written = fieldsJson(*first->roots[1]->getComponent<Probe>());
    EXPECT_EQ(written, Json::parse(probe));

    // The second round loads the written JSON instead of the original text, so the output must be
    // valid input too.
    LoadResult again = load(scene(written.dump()));
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(fieldsJson(*again->roots[1]->getComponent<Probe>()), written);
    discardLoad(first);
    discardLoad(again);
}

// Sets one field out of many. The enum is given as 2, the index of "Both" in the list of names;
// the other members and the object's own tag and active state fall back to their defaults.
TEST_F(SceneLoaderTest, AbsentFieldsKeepDefaultsAndEnumsReadIntegers) {
    LoadResult r =
        load(R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "side": 2}]}]})");
    ASSERT_TRUE(r.ok()) << r.error();
    Probe* p = r->objects[0]->getComponent<Probe>();
    EXPECT_EQ(p->side, Side::Both);
    EXPECT_EQ(p->label, "none");
    EXPECT_FALSE(p->target);
    EXPECT_EQ(r->objects[0]->tag(), "Untagged");
    EXPECT_TRUE(r->objects[0]->activeSelf());
    discardLoad(r);
}

TEST_F(SceneLoaderTest, AdoptWakesInFileOrderSkippingInactiveAndDisabled) {
    LoadResult r = load(R"({
      "objects": [
        { "name": "A", "components": [ {"type": "LoaderCounter"} ],
          "children": [ { "name": "A1", "components": [ {"type": "LoaderCounter", "enabled": false} ] },
                        { "name": "A2", "active": false, "components": [ {"type": "LoaderCounter"} ] } ] },
        { "name": "B", "components": [ {"type": "LoaderProbe"}, {"type": "LoaderCounter"} ] }
      ]
    })");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(events().empty());
    engine().adopt(r->roots);
    // A1 is disabled, so it wakes but gets no enable entry. A2 is inactive and gets neither. On B
    // the probe comes first in the file and so wakes first. Each component is enabled right after
    // its own awake, not in a second pass, as "enable A" before "awake A1" shows.
    EXPECT_EQ(events(), (std::vector<std::string>{"awake A", "enable A", "awake A1", "awake probe B",
                                                  "awake B", "enable B"}));
    // A2 counts too: an inactive object is taken over by the engine even though none of its hooks
    // ran.
    EXPECT_EQ(engine().objects().size(), 4u);
}

// The two instances override different keys, so each shows what the other leaves alone: the first
// keeps the template's tag "Player", the second keeps its name "Kicker" and stays active.
TEST_F(SceneLoaderTest, TemplateInstancesTakeOverridesAndPointIntoThemselves) {
    LoadResult r = load(R"({
      "objects": [
        { "template": "Kicker", "name": "Kicker 1", "position": [0, 0, -3], "active": false },
        { "template": "Kicker", "tag": "Keeper", "layer": 2 },
        { "name": "Aim", "components": [ {"type": "LoaderProbe", "target": "Kicker 1/Foot", "spawn": "Kicker"} ] }
      ]
    })");
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_EQ(r->roots.size(), 3u);
    SceneObject& k1 = *r->roots[0];
    SceneObject& k2 = *r->roots[1];
    EXPECT_EQ(k1.name(), "Kicker 1");
    EXPECT_EQ(k2.name(), "Kicker");
    EXPECT_FALSE(k1.activeSelf());
    EXPECT_TRUE(k2.activeSelf());
    EXPECT_EQ(k1.tag(), "Player");
    EXPECT_EQ(k2.tag(), "Keeper");
    EXPECT_EQ(k2.layer(), 2);
    expectNear(k1.transform().localPosition(), Vec3(0, 0, -3));
    expectNear(k1.transform().forward(), Vec3(0, 0, -1)); // the template's own yaw of 180 stays

    // Both copies come from the same template text, so a reference resolved once and shared would
    // point at the wrong Foot in one of them. Each probe must find the child and the counter of
    // its own instance.
    for (SceneObject* k : {&k1, &k2}) {
        Probe* p = k->getComponent<Probe>();
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->speed, 4.0f);
        EXPECT_EQ(p->target.get(), k->find("Foot")) << k->name();
        EXPECT_EQ(p->counter.get(), k->getComponent<Counter>()) << k->name();
    }
    Probe* aim = r->roots[2]->getComponent<Probe>();
    // From outside, the path starts with the name given to the instance, here "Kicker 1", not with
    // the template's name.
    EXPECT_EQ(aim->target.get(), k1.find("Foot"));
    // A template field only holds the template; naming one in a scene builds no object, so the
    // scene still has three roots.
    ASSERT_TRUE(aim->spawn);
    EXPECT_EQ(aim->spawn->name, "Kicker");
    EXPECT_TRUE(events().empty());
    discardLoad(r);
}

TEST_F(SceneLoaderTest, InstanceComponentsSetTheRootsOwnOrAddNewOnes) {
    // The probe exists in the template: its fields change, the rest stay. The mover is new.
    // References resolve in the instancing file, so "Aim" is reachable and the template's are not.
    LoadResult r = load(R"({
      "objects": [
        { "name": "Aim" },
        { "template": "Kicker", "name": "K", "components": [
            {"type": "LoaderProbe", "speed": 9, "target": "Aim"},
            {"type": "LoaderMover", "pace": 3} ] }
      ]
    })");
    ASSERT_TRUE(r.ok()) << r.error();
    SceneObject& k = *r->roots[1];
    // The template brings a counter and a probe, and the instance adds a mover, which makes three.
    // A fourth would mean that the probe entry was appended instead of changing the existing one.
    ASSERT_EQ(k.components().size(), 3u);
    Probe* p = k.getComponent<Probe>();
    EXPECT_FLOAT_EQ(p->speed, 9.0f);
    EXPECT_EQ(p->target.get(), r->roots[0].get());
    // The instance does not mention this field, so it still holds the reference set by the
    // template.
    EXPECT_EQ(p->counter.get(), k.getComponent<Counter>());
    ASSERT_NE(k.getComponent<Mover>(), nullptr);
    EXPECT_FLOAT_EQ(k.getComponent<Mover>()->pace, 3.0f);
    discardLoad(r);

    // The error names the scene file and not the template, because the misspelt key stands in the
    // instance's own component entry.
    LoadResult bad =
        load(R"({"objects": [{"template": "Kicker", "components": [{"type": "LoaderProbe", "sped": 1}]}]})");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(
        bad.error(),
        "t.json: /objects/0/components/0/sped: LoaderProbe has no field 'sped' (did you mean 'speed'?)");
}

TEST_F(SceneLoaderTest, InstantiateBuildsALiveCopyAtAPose) {
    std::string error;
    PrefabRef kicker = take(loadPrefab(engine().assets(), "Kicker"), error);
    ASSERT_TRUE(kicker) << error;
    EXPECT_EQ(take(loadPrefab(engine().assets(), "Kicker"), error), kicker) << "templates are read once";
    SceneObject& holder = engine().createObject("Holder");
    // Unlike a scene load, this puts the copy into the running engine at once, so its hooks have
    // already run when the call returns, as the events below show.
    SceneObject* k = engine().instantiate(kicker, Vec3(1, 0, 2), Quat(1, 0, 0, 0), &holder.transform());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->parent(), &holder);
    expectNear(k->transform().position(), Vec3(1, 0, 2));
    EXPECT_EQ(k->getComponent<Probe>()->target.get(), k->find("Foot"));
    EXPECT_EQ(events(), (std::vector<std::string>{"awake Kicker", "enable Kicker", "awake probe Kicker"}));

    PrefabRef spawner = take(loadPrefab(engine().assets(), "Spawner"), error);
    ASSERT_TRUE(spawner) << error;
    LoadResult s = instantiatePrefab(engine().assets(), *spawner, nullptr);
    ASSERT_TRUE(s.ok()) << s.error();
    // The template names itself in a field, and the field holds the very same template object.
    // That is allowed because nothing is built from it, whereas a template that contains an
    // instance of itself, like 'Loop' below, is an error.
    EXPECT_EQ(s->roots[0]->getComponent<Probe>()->spawn, spawner);
    discardLoad(s);
}

// ---- bad input: one line naming the file and the JSON path, and nothing built ----

struct BadCase {
    // Label printed when a case fails, so the failing row can be found in the table.
    const char* what;
    // A string rather than a pointer, because some rows build their text with the helpers below.
    std::string text;
    const char* message; ///< expected fragment of the error line
};

// Builds a chain in which each object is the only child of the one before. A depth of 1 gives
// {"objects": [{"name": "n", "children": []}]}, so depth is the number of objects as well as of
// levels.
std::string nested(int depth) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < depth; ++i)
        s += R"({"name": "n", "children": [)";
    for (int i = 0; i < depth; ++i)
        s += "]}";
    return s + "]}";
}

// Puts the fields into the one component of a single object "A", so errors in them lie under
// /objects/0/components/0. The text before them ends in a comma, so fields must hold at least one
// entry.
std::string probe(const std::string& fields) {
    return R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", )" + fields + "}]}]}";
}

// Each row breaks one rule. Range rows sit just past what the type can hold: layer 32 where 31 is
// the last, 1e39 above the largest float of about 3.4e38, and 3000000000 above the largest 32-bit
// int, 2147483647. The last row has a newline inside a key, which must come out as \x0a to keep
// the error on one line.
TEST_F(SceneLoaderTest, BadInputStopsWithOneLineNamingFileAndPath) {
    const BadCase cases[] = {
        {"syntax", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}", "t.json: line 3, column"},
        {"top level", "[]", "t.json: /: a scene file holds a JSON object, not an array"},
        {"top-level key", R"({"objcts": []})",
         "t.json: /objcts: unknown key 'objcts' in a scene file (did you mean 'objects'?)"},
        {"objects type", R"({"objects": {}})",
         "t.json: /objects: \"objects\" must be an array, not an object"},
        {"object type", R"({"objects": [3]})",
         "t.json: /objects/0: an object must be a JSON object, not a number"},
        {"no name", R"({"objects": [{"tag": "x"}]})", "t.json: /objects/0: an object needs a \"name\""},
        {"name type", R"({"objects": [{"name": 5}]})",
         "t.json: /objects/0/name: \"name\" must be a string, not a number"},
        {"empty name", R"({"objects": [{"name": ""}]})", "/objects/0/name: \"name\" must not be empty"},
        {"tag type", R"({"objects": [{"name": "A", "tag": null}]})",
         "/objects/0/tag: \"tag\" must be a string, not null"},
        {"position size", R"({"objects": [{"name": "A", "position": [0, 0]}]})",
         "/objects/0/position: \"position\" must be an array of 3 numbers"},
        {"rotation element", R"({"objects": [{"name": "A", "rotation": [0, "x", 0]}]})",
         "/objects/0/rotation: \"rotation\" must be an array of 3 numbers"},
        {"layer range", R"({"objects": [{"name": "A", "layer": 32}]})",
         "/objects/0/layer: \"layer\" must be an integer from 0 to 31"},
        {"active type", R"({"objects": [{"name": "A", "active": "yes"}]})",
         "/objects/0/active: \"active\" must be true or false, not a string"},
        {"object key", R"({"objects": [{"name": "A", "chldren": []}]})",
         "/objects/0/chldren: unknown key 'chldren' in an object (did you mean 'children'?)"},
        {"children type", R"({"objects": [{"name": "A", "children": {}}]})",
         "/objects/0/children: \"children\" must be an array, not an object"},
        {"child error",
         R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "C", "scale": 1}]}]})",
         "/objects/0/children/1/scale: \"scale\" must be an array of 3 numbers"},
        {"components type", R"({"objects": [{"name": "A", "components": {"type": "LoaderProbe"}}]})",
         "/objects/0/components: \"components\" must be an array, not an object"},
        {"component type", R"({"objects": [{"name": "A", "components": ["LoaderProbe"]}]})",
         "/objects/0/components/0: a component must be a JSON object, not a string"},
        {"no type", R"({"objects": [{"name": "A", "components": [{"speed": 1}]}]})",
         "/objects/0/components/0: a component needs a \"type\""},
        {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbr"}]}]})",
         "/objects/0/components/0/type: unknown component type 'LoaderProbr' (did you mean 'LoaderProbe'?)"},
        {"unknown field", probe(R"("sped": 1)"),
         "/objects/0/components/0/sped: LoaderProbe has no field 'sped' (did you mean 'speed'?)"},
        {"enabled type", probe(R"("enabled": 1)"),
         "/components/0/enabled: \"enabled\" must be true or false"},
        {"float type", probe(R"("speed": "fast")"), "/objects/0/components/0/speed: expected a number"},
        {"float range", probe(R"("speed": 1e39)"), "/components/0/speed: number out of range"},
        {"int type", probe(R"("count": 1.5)"), "/components/0/count: expected an integer"},
        {"int range", probe(R"("count": 3000000000)"), "/components/0/count: integer out of range"},
        {"bool type", probe(R"("flag": 0)"), "/components/0/flag: expected true or false"},
        {"string type", probe(R"("label": ["x"])"), "/components/0/label: expected a string"},
        {"vec3 size", probe(R"("offset": [1, 2])"), "/components/0/offset: expected an array of 3 numbers"},
        {"vec3 element", probe(R"("offset": [1, "2", 3])"), "/components/0/offset/1: expected a number"},
        {"enum name", probe(R"("side": "Up")"),
         "/components/0/side: expected one of the enumeration's names"},
        {"enum range", probe(R"("side": 7)"), "/components/0/side: enumeration value 7 out of range"},
        {"list type", probe(R"("list": "A")"), "/components/0/list: expected an array"},
        {"list element type", probe(R"("list": [5])"),
         "/components/0/list/0: expected a reference path or null"},
        {"dangling", probe(R"("target": "Ball/Body")"),
         "t.json: /objects/0/components/0/target: no object 'Ball/Body' in this file"},
        {"dangling child", probe(R"("target": "A/Body")"),
         "/components/0/target: no object 'A/Body' in this file"},
        {"dangling in list", probe(R"("list": ["A", "Nope"])"),
         "/components/0/list/1: no object 'Nope' in this file"},
        {"type not on target", probe(R"("counter": "A#LoaderCounter")"),
         "/components/0/counter: object 'A' has no LoaderCounter component (it has LoaderProbe)"},
        {"type of wrong kind", probe(R"("counter": "A#LoaderProbe")"),
         "/components/0/counter: 'A#LoaderProbe' is not a LoaderCounter"},
        {"no component of the field's type", probe(R"("mover": "A")"),
         "/components/0/mover: object 'A' has no LoaderMover component"},
        {"suffix on object", probe(R"("target": "A#LoaderProbe")"), "'#component' suffix is not allowed"},
        {"empty segment", probe(R"("target": "A//B")"), "malformed reference 'A//B'"},
        {"no object", probe(R"("target": "#LoaderProbe")"), "reference '#LoaderProbe' names no object"},
        {"empty type", probe(R"("target": "A#")"), "reference 'A#' has nothing after '#'"},
        {"ref type", probe(R"("target": 3)"), "/components/0/target: expected a reference path or null"},
        {"template field", probe(R"("spawn": "Nope")"), "/components/0/spawn: no template 'Nope'"},
        {"missing template", R"({"objects": [{"template": "Nope"}]})",
         "t.json: /objects/0/template: no template 'Nope' (assets/templates/Nope.json: No such file or "
         "directory)"},
        {"template name", R"({"objects": [{"template": "../scenes/First"}]})",
         "/objects/0/template: '../scenes/First' is not a template name"},
        {"template type", R"({"objects": [{"template": 1}]})",
         "/objects/0/template: \"template\" must be a string"},
        {"instance key", R"({"objects": [{"template": "Kicker", "children": []}]})",
         "/objects/0/children: unknown key 'children' in a template instance"},
        {"instance override", R"({"objects": [{"template": "Kicker", "position": [1]}]})",
         "/objects/0/position: \"position\" must be an array of 3 numbers"},
        {"bad template", R"({"objects": [{"name": "A", "children": [{"template": "BadField"}]}]})",
         "assets/templates/BadField.json: /components/0/sped: LoaderProbe has no field 'sped' "
         "(did you mean 'speed'?) (instanced at t.json: /objects/0/children/0/template)"},
        {"template cycle", R"({"objects": [{"template": "Loop"}]})",
         "assets/templates/Loop.json: /children/0/template: template 'Loop' contains itself (Loop > Loop)"},
        {"template reference outside it",
         R"({"objects": [{"name": "B"}, {"template": "Kicker", "name": "K"}, )"
         R"({"name": "C", "components": [{"type": "LoaderProbe", "target": "Kicker"}]}]})",
         "/objects/2/components/0/target: no object 'Kicker' in this file"},
        {"materials type", R"({"materials": [], "objects": []})",
         "t.json: /materials: \"materials\" must be an object of named materials, not an array"},
        {"deep nesting", nested(70), "objects nested more than 64 deep"},
        {"control characters", R"({"objects": [{"name": "A", "a\nb": 1}]})",
         "unknown key 'a\\x0ab' in an object"},
    };
    // The fragment alone would not show where the line starts, so the file name at the front is
    // checked for all rows here. A fault inside a template is reported under that template's own
    // file, hence the second prefix.
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        LoadResult r = load(c.text);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
        EXPECT_EQ(r.error().rfind("t.json: ", 0) == 0 || r.error().rfind("assets/templates/", 0) == 0, true)
            << r.error();
        EXPECT_EQ(r.error().find('\n'), std::string::npos) << r.error();
        // A failed result can still be looked into, and its lists must be empty: objects built
        // before the fault was found do not stay in it.
        EXPECT_TRUE(r->roots.empty());
        EXPECT_TRUE(r->objects.empty());
    }
    EXPECT_TRUE(events().empty()) << "no hook of a failed load may run";
    EXPECT_TRUE(engine().objects().empty());
}

// The limit is inclusive: 64 levels load, and the table above shows that 70 do not. Since nested
// makes one object per level, 64 objects must come out.
TEST_F(SceneLoaderTest, NestingJustInsideTheLimitLoads) {
    LoadResult r = load(nested(64));
    EXPECT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->objects.size(), 64u);
    discardLoad(r);
}

// A path inside the asset folder is reported with "assets/" in front, wherever that folder really
// is; here it is the fixture folder. An absolute path is reported as given. A relative path that
// climbs out with ".." is refused, even though an absolute one may point anywhere.
TEST_F(SceneLoaderTest, FilesAreNamedAsAssets) {
    LoadResult r = loadSceneFile(engine().assets(), "scenes/Syntax.json");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error().rfind("assets/scenes/Syntax.json: line 3, column ", 0), 0u) << r.error();
    r = loadSceneFile(engine().assets(), "scenes/Missing.json");
    EXPECT_EQ(r.error(), "assets/scenes/Missing.json: No such file or directory");
    r = loadSceneFile(engine().assets(), std::string(TOPBIN_FIXTURE_DIR) + "/scenes/Broken.json");
    EXPECT_EQ(
        r.error(),
        std::string(TOPBIN_FIXTURE_DIR) +
            "/scenes/Broken.json: /objects/1/components/0/target: no object 'Doomed/Body' in this file");
    r = loadSceneFile(engine().assets(), "../tests/fixtures/scenes/First.json");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error().find("not an asset path"), std::string::npos) << r.error();
}

// A scene built on another: the base's objects first, some left out and stood in for, some
// edited, and this file's own reaching into the base.
TEST_F(SceneLoaderTest, SceneOnABaseTakesItsObjectsLeavesSomeAndEditsParts) {
    // The base "Stands" brings Field with its child Spot, Crowd and a Keeper. This file drops that
    // Keeper and supplies its own under the same name, which the base's reference from Field
    // depends on.
    LoadResult r = load(R"({
      "base": "Stands", "leave": ["Keeper"],
      "parts": { "Field/Spot": {"tag": "Mark", "active": false},
                 "Crowd": {"components": [{"type": "LoaderMover", "pace": 5}]} },
      "objects": [ { "name": "Keeper", "components": [{"type": "LoaderMover", "pace": 7}] },
                   { "name": "Coach", "components": [{"type": "LoaderProbe", "target": "Field/Spot"}] } ]
    })");
    ASSERT_TRUE(r.ok()) << r.error();
    std::vector<std::string> roots;
    for (auto& o : r->roots)
        roots.push_back(o->name());
    // The base's remaining roots come first in their own order, then this file's. The new Keeper
    // does not move into the place of the one left out.
    EXPECT_EQ(roots, (std::vector<std::string>{"Field", "Crowd", "Keeper", "Coach"}));
    SceneObject* field = byName(r, "Field");
    SceneObject* keeper = byName(r, "Keeper");
    SceneObject* spot = byName(r, "Spot");
    ASSERT_TRUE(field && keeper && spot);
    EXPECT_FLOAT_EQ(keeper->getComponent<Mover>()->pace, 7) << "the stand-in, not the base's keeper";
    EXPECT_EQ(field->getComponent<Probe>()->target.get(), keeper)
        << "the base's reference finds the stand-in";
    EXPECT_EQ(byName(r, "Coach")->getComponent<Probe>()->target.get(), spot);
    EXPECT_EQ(spot->tag(), "Mark");
    EXPECT_FALSE(spot->activeSelf());
    SceneObject* crowd = byName(r, "Crowd");
    ASSERT_NE(crowd->getComponent<Mover>(), nullptr);
    EXPECT_FLOAT_EQ(crowd->getComponent<Mover>()->pace, 5);
    // A part's component list adds to what the base object has; the counter from the base is still
    // there next to the new mover.
    EXPECT_NE(crowd->getComponent<Counter>(), nullptr);
    // Field, Spot, Crowd, the new Keeper and Coach make five; a sixth would be the base's Keeper.
    EXPECT_EQ(r->objects.size(), 5u) << "the left-out keeper is never built";
    discardLoad(r);
}

TEST_F(SceneLoaderTest, BadBasesStopWithOneLineNamingWhere) {
    // Here the messages are complete lines. A fault found in the base names the base's file first
    // and then, in brackets, the file that uses it. The key "Field/Nope" shows as Field~1Nope,
    // since a slash inside a key is escaped in a JSON path, where it would otherwise separate two
    // steps.
    const BadCase cases[] = {
        {"leave without a base", R"({"leave": ["A"]})",
         "t.json: /leave: \"leave\" belongs to a scene with a \"base\""},
        {"parts without a base", R"({"parts": {}})",
         "t.json: /parts: \"parts\" belongs to a scene with a \"base\""},
        {"no such base", R"({"base": "Nope"})",
         "t.json: /base: no scene 'Nope' (assets/scenes/Nope.json: No such file or directory)"},
        {"base type", R"({"base": 2})", "t.json: /base: \"base\" must be a string, not a number"},
        {"base path", R"({"base": "../x"})", "t.json: /base: '../x' is not a scene name"},
        {"leave an absent object", R"({"base": "Stands", "leave": ["Keeper", "Goal"],
                                       "objects": [{"name": "Keeper"}]})",
         "t.json: /leave/1: no top-level object 'Goal' in the base 'Stands'"},
        {"leave type", R"({"base": "Stands", "leave": [""]})",
         "t.json: /leave/0: \"leave\" must name top-level objects of the base"},
        {"left out but referred to", R"({"base": "Stands", "leave": ["Keeper"]})",
         "assets/scenes/Stands.json: /objects/0/components/0/target: no object 'Keeper' in this file "
         "(the base of t.json: /base)"},
        {"a fault inside the base", R"({"base": "Broken"})",
         "assets/scenes/Broken.json: /objects/1/components/0/target: no object 'Doomed/Body' in this file "
         "(the base of t.json: /base)"},
        {"part path", R"({"base": "Stands", "parts": {"Field/Nope": {}}})",
         "t.json: /parts/Field~1Nope: no object 'Field/Nope' in this file"},
        {"part key", R"({"base": "Stands", "parts": {"Field": {"name": "X"}}})",
         "t.json: /parts/Field/name: unknown key 'name' in a part"},
    };
    for (const BadCase& c : cases) {
        LoadResult r = load(c.text);
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.error(), c.message) << c.what;
        EXPECT_TRUE(r->objects.empty()) << c.what;
    }
    // Needs a real file, because a scene can only be its own base if the base name leads back to
    // the file being loaded. The text in brackets shows the chain of files.
    LoadResult self = loadSceneFile(engine().assets(), "scenes/SelfBase.json");
    EXPECT_EQ(self.error(), "assets/scenes/SelfBase.json: /base: scene 'SelfBase' is its own base "
                            "(assets/scenes/SelfBase.json > assets/scenes/SelfBase.json)");
}

// Set by testDefiner, whose return value and arguments give it no way to tell the test that it
// ran.
bool gDefinerCalled = false;
// Accepts only the shader "Diffuse"; a missing shader reads as an empty text and fails as well.
// The message has no file or path in it, as the loader puts "t.json: /materials/Net: " in front.
Status testDefiner(Assets&, const std::string& name, const JsonIn& def) {
    gDefinerCalled = true;
    if (def.json().value("shader", "") == "Diffuse") return {};
    return Status::failure("unknown shader for '" + name + "'");
}

TEST_F(SceneLoaderTest, MaterialsGoToTheDefinerBeforeAnyObject) {
    // The definer is set through a free function and not on this test's engine, so the former one
    // is kept and put back at the end. The checks in between are EXPECTs, which carry on after a
    // failure, so the last line is still reached.
    MaterialDefiner before = setMaterialDefiner(&testDefiner);
    LoadResult ok = load(R"({"materials": {"Pitch": {"shader": "Diffuse"}}, "objects": [{"name": "A"}]})");
    EXPECT_TRUE(ok.ok()) << ok.error();
    EXPECT_TRUE(gDefinerCalled);
    discardLoad(ok);
    LoadResult bad = load(R"({"materials": {"Net": {"shader": "Glass"}}, "objects": [{"name": "A"}]})");
    EXPECT_EQ(bad.error(), "t.json: /materials/Net: unknown shader for 'Net'");
    setMaterialDefiner(before);
}

// ---- the scene manager ----

TEST_F(SceneLoaderTest, BuildListComesFromTheAssetsBuildFile) {
    // The fixture list is First, Second, Broken, with indices 0 to 2. exists also takes an index
    // written as text, so "2" is found and "3" is one past the end.
    SceneManager& scenes = engine().scenes();
    EXPECT_EQ(scenes.sceneCount(), 3);
    EXPECT_EQ(scenes.indexOf("Second"), 1);
    EXPECT_EQ(scenes.indexOf("Nope"), -1);
    EXPECT_EQ(scenes.sceneName(2), "Broken");
    EXPECT_TRUE(scenes.exists("Second"));
    EXPECT_TRUE(scenes.exists("2"));
    EXPECT_FALSE(scenes.exists("3"));
    EXPECT_FALSE(scenes.exists("Nope"));

    // A new manager is needed for this, since the engine's was made with the fixture folder set.
    // TearDown puts the variable back to what it was before the test.
    unsetenv("TOPBIN_ASSETS"); // the game's own list: the first three indices are fixed
    SceneManager real;
    ASSERT_GE(real.sceneCount(), 3);
    EXPECT_EQ(real.sceneName(0), "Loading");
    EXPECT_EQ(real.sceneName(1), "MainMenu");
    EXPECT_EQ(real.sceneName(2), "GamePlay");
}

TEST_F(SceneLoaderTest, LoadSceneByNameAppliesAtTheEndOfTheFrame) {
    SceneManager& scenes = engine().scenes();
    // -1 stands for no scene loaded yet, the same value that indexOf gives for an unknown name.
    EXPECT_EQ(scenes.activeSceneIndex(), -1);
    std::string error;
    // loadNow, unlike loadScene, has the scene in place and awake when it returns, so the checks
    // below need no frame.
    ASSERT_TRUE(take(scenes.loadNow("First"), error)) << error;
    EXPECT_EQ(scenes.activeSceneName(), "First");
    EXPECT_EQ(scenes.activeSceneIndex(), 0);
    EXPECT_EQ(events(),
              (std::vector<std::string>{"awake Pitch", "enable Pitch", "awake Goal", "enable Goal"}));

    // The scene "First" must contain a Switcher; the pointer returned by findComponent is used
    // without a check.
    engine().findComponent<Switcher>()->next = "Second";
    events().clear();
    engine().frame(1.0 / 60);
    // The request came from update; late update of the same frame still ran in the old scene.
    EXPECT_EQ(Switcher::seenInLateUpdate, (std::vector<std::string>{"First with Pitch"}));
    EXPECT_EQ(scenes.activeSceneName(), "Second");
    EXPECT_EQ(scenes.activeSceneIndex(), 1);
    EXPECT_EQ(engine().find("Pitch"), nullptr);
    ASSERT_NE(engine().find("Stand"), nullptr);
    // The old scene is taken down completely before the new one wakes, and a parent is told before
    // its child.
    EXPECT_EQ(events(),
              (std::vector<std::string>{"destroy Pitch", "destroy Goal", "awake Stand", "enable Stand"}));
}

TEST_F(SceneLoaderTest, LoadSceneByIndexWaitsForTheFrame) {
    SceneManager& scenes = engine().scenes();
    std::string error;
    // A text made of digits is taken as an index, so "0" loads the first scene of the list.
    ASSERT_TRUE(take(scenes.loadNow("0"), error)) << error;
    EXPECT_EQ(scenes.activeSceneName(), "First");
    // Called between frames here, not from a component, yet it still only leaves a request behind.
    // The return value says that the scene is in the list, not that it was loaded.
    ASSERT_TRUE(scenes.loadScene(1));
    EXPECT_TRUE(scenes.loadPending());
    EXPECT_EQ(scenes.activeSceneName(), "First") << "not before the frame ends";
    EXPECT_NE(engine().find("Pitch"), nullptr);
    engine().frame(1.0 / 60);
    EXPECT_FALSE(scenes.loadPending());
    EXPECT_EQ(scenes.activeSceneName(), "Second");
    EXPECT_NE(engine().find("Stand"), nullptr);
}

TEST_F(SceneLoaderTest, FailingLoadKeepsTheRunningScene) {
    SceneManager& scenes = engine().scenes();
    std::string error;
    ASSERT_TRUE(take(scenes.loadNow("First"), error)) << error;
    // The count is taken before the failing load and compared after it, so a leftover object of
    // the broken scene or a lost one of the old scene would show.
    size_t objectsBefore = engine().objects().size();
    events().clear();
    Log::beginCapture();

    // True although the file is faulty: "Broken" is in the build list, and its content matters
    // only when the load is carried out at the end of the frame.
    ASSERT_TRUE(scenes.loadScene("Broken"));
    engine().frame(1.0 / 60);
    EXPECT_EQ(scenes.activeSceneName(), "First");
    EXPECT_EQ(engine().objects().size(), objectsBefore);
    EXPECT_NE(engine().find("Pitch"), nullptr);
    EXPECT_EQ(engine().find("Doomed"), nullptr);
    EXPECT_TRUE(events().empty()) << "nothing of the broken scene woke and nothing of the old one died";
    std::vector<std::string> lines = Log::endCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(
        lines[0],
        "assets/scenes/Broken.json: /objects/1/components/0/target: no object 'Doomed/Body' in this file");

    // The direct call fails at once and returns the same text that the delayed load could only
    // write to the log.
    EXPECT_FALSE(take(scenes.loadNow("Broken"), error));
    EXPECT_EQ(error, lines[0]);
    EXPECT_EQ(scenes.activeSceneName(), "First");
    // One more frame shows that no failed load is still waiting to be tried again.
    engine().frame(1.0 / 60);
    EXPECT_TRUE(events().empty());
}

TEST_F(SceneLoaderTest, UnknownScenesAreErrors) {
    SceneManager& scenes = engine().scenes();
    Log::beginCapture();
    // A name and indices on both sides of the range 0 to 2 are turned down when asked for, so no
    // load is left pending and no frame is needed to see the error.
    EXPECT_FALSE(scenes.loadScene("Nope"));
    EXPECT_FALSE(scenes.loadScene(3));
    EXPECT_FALSE(scenes.loadScene(-1));
    EXPECT_FALSE(scenes.loadPending());
    std::string error;
    EXPECT_FALSE(take(scenes.loadNow("Nope"), error));
    EXPECT_EQ(error, "scene 'Nope' is not in the build list");
    // "7" is read as an index, so the message differs from the one for a name and gives the valid
    // range.
    EXPECT_FALSE(take(scenes.loadNow("7"), error));
    EXPECT_EQ(error, "scene index 7 is not in the build list (0 to 2)");
    std::vector<std::string> lines = Log::endCapture();
    // One line for each of the five refused calls: three of loadScene and two of loadNow. The
    // latter therefore logs its error as well as returning it.
    EXPECT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "scene 'Nope' is not in the build list");
    EXPECT_EQ(scenes.activeSceneIndex(), -1);
}

TEST_F(SceneLoaderTest, KeptObjectsSurviveLoads) {
    SceneManager& scenes = engine().scenes();
    std::string error;
    ASSERT_TRUE(take(scenes.loadNow("First"), error)) << error;
    SceneObject* pitch = engine().find("Pitch");
    ASSERT_NE(pitch, nullptr);
    // Only Pitch is marked. Its child Goal stays with it, while "Director", another object of the
    // old scene, is gone after the load.
    engine().keepAcrossLoads(*pitch);
    ASSERT_TRUE(take(scenes.loadNow("Second"), error)) << error;
    // Comparing the pointer shows that this is the same object, not a new one with the same name.
    EXPECT_EQ(engine().find("Pitch"), pitch);
    EXPECT_NE(engine().find("Pitch/Goal"), nullptr);
    EXPECT_EQ(engine().find("Director"), nullptr);
    EXPECT_NE(engine().find("Stand"), nullptr);
}

} // namespace
} // namespace topbin
