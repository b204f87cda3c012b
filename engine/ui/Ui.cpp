/*
 * Adds the UI component types to the shared ComponentRegistry under the names scene files use.
 * Bindings look up their "Class" in the same registry, so this has to run before a scene that uses
 * these names is read.
 */
#include "engine/ui/Ui.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Notice.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"

namespace topbin {

void registerUiComponents() {
    auto& r = ComponentRegistry::instance();
    r.add<Canvas>("Canvas");
    r.add<UiRect>("UiRect");
    r.add<Panel>("Panel");
    r.add<Image>("Image");
    r.add<TextLabel>("TextLabel");
    r.add<Button>("Button");
    r.add<Toggle>("Toggle");
    r.add<Slider>("Slider");
    r.add<Dropdown>("Dropdown");
    r.add<Notice>("Notice");
    r.add<ScrollView>("ScrollView");
}

} // namespace topbin
