/*
 * Builds the text listing of a scene's UI. listUi() walks the engine's objects, lets elementOf()
 * choose one kind and binding for each, drops those that are no UI element or lie under no canvas,
 * and formats the rest as lines in the engine's object order. Nothing in the scene is changed.
 */
#include "engine/ui/UiListing.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBinding.h"

namespace topbin {

namespace {

// Text comes out bare, without quotes. A call without an argument gives an empty string, which
// bindingText() takes as the sign to add nothing after the method name.
std::string argText(const MethodArg& a) {
    struct Text {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(float f) const { return toText(double(f)); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
    };
    return std::visit(Text{}, a);
}

// Two calls, the first with an argument, read "menumanager.OpenPanel shop,
// SoundManager.onClick_Button".
std::string bindingText(const UiBinding* b) {
    if (!b || !b->bound()) return "-";
    std::string out;
    for (const UiCall& c : b->calls) {
        if (!out.empty()) out += ", ";
        out += c.type + "." + c.method;
        if (std::string arg = argText(c.arg); !arg.empty()) out += " " + arg;
    }
    return out;
}

// A null kind means the object is no UI element. `binding` points into the live component, so an
// Element must be used up before the scene can change.
struct Element {
    const char* kind = nullptr;
    const UiBinding* binding = nullptr;
};

// The pressable widget speaks for its object; otherwise the first that draws.
Element elementOf(const SceneObject& o) {
    // The order decides for objects with several widgets: one with both a Button and an Image is
    // listed as a button, with its binding. Widget comes last and catches the kinds not named
    // before it.
    if (auto* w = o.getComponent<Button>()) return {"button", &w->onClick};
    if (auto* w = o.getComponent<Toggle>()) return {"toggle", &w->onValueChanged};
    if (auto* w = o.getComponent<Slider>()) return {"slider", &w->onValueChanged};
    if (auto* w = o.getComponent<Dropdown>()) return {"dropdown", &w->onValueChanged};
    if (o.getComponent<ScrollView>()) return {"scrollview", nullptr};
    if (o.getComponent<TextLabel>()) return {"label", nullptr};
    if (o.getComponent<Image>()) return {"image", nullptr};
    if (o.getComponent<Panel>()) return {"panel", nullptr};
    if (o.getComponent<Widget>()) return {"widget", nullptr};
    return {};
}

} // namespace

std::vector<std::string> listUi(const Engine& engine) {
    std::vector<std::string> lines;
    for (const auto& o : engine.objects()) {
        if (o->destroyed()) continue;
        Element e = elementOf(*o);
        if (!e.kind) continue;
        Canvas* canvas = Canvas::of(*o);
        if (!canvas) continue;
        // Hidden elements are still listed; the word depends on the object's place in the
        // hierarchy and on its canvas both being active.
        const bool shown = o->activeInHierarchy() && canvas->isActiveAndEnabled();
        lines.push_back(o->path() + " " + e.kind + " " + (shown ? "shown" : "hidden") + " " +
                        bindingText(e.binding));
    }
    return lines;
}

} // namespace topbin
