// The engine's caches: within one Assets a resource is loaded once and shared; another Assets
// (another engine) loads its own; clearing forgets.

#include "../support/ScopedEnv.h"
#include "../support/Take.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/resources/Assets.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace topbin {
namespace {

// Verifies caching by address: loading a resource twice through one Assets must give the same
// object, and loading it through a second Assets must give a different one. A table of lambdas
// covers the five kinds that are compared as raw pointers, while meshes and textures are compared
// through handles that the test keeps holding. Clearing comes last, because it ends the sharing
// that the earlier checks rely on.
TEST(Assets, EachKindLoadsOncePerAssetsAndAgainAfterAClear) {
    test::ScopedEnv root("TOPBIN_ASSETS", TOPBIN_FIXTURE_DIR);
    Log::setEcho(false);
    struct Case {
        const char* kind;
        // Erasing the type to const void* lets unrelated resource classes share one loop; just the
        // address matters.
        std::function<const void*(Assets&)> load;
    };
    std::string error;
    const Case cases[] = {
        {"template",
         [&](Assets& a) { return static_cast<const void*>(take(loadPrefab(a, "Bare"), error).get()); }},
        {"clip", [&](Assets& a) { return static_cast<const void*>(take(loadClip(a, "Idle"), error).get()); }},
        {"controller",
         [&](Assets& a) { return static_cast<const void*>(take(loadController(a, "Basic"), error).get()); }},
        {"sound", [](Assets& a) { return static_cast<const void*>(AudioClip::load(a, "Sound/none").get()); }},
        {"image",
         [](Assets& a) { return static_cast<const void*>(&Resources::loadImage(a, "Marker/none")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Both stay alive until the end of the pass, so a freed address cannot be reused and blur
        // the comparison.
        Assets one, other;
        const void* first = c.load(one);
        ASSERT_NE(first, nullptr) << error;
        EXPECT_EQ(c.load(one), first) << "shared within one engine's assets";
        const void* elsewhere = c.load(other);
        EXPECT_NE(elsewhere, nullptr);
        EXPECT_NE(elsewhere, first) << "another engine loads its own";
    }
    // Handles that live while held: the same one while something holds it.
    Assets a, b;
    auto mesh = Mesh::get(a, {MeshKind::Box, {1, 2, 3}, 0.5f, 2});
    EXPECT_EQ(Mesh::get(a, {MeshKind::Box, {1, 2, 3}, 0.5f, 2}), mesh);
    // The shape is matched by its exact float values: 3.0001 in place of 3 already makes another
    // mesh.
    EXPECT_NE(Mesh::get(a, {MeshKind::Box, {1, 2, 3.0001f}, 0.5f, 2}), mesh) << "a different shape";
    EXPECT_NE(Mesh::get(b, {MeshKind::Box, {1, 2, 3}, 0.5f, 2}), mesh);
    auto texture = Texture::load(a, "Marker/center");
    EXPECT_EQ(Texture::load(a, "Marker/center"), texture);
    EXPECT_NE(Texture::load(b, "Marker/center"), texture);
    a.clear();
    // The old mesh is still held here, so a different handle proves that clear() dropped the cache
    // entry.
    EXPECT_NE(Mesh::get(a, {MeshKind::Box, {1, 2, 3}, 0.5f, 2}), mesh) << "cleared";
    Log::setEcho(true);
}

} // namespace
} // namespace topbin
