/*
 * Runs one full-screen advert at a time as a small state machine driven by elapsed_. present()
 * stores the request with its hooks and opens the screen, update() adds real time, and write()
 * redraws from the request and elapsed_. Reaching the full length only changes the texts and the
 * button: the advert stays up until Close() or onDestroy() leads to end(), which reports the
 * outcome through the ended hook. The banner strip keeps no state here and can change while an
 * advert runs.
 */
#include "game/ads/HouseAdvert.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/AdServices.h"
#include "engine/ui/Notice.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace topbin {

namespace {

// cardFor() picks by position, so reordering or resizing this table changes which card a creative
// number shows.
const std::array<HouseAdvert::Card, 6> kCards = {{
    {"NEW MODE",
     "PENALTY\nSHOOTOUT",
     "Five kicks, one keeper.\nCan you beat him?",
     "PLAY NOW",
     {0.12f, 0.46f, 0.26f, 1}},
    {"NEW MODE",
     "TIME ATTACK",
     "As many goals as you can\nbefore the clock runs out.",
     "PLAY NOW",
     {0.55f, 0.16f, 0.2f, 1}},
    {"NEW MODE",
     "FREE KICK",
     "Bend it round the wall\ninto the top corner.",
     "PLAY NOW",
     {0.1f, 0.3f, 0.6f, 1}},
    {"IN THE SHOP",
     "AURORA\nBALL",
     "A ball that glows\nunder the floodlights.",
     "SEE THE SHOP",
     {0.3f, 0.18f, 0.55f, 1}},
    {"IN THE SHOP",
     "RAFA MORENO",
     "The keeper nobody scores on.\nSign him today.",
     "SEE THE SHOP",
     {0.6f, 0.36f, 0.08f, 1}},
    {"IN THE SHOP",
     "FLOODLIGHT\nARENA",
     "Play your next match\nunder the lights.",
     "SEE THE SHOP",
     {0.08f, 0.12f, 0.3f, 1}},
}};

void setActive(const Ref<SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

// Rounds up, so 4.2 s reads 5 and 0 appears only once the time is practically up. The small
// subtraction keeps float error from turning 3.00005 into 4.
int secondsLeft(float s) { return std::max(0, int(std::ceil(s - 1e-4f))); }

} // namespace

// Wraps round, so every creative number has a card: with six cards, 8 gives index 2, FREE KICK.
const HouseAdvert::Card& HouseAdvert::cardFor(uint32_t creative) { return kCards[creative % kCards.size()]; }
size_t HouseAdvert::cardCount() { return kCards.size(); }

HouseAdvert* HouseAdvert::ensure(Engine& engine) {
    // The cast gives null both for no presenter and for one of another type; in either case a new
    // screen is made, and its awake() registers it.
    if (auto* p = dynamic_cast<HouseAdvert*>(engine.ads().presenter())) return p;
    Result<PrefabRef> prefab = loadPrefab(engine.assets(), kTemplate);
    if (!prefab) {
        Log::error(prefab.error());
        return nullptr;
    }
    SceneObject* root = engine.instantiate(*prefab, Vec3(0), Quat(1, 0, 0, 0));
    if (!root) return nullptr;
    // Without this a scene load would destroy the object, and onDestroy() would cut off a running
    // advert.
    engine.keepAcrossLoads(*root);
    return root->getComponent<HouseAdvert>();
}

void HouseAdvert::awake() { engine().ads().setPresenter(this); }

void HouseAdvert::onDestroy() {
    // An advert still showing is ended first, so that its ended hook hears of the interruption and
    // the sound state is put back.
    if (showing_) end(AdScreenEnd::Interrupted);
    // The slot is cleared only while it still holds this object, so a presenter registered later
    // stays in place.
    if (engine().hasAds() && engine().ads().presenter() == this) engine().ads().setPresenter(nullptr);
}

bool HouseAdvert::present(const AdScreenRequest& request, AdScreenHooks hooks) {
    // A second request is refused before anything is stored, so the running advert keeps its own
    // request, hooks and clock.
    if (showing_) return false;
    request_ = request;
    hooks_ = std::move(hooks);
    showing_ = true;
    impressed_ = false;
    elapsed_ = 0;
    const Card& c = cardFor(request.creative);
    if (kind) kind->text = c.kind;
    if (title) title->text = c.title;
    if (line) line->text = c.line;
    if (call) call->text = c.call;
    if (cardFace) cardFace->color = c.color;
    if (badge) badge->text = request.testAdvert ? "TEST AD" : "AD";
    if (note) note->text = request.rewarded ? "Watch to the end for your reward" : "An advert from Top Bin";
    // The game's sound holds (as the player left it) while the advert shows.
    audioWasPaused_ = AudioSystem::paused();
    AudioSystem::setPaused(true);
    setActive(inspector, false);
    setActive(screen, true);
    // Draws the state at 0 s at once; otherwise the countdown and button of the previous advert
    // would show until the next update.
    write();
    return true;
}

void HouseAdvert::update() {
    if (!showing_) return;
    // Reported from the first update, so present() has already returned when the hook runs. The
    // flag is set before the call and holds it to one report per showing.
    if (!impressed_) {
        impressed_ = true;
        if (hooks_.impression) hooks_.impression();
    }
    // Real time: the match under an advert may stand at a time scale of 0.
    elapsed_ += engine().time().unscaledDeltaTime();
    write();
}

void HouseAdvert::write() {
    const float length = request_.seconds;
    const float t = std::min(elapsed_, length);
    const bool over = elapsed_ >= length;
    const bool closable = request_.rewarded || elapsed_ >= request_.closableAfter;
    // The finished state is tested first, as it outranks the others. For an unrewarded advert with
    // seconds 15 and closableAfter 5, 2 s in reads "Close in 3 s", 6 s in "Ends in 9 s" and 15 s
    // in "Advert over".
    if (countdown) {
        if (over)
            countdown->text = request_.rewarded ? "Reward earned" : "Advert over";
        else if (request_.rewarded)
            countdown->text = "Reward in " + std::to_string(secondsLeft(length - t)) + " s";
        else if (!closable)
            countdown->text =
                "Close in " + std::to_string(secondsLeft(request_.closableAfter - elapsed_)) + " s";
        else
            countdown->text = "Ends in " + std::to_string(secondsLeft(length - t)) + " s";
    }
    if (closeButton) {
        closeButton->interactable = closable;
        closeButton->label = over && request_.rewarded ? "Collect" : "Close";
    }
    // A length of 0 gives a full bar instead of a division by zero.
    if (progress) progress->anchorMax.x = length > 0 ? t / length : 1;
    // The card rises into place, then breathes; the ball bounces along its top.
    if (card) {
        // Eases out over 0.4 s: at 0.2 s rise is 0.5 and ease 0.75, so the offset is 30 - 225 =
        // -195 on its way from -870 to 30. The breathing changes the size by at most 2% either
        // way.
        const float rise = std::clamp(elapsed_ / 0.4f, 0.f, 1.f);
        const float ease = 1 - (1 - rise) * (1 - rise);
        const float breathe = 1 + 0.02f * std::sin(elapsed_ * 3.f);
        card->offset.y = 30 - (1 - ease) * 900;
        card->size = Vec2(900, 1180) * breathe;
    }
    if (ball) {
        ball->offset.x = 260 * std::sin(elapsed_ * 1.7f);
        ball->offset.y = -200 + 60 * std::abs(std::sin(elapsed_ * 4.f));
    }
}

void HouseAdvert::Close() {
    if (!showing_) return;
    // The same rule as the button's interactable flag, repeated because this method is also
    // registered by name and may be called without that button.
    if (!request_.rewarded && elapsed_ < request_.closableAfter) return;
    const bool watched = elapsed_ >= request_.seconds;
    if (request_.rewarded && !watched) Notice::show(engine(), kEarlyCloseNotice, 5);
    end(watched ? AdScreenEnd::Watched : AdScreenEnd::ClosedEarly);
}

void HouseAdvert::CardPressed() {
    if (showing_ && hooks_.clicked) hooks_.clicked();
}

void HouseAdvert::end(AdScreenEnd how) {
    showing_ = false;
    setActive(screen, false);
    AudioSystem::setPaused(audioWasPaused_);
    // The hooks are moved out, and the screen and sound already restored, before the callback
    // runs. It may therefore call present() again at once: the new advert is not refused, its
    // hooks are not overwritten, and it reads the true earlier sound state.
    AdScreenHooks hooks = std::move(hooks_);
    hooks_ = {};
    if (hooks.ended) hooks.ended(how);
}

void HouseAdvert::showBanner(uint32_t creative, bool top) {
    if (!banner) return;
    const Card& c = cardFor(creative);
    std::string text = std::string(c.kind) + ": " + c.title;
    // Titles are broken for the tall card, while the strip wants one line: creative 0 becomes "NEW
    // MODE: PENALTY SHOOTOUT".
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (bannerText) bannerText->text = text;
    if (auto* r = banner->getComponent<UiRect>()) {
        // Anchors and pivot share one edge, so the strip spans the full width and lies inside the
        // screen at the top or the bottom.
        r->anchorMin = {0, top ? 1.f : 0.f};
        r->anchorMax = {1, top ? 1.f : 0.f};
        r->pivot = {0.5f, top ? 1.f : 0.f};
    }
    banner->setActive(true);
}

void HouseAdvert::hideBanner() { setActive(banner, false); }

void HouseAdvert::showInspector(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    if (inspectorList) inspectorList->text = text;
    setActive(inspector, true);
}

void HouseAdvert::CloseInspector() { setActive(inspector, false); }

void HouseAdvert::describe(Fields& f) {
    f.field("screen", &HouseAdvert::screen);
    f.field("banner", &HouseAdvert::banner);
    f.field("inspector", &HouseAdvert::inspector);
    f.field("card", &HouseAdvert::card);
    f.field("ball", &HouseAdvert::ball);
    f.field("progress", &HouseAdvert::progress);
    f.field("cardFace", &HouseAdvert::cardFace);
    f.field("closeButton", &HouseAdvert::closeButton);
    f.field("kind", &HouseAdvert::kind);
    f.field("title", &HouseAdvert::title);
    f.field("line", &HouseAdvert::line);
    f.field("call", &HouseAdvert::call);
    f.field("badge", &HouseAdvert::badge);
    f.field("countdown", &HouseAdvert::countdown);
    f.field("note", &HouseAdvert::note);
    f.field("bannerText", &HouseAdvert::bannerText);
    f.field("inspectorList", &HouseAdvert::inspectorList);
    // Registered by name so that they can be bound as press handlers; renaming a string breaks
    // whatever refers to it.
    f.method("Close", &HouseAdvert::Close);
    f.method("CardPressed", &HouseAdvert::CardPressed);
    f.method("CloseInspector", &HouseAdvert::CloseInspector);
}

} // namespace topbin
