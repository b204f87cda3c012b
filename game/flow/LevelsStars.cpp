/*
 * Turns stored star counts into visible objects once, at scene start. It only switches children
 * on, so a child the scene left active stays visible next to the chosen one.
 */
#include "game/flow/LevelsStars.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "game/common/PrefKeys.h"

#include <string>

namespace topbin {

void LevelsStars::start() {
    for (int n = 0; n < 3; ++n) {
        if (size_t(n) >= levelsNo.size() || !levelsNo[size_t(n)]) continue;
        // A stored 2 gives child 3, so that holder needs at least four children. A number outside
        // the holder's children is logged and changes nothing.
        const int child = prefs().getInt(keys::indexed(keys::kLevelSelectedStarPrefix, n)) + 1;
        const auto& children = levelsNo[size_t(n)]->transform().children();
        if (child >= 0 && size_t(child) < children.size())
            children[size_t(child)]->gameObject().setActive(true);
        else
            Log::warning("LevelsStars: star holder " + levelsNo[size_t(n)]->path() + " has no child " +
                         std::to_string(child));
    }
    Log::info("stars are " +
              std::to_string(prefs().getInt(keys::indexed(keys::kLevelSelectedStarPrefix, 0))));
}

void LevelsStars::describe(Fields& f) {
    f.field("levelsNo", &LevelsStars::levelsNo);
    f.field("levelSelectionParent", &LevelsStars::levelSelectionParent);
}

} // namespace topbin
