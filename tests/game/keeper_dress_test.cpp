// The match shows the selected goalkeeper: the entry of CharacterSelected made active dresses the
// one match keeper (and its clone) in that kit's colours, face, hair and gloves, keeping the
// keeper's own material objects.

#include "GameSceneFixture.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "game/flow/GamePlay.h"

#include <string>

namespace topbin::test {
namespace {

constexpr const char* kChest = "Body/Hips/Spine/Chest/ChestMesh";
constexpr const char* kHead = "Body/Hips/Spine/Chest/Neck/Head/HeadMesh";
constexpr const char* kHair = "Body/Hips/Spine/Chest/Neck/Head/HairMesh";
constexpr const char* kGlove = "Body/Hips/Spine/Chest/UpperArm.L/LowerArm.L/Hand.L/Hand.LMesh";
constexpr const char* kBoot = "Body/Hips/UpperLeg.R/LowerLeg.R/Foot.R/Foot.RMesh";

/// What a keeper wears, read off its parts.
struct Kit {
    Color shirt, boots;
    std::string face;
    bool hair = false;
    MeshKind hairStyle = MeshKind::Box;
    Vec3 glove{0};
};

MeshRenderer& part(SceneObject& keeper, const char* path) {
    SceneObject* o = keeper.find(path);
    EXPECT_TRUE(o) << path;
    return *o->getComponent<MeshRenderer>();
}

Kit kitOf(SceneObject& keeper) {
    Kit k;
    k.shirt = part(keeper, kChest).sharedMaterials()[0]->color;
    k.boots = part(keeper, kBoot).sharedMaterials()[0]->color;
    const auto& face = part(keeper, kHead).sharedMaterials()[0]->mainTexture;
    k.face = face ? face->path() : "";
    k.hair = keeper.find(kHair)->activeSelf();
    k.hairStyle = part(keeper, kHair).mesh;
    k.glove = part(keeper, kGlove).size;
    return k;
}

void expectSame(const Kit& a, const Kit& b) {
    EXPECT_EQ(a.shirt, b.shirt);
    EXPECT_EQ(a.boots, b.boots);
    EXPECT_EQ(a.face, b.face);
    EXPECT_EQ(a.hair, b.hair);
    if (a.hair && b.hair) {
        EXPECT_EQ(a.hairStyle, b.hairStyle);
    }
    EXPECT_EQ(a.glove, b.glove);
}

class KeeperDressTest : public GameScene {
protected:
    /// The look of goalkeeper kit `n` as its template builds it.
    Kit templateKit(int n) {
        std::string error;
        PrefabRef p = take(loadPrefab(engine_->assets(), "KeeperKit" + std::to_string(n)), error);
        EXPECT_TRUE(p) << error;
        SceneObject* o = engine_->instantiate(p, Vec3(50, 0, 50), Quat(1, 0, 0, 0));
        Kit k = kitOf(*o);
        engine_->destroy(*o);
        return k;
    }
};

TEST_F(KeeperDressTest, TheMatchKeeperWearsTheSelectedKit) {
    struct Case {
        int stored, shown;
    };
    // Out of range falls back to kit 0, as any selection the scene has no model for.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("character " + std::to_string(c.stored));
        store_->setInt(keys::kCharacter, c.stored);
        Log::beginCapture();
        load("practice");
        frames(1);
        ASSERT_TRUE(GamePlay::instance);
        const auto& entries = GamePlay::instance->CharacterSelected;
        ASSERT_EQ(entries.size(), 4u);
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(entries[i]->activeSelf(), int(i) == c.shown) << "entry " << i;
        const bool warned = logged("goalkeeper " + std::to_string(c.stored) +
                                   " has no model in this scene; showing goalkeeper 0");
        EXPECT_EQ(warned, c.stored != c.shown);

        SceneObject& keeper = *engine_->find("GoalKeeper");
        SceneObject& clone = *engine_->find("GoalKeeperClone");
        const Kit want = templateKit(c.shown);
        expectSame(kitOf(keeper), want);
        expectSame(kitOf(clone), want);
        // The keeper's material objects stay its own: what holds one (the shirt the keeper's
        // component knows) sees the new kit.
        const MaterialRef& shirt = GoalKeeper::share->_matGK;
        ASSERT_TRUE(shirt);
        EXPECT_EQ(shirt.get(), part(keeper, kChest).sharedMaterials()[0].get());
        EXPECT_EQ(shirt->name, "KeeperKit0Shirt");
        EXPECT_EQ(shirt->color, want.shirt);
    }
}

// The kits differ where a player sees it: the scene would not show a choice otherwise.
TEST_F(KeeperDressTest, TheFourKitsLookApart) {
    load("practice");
    frames(1);
    Kit kits[4];
    for (int n = 0; n < 4; ++n)
        kits[n] = templateKit(n);
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            EXPECT_NE(kits[a].shirt, kits[b].shirt) << a << " " << b;
            EXPECT_NE(kits[a].face, kits[b].face) << a << " " << b;
        }
    EXPECT_FALSE(kits[1].hair) << "Samuel Okafor's shaved head";
    EXPECT_EQ(kits[2].hairStyle, MeshKind::HairLong) << "Erik Lindqvist's long hair";
}

} // namespace
} // namespace topbin::test
