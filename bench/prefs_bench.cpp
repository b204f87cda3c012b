// Costs of the preference store: the reads the match flow makes dozens of times a frame, and a
// frame that writes ten values and commits them to a real file.

#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/common/PrefKeys.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace topbin;

// A store holding what a played-in install holds: the fixed keys and a few dozen indexed ones.
void fill(PrefsStore& store) {
    for (std::string_view key : keys::kFixedKeys)
        if (key != keys::kMode) store.setInt(key, 1);
    store.setString(keys::kMode, keys::modes::kChallenge);
    for (std::string_view prefix : keys::kIndexedPrefixes)
        for (int i = 0; i < 12; ++i)
            store.setInt(keys::indexed(prefix, i), i);
}

void BM_GetInt(benchmark::State& state) {
    auto store = PrefsStore::inMemory();
    fill(*store);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->getInt(keys::kScore));
}
BENCHMARK(BM_GetInt);

void BM_GetStringMode(benchmark::State& state) {
    auto store = PrefsStore::inMemory();
    fill(*store);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->getString(keys::kMode) == keys::modes::kChallenge);
}
BENCHMARK(BM_GetStringMode);

// Through the accessor game code uses.
void BM_PrefsGetInt(benchmark::State& state) {
    auto store = PrefsStore::inMemory();
    fill(*store);
    Prefs prefs;
    prefs.install(store.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.getInt(keys::kChance));
}
BENCHMARK(BM_PrefsGetInt);

void BM_FrameTenWritesAndCommit(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "topbin-prefs-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("cannot make a temporary directory");
        return;
    }
    {
        auto store = PrefsStore::open(dir + "/prefs.db");
        fill(*store);
        store->commit();
        const std::string_view written[10] = {keys::kScore,       keys::kCurrentScore, keys::kChance,
                                              keys::kTarget,      keys::kShots,        keys::kLevelSelected,
                                              keys::kLevelUnlock, keys::kCash,         keys::kHighScoreCorner,
                                              keys::kGameplay};
        std::int32_t frame = 0;
        for (auto _ : state) {
            ++frame;
            for (std::string_view key : written)
                store->setInt(key, frame);
            if (!store->commit()) state.SkipWithError("commit failed");
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FrameTenWritesAndCommit)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
