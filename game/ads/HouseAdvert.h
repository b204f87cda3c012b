#pragma once
// The screen the advertising services show their adverts on: our own house adverts, full screen,
// an animated card inviting the player to a mode or to something in the shop, with a visible
// countdown and a close button. An interstitial can be closed once its first seconds are over; a
// rewarded one can be closed at any time, but only one watched to the end earns its reward, and
// closing it early says so. Sound holds while an advert shows. Also the banner strip and the ad
// inspector's panel. One lives for the whole run (made by the first ad controller).

#include "engine/core/Component.h"
#include "engine/services/AdPresenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"

#include <string>

namespace topbin {

class HouseAdvert : public Component, public AdPresenter {
public:
    Ref<SceneObject> screen, banner, inspector;
    Ref<UiRect> card, ball, progress;
    Ref<Button> cardFace, closeButton;
    Ref<TextLabel> kind, title, line, call, badge, countdown, note, bannerText, inspectorList;

    /// The run's house advert screen, made and handed to the services when there is none yet.
    static HouseAdvert* ensure(Engine& engine);
    static constexpr const char* kTemplate = "HouseAdvert";

    void awake() override;
    void update() override;
    void onDestroy() override;
    static void describe(Fields& f);

    // AdPresenter
    bool present(const AdScreenRequest& request, AdScreenHooks hooks) override;
    bool presenting() const override { return showing_; }
    void showBanner(uint32_t creative, bool top) override;
    void hideBanner() override;
    void showInspector(const std::vector<std::string>& lines) override;

    /// The close button: ends the advert (early or not, as the clock says).
    void Close();
    /// A press on the card.
    void CardPressed();
    void CloseInspector();

    /// The cards of our own content an advert may show.
    struct Card {
        const char* kind;
        const char* title;
        const char* line;
        const char* call;
        Color color;
    };
    static const Card& cardFor(uint32_t creative);
    static size_t cardCount();

    /// Seconds shown so far, of real time.
    float elapsed() const { return elapsed_; }
    static constexpr const char* kEarlyCloseNotice = "Advert closed before the end: no reward.\n"
                                                     "Watch one to the end to earn it.";

private:
    void end(AdScreenEnd how);
    void write();

    AdScreenRequest request_;
    AdScreenHooks hooks_;
    bool showing_ = false;
    bool impressed_ = false;
    bool audioWasPaused_ = false;
    float elapsed_ = 0;
};

} // namespace topbin
