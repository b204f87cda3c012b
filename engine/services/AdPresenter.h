#pragma once
// What the advertising services need from the screen: a full-screen advert with its countdown and
// close button, a banner strip, the inspector panel. The game supplies it (its house adverts);
// without one, full-screen shows fail with a reason. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace topbin {

enum class AdScreenKind {
    Interstitial,
    Rewarded,
    RewardedInterstitial,
    AppOpen,
    VideoInterstitial,
    VideoRewarded
};

struct AdScreenRequest {
    AdScreenKind kind = AdScreenKind::Interstitial;
    bool rewarded = false;   ///< the reward needs the whole advert watched
    float seconds = 8;       ///< the advert's length (real time)
    float closableAfter = 5; ///< the close button waits this long (a rewarded one can close early)
    uint32_t creative = 0;   ///< which of the game's cards, chosen when the advert loaded
    bool testAdvert = false; ///< shown marked as a test advert
};

enum class AdScreenEnd { Watched, ClosedEarly, Interrupted };

struct AdScreenHooks {
    std::function<void()> impression;       ///< the advert's first frame is on screen
    std::function<void()> clicked;          ///< the player pressed the advert's card
    std::function<void(AdScreenEnd)> ended; ///< the advert has gone, once
};

class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    /// Puts the advert on screen; false (and no hook) when one is already showing.
    virtual bool present(const AdScreenRequest& request, AdScreenHooks hooks) = 0;
    virtual bool presenting() const = 0;
    virtual void showBanner(uint32_t creative, bool top) = 0;
    virtual void hideBanner() = 0;
    /// The ad inspector: the service's state, one line each.
    virtual void showInspector(const std::vector<std::string>& lines) = 0;
};

} // namespace topbin
