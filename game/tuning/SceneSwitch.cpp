/*
 * Shows the running scene in a drop-down and loads the scene whose name is picked there.
 */
#include "game/tuning/SceneSwitch.h"

#include "engine/Engine.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>

namespace topbin {

// The list opens on the scene that is running.
void SceneSwitch::start() {
    if (!_dropdown) return;
    const auto& options = _dropdown->options;
    auto it = std::find(options.begin(), options.end(), engine().scenes().activeSceneName());
    // Set without notification, since a notified change could reach OnChange_Scene and load the
    // running scene again.
    if (it != options.end()) _dropdown->setValueWithoutNotify(int(it - options.begin()));
}

void SceneSwitch::OnChange_Scene(int index) {
    // An index outside the options, or an empty list, loads nothing.
    if (!_dropdown || index < 0 || size_t(index) >= _dropdown->options.size()) return;
    engine().scenes().loadScene(_dropdown->options[size_t(index)]);
}

void SceneSwitch::describe(Fields& f) {
    f.field("_dropdown", &SceneSwitch::_dropdown);
    f.method("OnChange_Scene", &SceneSwitch::OnChange_Scene);
}

} // namespace topbin
