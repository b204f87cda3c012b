#pragma once
// What a rewarded advert watched to the end grants: every request flag set in the active scene
// ("MainMenu": the coins, the run-only kicker or keeper, the wheel chance; "GamePlay": the
// doubled match reward, three more shots), each once; the other scene's flags stay as they are.
// Both ad controllers grant through it.

namespace topbin {

class Engine;

struct RewardGrant {
    /// What was granted, for the log and the tests.
    struct Granted {
        bool coins = false, character = false, player = false, chance = false, doubled = false, shots = false;
        bool any() const { return coins || character || player || chance || doubled || shots; }
    };
    static Granted grant(Engine& engine);
    static bool inMenu(Engine& engine);
};

} // namespace topbin
