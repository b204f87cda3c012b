// The kicker and goalkeeper templates: the kickers run the kick and look apart, the keepers are
// bare rigs that take the keeper's controller, and the kick's foot meets the ball where the shot
// controller stands the kicker.

#include "GameSceneFixture.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "game/ai/ShootAI.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace topbin::test {
namespace {

// The templates are numbered from zero, so these counts give Kicker0 to Kicker11 and KeeperKit0 to
// KeeperKit3.
constexpr int kKickers = 12;
constexpr int kKeepers = 4;
// Paths start below the object that carries the animator, not at the character's root. Renaming or
// moving a bone in a template breaks the lookups here.
constexpr const char* kHair = "Hips/Spine/Chest/Neck/Head/HairMesh";
constexpr const char* kHead = "Hips/Spine/Chest/Neck/Head/HeadMesh";
constexpr const char* kNeck = "Hips/Spine/Chest/Neck/NeckMesh";
constexpr const char* kChest = "Hips/Spine/Chest/ChestMesh";
constexpr const char* kRightHand = "Hips/Spine/Chest/UpperArm.R/LowerArm.R/Hand.R/Hand.RMesh";
constexpr const char* kRightFoot = "Hips/UpperLeg.R/LowerLeg.R/Foot.R/Foot.RMesh";
constexpr const char* kLeftFoot = "Hips/UpperLeg.L/LowerLeg.L/Foot.L/Foot.LMesh";

std::string kicker(int i) { return "Kicker" + std::to_string(i); }
std::string keeper(int i) { return "KeeperKit" + std::to_string(i); }

// Loads a template by name. A failure is recorded with the loader's message, but the empty
// reference is still returned, because a helper that returns a value cannot use the fatal
// assertions.
PrefabRef prefab(Assets& assets, const std::string& name) {
    std::string error;
    PrefabRef p = take(loadPrefab(assets, name), error);
    EXPECT_TRUE(p) << error;
    return p;
}

/// The rig inside a character: the object that carries the animator.
SceneObject& rigOf(SceneObject& character) {
    auto* anim = character.getComponentInChildren<Animator>();
    EXPECT_NE(anim, nullptr) << character.name();
    // The failure is already recorded; falling back to the character itself gives callers a valid
    // object to go on with.
    return anim ? anim->gameObject() : character;
}

// Takes the part's first material. A missing object, renderer or material is reported once here
// under the part's name, so callers need only cope with null.
const Material* materialOf(SceneObject& rig, const char* part) {
    SceneObject* o = rig.find(part);
    auto* mr = o ? o->getComponent<MeshRenderer>() : nullptr;
    if (!mr || mr->sharedMaterials().empty() || !mr->sharedMaterials()[0]) {
        ADD_FAILURE() << "no material on " << part;
        return nullptr;
    }
    return mr->sharedMaterials()[0].get();
}

Color colourOf(SceneObject& rig, const char* part) {
    const Material* m = materialOf(rig, part);
    return m ? m->color : Color{};
}

std::string textureOf(SceneObject& rig, const char* part) {
    const Material* m = materialOf(rig, part);
    return m && m->mainTexture ? m->mainTexture->path() : "";
}

// Straight-line distance in red, green and blue, with alpha left out. The thresholds in the tests
// below are on this scale: a change of 0.1 in a single channel gives 0.1.
float distance(const Color& a, const Color& b) {
    return glm::length(Vec3(a.r, a.g, a.b) - Vec3(b.r, b.g, b.b));
}

// What a viewer can tell a character by, gathered so that two of them can be compared. For a bald
// one the hair fields keep their defaults and mean nothing.
struct Look {
    Color shirt, skin, hair;
    std::string pattern, face; ///< the shirt's and the head's textures
    bool bald = false;
    MeshKind hairStyle = MeshKind::Sphere;
    float hairRadius = 0, scale = 1;
};

Look lookOf(SceneObject& character) {
    SceneObject& rig = rigOf(character);
    Look l;
    l.shirt = colourOf(rig, kChest);
    l.pattern = textureOf(rig, kChest);
    l.skin = colourOf(rig, kNeck);
    l.face = textureOf(rig, kHead);
    SceneObject* hair = rig.find(kHair);
    // A template may leave the hair out or just switch it off; both count as bald, and the hair's
    // material and renderer are then not read.
    l.bald = !hair || !hair->activeSelf();
    if (!l.bald) {
        l.hair = colourOf(rig, kHair);
        l.hairRadius = hair->getComponent<MeshRenderer>()->radius;
        l.hairStyle = hair->getComponent<MeshRenderer>()->mesh;
    }
    // Height may be set on the rig, on the character or on both, so the two scales are multiplied.
    l.scale = rig.transform().localScale().y * character.transform().localScale().y;
    return l;
}

/// How many of shirt, skin, hair and height set two characters apart at a glance.
int differences(const Look& a, const Look& b) {
    // Two bald heads count as alike, and one bald head against one with hair as different. Colour,
    // style and radius are compared only when both have hair.
    bool hair =
        a.bald != b.bald || (!a.bald && (distance(a.hair, b.hair) > 0.1f || a.hairStyle != b.hairStyle ||
                                         std::abs(a.hairRadius - b.hairRadius) > 0.005f));
    bool shirt = distance(a.shirt, b.shirt) > 0.15f || a.pattern != b.pattern;
    // The result runs from 0 to 4. Shirts 0.2 apart, skins 0.05 apart, the same hair and heights
    // of 1 and 1.05 make 2: shirt and height.
    return int(shirt) + int(distance(a.skin, b.skin) > 0.1f) + int(hair) +
           int(std::abs(a.scale - b.scale) > 0.02f);
}

class Characters : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        load("practice");
        frames(1);
    }
    // Places a character at a fixed spot with no rotation. Repeated calls stack characters on the
    // same place, which does not matter to tests that only read their parts.
    SceneObject& spawn(const std::string& name) {
        SceneObject* o =
            engine_->instantiate(prefab(engine_->assets(), name), Vec3(0, 0, -10), Quat(1, 0, 0, 0));
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
};

