/*
 * Announces how each kick ended in a coloured box that hides itself again. Three events drive it:
 * a shot clears the box and the keeper flag, a keeper touch sets the flag, and the finished shot
 * combines flag and result into a text. `left_` is the time still to show, and zero or less means
 * there is nothing to hide.
 */
#include "game/flow/ResultBanner.h"

#include "engine/core/Time.h"
#include "engine/ui/Theme.h"
#include "game/common/Accessibility.h"
#include "game/flow/CounterPop.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeper.h"
#include "game/shot/Shoot.h"

namespace topbin {

std::string_view ResultBanner::areaName(Area area) {
    switch (area) {
    case Area::Top:
        return "UNDER THE BAR";
    case Area::Left:
        return "LEFT SIDE";
    case Area::Right:
        return "RIGHT SIDE";
    case Area::CornerLeft:
        return "TOP LEFT CORNER";
    case Area::CornerRight:
        return "TOP RIGHT CORNER";
    default:
        return "";
    }
}

void ResultBanner::start() {
    if (_box) _box->setActive(false);
    // Read once here, so these colours replace the scene's own and a later change of the setting
    // does not reach a running banner.
    if (Accessibility::read(prefs()).colourSafe) {
        // Green against dark red is the pair a red-green colour-blind player cannot tell apart.
        goalColor = theme::safe::kGoal;
        saveColor = theme::safe::kSave;
        missColor = theme::safe::kMiss;
    }
    Shoot::EventShoot.add(this, &ResultBanner::OnShoot);
    GoalKeeper::EventBallHitGK.add(this, &ResultBanner::OnKeeperTouch);
    GoalDetermine::EventFinishShoot.add(this, &ResultBanner::OnFinishShoot);
}

// Each subscription from `start` is undone, since the events belong to the classes and would
// otherwise keep calling a destroyed banner.
void ResultBanner::onDestroy() {
    Shoot::EventShoot.remove(this, &ResultBanner::OnShoot);
    GoalKeeper::EventBallHitGK.remove(this, &ResultBanner::OnKeeperTouch);
    GoalDetermine::EventFinishShoot.remove(this, &ResultBanner::OnFinishShoot);
}

void ResultBanner::OnShoot() {
    // Without this reset, a touch from the previous kick would turn a plain miss into a save.
    keeperTouched_ = false;
    // A new kick clears the last word at once: the pitch is the player's again.
    left_ = 0;
    if (_box) _box->setActive(false);
}

void ResultBanner::OnKeeperTouch() { keeperTouched_ = true; }

void ResultBanner::OnFinishShoot(bool isGoal, Area area) {
    // The goal is tested first, so a ball that goes in off the keeper still counts as a goal.
    if (isGoal)
        showText("GOAL!", areaName(area), goalColor);
    else if (keeperTouched_)
        showText("SAVED!", "THE KEEPER GOT A HAND TO IT", saveColor);
    else
        showText("MISSED", "", missColor);
}

void ResultBanner::showText(std::string_view title, std::string_view detail, Color color) {
    if (_title) _title->text = title;
    if (_detail) _detail->text = detail;
    if (_background) _background->color = color;
    if (_box) _box->setActive(true);
    if (_title)
        if (auto* p = _title->gameObject().getComponent<CounterPop>()) p->pop();
    left_ = showSeconds;
}

void ResultBanner::update() {
    if (left_ <= 0) return;
    // Unscaled time keeps the banner up for the same real time during slow motion.
    left_ -= time().unscaledDeltaTime();
    if (left_ <= 0 && _box) _box->setActive(false);
}

void ResultBanner::describe(Fields& f) {
    f.field("_box", &ResultBanner::_box);
    f.field("_background", &ResultBanner::_background);
    f.field("_title", &ResultBanner::_title);
    f.field("_detail", &ResultBanner::_detail);
    f.field("showSeconds", &ResultBanner::showSeconds);
    f.field("goalColor", &ResultBanner::goalColor);
    f.field("saveColor", &ResultBanner::saveColor);
    f.field("missColor", &ResultBanner::missColor);
}

} // namespace topbin
