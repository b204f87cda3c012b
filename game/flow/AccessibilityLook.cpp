#include "game/flow/AccessibilityLook.h"

#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiSystem.h"
#include "game/common/Accessibility.h"

#include <memory>
#include <string_view>

namespace topbin {
namespace {

// The scenes' highlight materials, and their colour-safe colours.
struct Highlight {
    std::string_view material;
    Color safe;
};
constexpr Highlight kHighlights[] = {{"HighlightTop", theme::safe::kAreaTop},
                                     {"HighlightSide", theme::safe::kAreaSide},
                                     {"HighlightCorner", theme::safe::kAreaCorner}};

void recolour(Material& m, Color c) {
    m.color = {c.r, c.g, c.b, m.color.a};
    // The tint's alpha is the flash's, which the goal judge animates.
    Color tint = m.getColor("_TintColor");
    m.setColor("_TintColor", {c.r, c.g, c.b, tint.a});
}

unsigned gGeneration = 0;

} // namespace

unsigned AccessibilityLook::generation() { return gGeneration; }

void AccessibilityLook::awake() { apply(*this); }

void AccessibilityLook::apply(const Component& from) {
    Engine& engine = from.engine();
    const Accessibility a = Accessibility::read(from.prefs());
    ++gGeneration;
    engine.ui().setLook({a.leftHanded, float(a.textScale) / 100.0f});
    // A scene's materials are made afresh with every load, so the palette as written comes back
    // by itself once the setting is off.
    if (!a.colourSafe) return;
    for (const Highlight& h : kHighlights)
        if (auto* m = engine.assets().materials.find(h.material); m && *m) recolour(**m, h.safe);
}

void AccessibilityLook::describe(Fields&) {}

} // namespace topbin