TEST_F(Characters, EveryKickerRunsTheKickController) {
    std::vector<std::string> names;
    for (int i = 0; i < kKickers; ++i)
        names.push_back(kicker(i));
    names.push_back("Kicker"); // what the scenes named before there were twelve
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        SceneObject& k = spawn(name);
        EXPECT_TRUE(k.compareTag("Player"));
        auto* anim = k.getComponentInChildren<Animator>();
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(anim->controller(), nullptr) << "the controller did not bind to the rig";
        EXPECT_EQ(anim->controller()->name, "Kicker");
        EXPECT_TRUE(anim->hasParameter("shoot"));
        EXPECT_EQ(anim->currentStateName(), "idle");
    }
}

TEST_F(Characters, TheTwelveKickersLookApart) {
    std::vector<Look> looks;
    for (int i = 0; i < kKickers; ++i)
        looks.push_back(lookOf(spawn(kicker(i))));
    // Starting b after a compares each of the 66 pairs once and no kicker with himself. Two
    // differences are required, so a change of shirt alone is not enough.
    for (int a = 0; a < kKickers; ++a)
        for (int b = a + 1; b < kKickers; ++b)
            EXPECT_GE(differences(looks[size_t(a)], looks[size_t(b)]), 2)
                << kicker(a) << " and " << kicker(b) << " are too alike";
}

// Every kicker and goalkeeper wears a face of his own on his head, and his bare skin (neck, thighs,
// a kicker's forearms and hands) is one colour.
TEST_F(Characters, EveryCharacterHasHisOwnFace) {
    std::vector<std::string> names, faces;
    for (int i = 0; i < kKickers; ++i)
        names.push_back(kicker(i));
    for (int i = 0; i < kKeepers; ++i)
        names.push_back(keeper(i));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        SceneObject& rig = rigOf(spawn(name));
        const std::string face = textureOf(rig, kHead);
        EXPECT_TRUE(face.starts_with("Faces/")) << face;
        // Counted before the face is added to the list, so a character does not clash with
        // himself.
        EXPECT_EQ(std::count(faces.begin(), faces.end(), face), 0) << face << " worn twice";
        faces.push_back(face);
        const Color skin = colourOf(rig, kNeck);
        std::vector<const char*> bare = {"Hips/UpperLeg.L/Thigh.LMesh", "Hips/UpperLeg.R/Thigh.RMesh"};
        // Keepers are left out here because they wear gloves, whose colour has to differ from the
        // skin.
        if (name.starts_with("Kicker")) bare.push_back(kRightHand);
        for (const char* part : bare)
            EXPECT_LT(distance(colourOf(rig, part), skin), 1e-4f) << part;
    }
}

// Bare rigs: the scene adds the keeper's controller and components to "Body", and the keeper's
// clips must find every bone there.
TEST_F(Characters, KeepersAreBareRigsInTheirOwnKits) {
    std::vector<Look> looks;
    for (int i = 0; i < kKeepers; ++i) {
        SCOPED_TRACE(keeper(i));
        SceneObject& k = spawn(keeper(i));
        SceneObject& rig = rigOf(k);
        EXPECT_EQ(rig.getComponent<Animator>()->controller(), nullptr);
        int others = 0;
        // Walks the whole character with a stack. Renderers may sit on any object, but an animator
        // only on the rig; whatever else turns up is counted.
        std::vector<SceneObject*> todo{&k};
        while (!todo.empty()) {
            SceneObject* o = todo.back();
            todo.pop_back();
            for (auto& c : o->components())
                if (c->type().name != "MeshRenderer" && !(o == &rig && c->type().name == "Animator"))
                    ++others;
            for (Transform* t : o->transform().children())
                todo.push_back(&t->gameObject());
        }
        EXPECT_EQ(others, 0) << "colliders and keeper components are the scene's to add";
        EXPECT_GT(distance(colourOf(rig, kRightHand), colourOf(rig, kNeck)), 0.1f)
            << "gloves, not bare hands";
        looks.push_back(lookOf(k));

        // Builds a small scene the way a real one uses the template: it names the keeper kit and
        // gives its "Body" part an animator with the keeper's controller.
        std::string text = R"({"objects": [{"template": ")" + keeper(i) +
                           R"(", "name": "GK", "parts": {"Body": {"components": [
                               {"type": "Animator", "controller": "Keeper"}]}}}]})";
        LoadResult r = loadSceneText(engine_->assets(), text, "keeper.json");
        // Must come before the roots are used, since a failed load has none to hand over.
        ASSERT_TRUE(r.ok()) << r.error();
        engine_->adopt(r->roots);
        auto* anim = r->roots[0]->find("Body")->getComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        EXPECT_NE(anim->controller(), nullptr) << "the keeper's clips did not bind";
    }
    // Stricter than the 0.15 that sets kickers' shirts apart, and by colour alone: a different
    // pattern does not help a keeper here.
    for (int a = 0; a < kKeepers; ++a)
        for (int b = a + 1; b < kKeepers; ++b)
            EXPECT_GT(distance(looks[size_t(a)].shirt, looks[size_t(b)].shirt), 0.3f)
                << keeper(a) << " and " << keeper(b) << " wear alike kits";
}

