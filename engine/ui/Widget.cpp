#include "engine/ui/Widget.h"

#include "engine/ui/Theme.h"

namespace topbin {

ScreenRect Selectable::hitRect(const WidgetView& view) const {
    return view.rect.grownTo(theme::minTouchSide(view.screen));
}

Color Selectable::stateColor(Color base) const {
    if (!isInteractable()) return {theme::kDisabled.r, theme::kDisabled.g, theme::kDisabled.b, base.a};
    if (pressed_) return theme::shade(base, 0.8f);
    if (hovered_) return theme::lighten(base, 0.12f);
    return base;
}

void Selectable::describeSelectable(Fields& f) { f.field("interactable", &Selectable::interactable); }

} // namespace topbin
