/*
 * Builds a canvas, box and label the first time a notice is shown, then reuses them: later calls
 * only replace the text, restart the countdown and activate the object. update() counts down and
 * deactivates the object rather than destroying it, which keeps label_ usable for the next call.
 */
#include "engine/ui/Notice.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"

namespace topbin {
namespace {

// Over the game's own canvases and their open lists.
constexpr int kSortOrder = 1000;
constexpr float kFontSize = 40; ///< reference pixels: readable on a phone, two lines fit a 1080 width

} // namespace

void Notice::describe(Fields& f) { f.field("remaining", &Notice::remaining); }

Notice& Notice::show(Engine& engine, const std::string& text, float seconds) {
    std::string logged = text;
    // Keeps the log entry on one line: "a\nb" becomes "a: b". The loop ends because the
    // replacement holds no line break.
    for (size_t at; (at = logged.find('\n')) != std::string::npos;)
        logged.replace(at, 1, ": ");
    Log::warning("notice: " + logged);
    SceneObject* root = engine.find(kObjectName);
    Notice* notice = root ? root->getComponent<Notice>() : nullptr;
    if (!notice) {
        root = &engine.createObject(kObjectName);
        engine.keepAcrossLoads(*root);
        Canvas& canvas = root->addComponent<Canvas>();
        canvas.sortOrder = kSortOrder;
        SceneObject& box = engine.createObject("Box", &root->transform());
        UiRect& rect = box.addComponent<UiRect>();
        // A band over the stands, clear of the score bar and the buttons under it.
        rect.anchorMin = {0, 1};
        rect.anchorMax = {1, 1};
        rect.pivot = {0.5f, 1};
        rect.offset = {0, -400};
        rect.size = {-80, 150};
        Panel& panel = box.addComponent<Panel>();
        // Panels block presses by default, so this must be turned off for the game to stay
        // playable under the box.
        panel.blocksPointer = false;
        SceneObject& textObject = engine.createObject("Text", &box.transform());
        UiRect& textRect = textObject.addComponent<UiRect>();
        textRect.anchorMin = {0, 0};
        textRect.anchorMax = {1, 1};
        textRect.size = {-48, -24};
        TextLabel& label = textObject.addComponent<TextLabel>();
        label.fontSize = kFontSize;
        notice = &root->addComponent<Notice>();
        notice->label_ = &label;
    }
    notice->label_->text = text;
    // Set, not added: a second notice gets its own full time, whatever was left of the first.
    notice->remaining = seconds;
    root->setActive(true);
    return *notice;
}

void Notice::update() {
    // Unscaled time, so slowing or pausing the game's clock does not hold the notice on screen.
    remaining -= engine().time().unscaledDeltaTime();
    if (remaining <= 0) gameObject().setActive(false);
}

} // namespace topbin