// The shot controller stands the kicker behind and left of the ball and turns him to the goal;
// the ball leaves 0.35 s after "shoot" rises, so the right foot must be at it just before, the
// planted left foot beside it, and after the walk back he is at his stand again.
TEST_F(Characters, TheKickMeetsTheBallAndTheKickerWalksBack) {
    struct Spot {
        float x, z;
    };
    // The spots vary in side and distance and are shared out in turn, so kicker 5 takes index 5 %
    // 4 = 1, at (12, -30).
    const Spot spots[] = {{0, -16.5f}, {12, -30}, {-14, -20}, {3, -50}};
    ShootAI* ai = ShootAI::shareAI.get();
    ASSERT_NE(ai, nullptr);
    // The list is replaced by all twelve in order, so that the stored player number i selects
    // kicker i.
    ai->playerToShoot.clear();
    for (int i = 0; i < kKickers; ++i)
        ai->playerToShoot.push_back(prefab(engine_->assets(), kicker(i)));
    Shoot& shoot = *Shoot::share;
    // Four times finer than a 60 Hz frame, so the moment of contact is known to about 4 ms.
    constexpr double kStep = 1.0 / 240.0;
    for (int i = 0; i < kKickers; ++i) {
        const Spot& s = spots[size_t(i) % std::size(spots)];
        SCOPED_TRACE(kicker(i) + " at " + std::to_string(s.x) + ", " + std::to_string(s.z));
        engine_->prefs().setInt(keys::kPlayer, i);
        // Equal minimum and maximum leave no room for a choice of distance. The ranges hold the
        // negated coordinates: for the spot (12, -30) they are -12 and 30.
        shoot._distanceMinX = shoot._distanceMaxX = -s.x;
        shoot._distanceMinZ = shoot._distanceMaxZ = -s.z;
        shoot.reset();
        SceneObject* k = shoot.playerInstantiated.get();
        ASSERT_NE(k, nullptr);
        // Noted before the kick moves him, to be compared with where he ends up.
        Vec3 stand = k->transform().position();
        SceneObject& rig = rigOf(*k);
        auto* anim = rig.getComponent<Animator>();
        Transform& right = rig.find(kRightFoot)->transform();
        Transform& left = rig.find(kLeftFoot)->transform();
        Vec3 ball = shoot._ball->transform().position();
        ASSERT_NEAR(ball.x, s.x, 1e-3f);

        anim->setBool("shoot", true);
        float nearest = 1e9f, when = -1, leftNearest = 1e9f;
        // Follows both feet for 0.6 s, long enough to cover the ball's departure at 0.35 s and the
        // follow-through. The parameter drops at that moment, as it must before the animation can
        // settle back to idle.
        for (double t = 0; t < 0.6; t += kStep) {
            if (t >= 0.35) anim->setBool("shoot", false);
            engine_->frame(kStep);
            float d = glm::length(right.position() - ball);
            // The frame starting at t has just been played, so the pose belongs to its end, t +
            // kStep.
            if (d < nearest) nearest = d, when = float(t + kStep);
            leftNearest = std::min(leftNearest, glm::length(left.position() - ball));
        }
        EXPECT_LT(nearest, 0.2f) << "the right foot misses the ball";
        // The closest approach must fall between 0.28 and 0.37 s, a window that leaves more room
        // before the ball's departure than after it.
        EXPECT_GE(when, 0.28f) << "the foot is through before the ball leaves";
        EXPECT_LE(when, 0.37f) << "the ball would leave before the foot arrives";
        EXPECT_GT(leftNearest, 0.2f) << "the planted foot treads on the ball";

        // Three more seconds let the follow-through and the walk back finish.
        frames(180);
        EXPECT_EQ(anim->currentStateName(), "idle");
        Vec3 back = rig.transform().position() - stand;
        // Only the distance along the ground counts; height is dropped, so a rig that rests
        // slightly above or below the stand still passes.
        EXPECT_LT(glm::length(Vec3(back.x, 0, back.z)), 0.05f) << "not back at the stand";
    }
}

} // namespace
} // namespace topbin::test
