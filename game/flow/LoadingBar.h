#pragma once
// The loading screen's progress: a bar that fills, and its percentage, over the wait before the
// main menu. It runs on game time, so it stops where it is while the connection gate holds.

#include "engine/core/Component.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "game/flow/loading.h"

namespace topbin {

class LoadingBar : public Component {
public:
    Ref<loading> _loading; ///< whose timer the bar counts down
    Ref<UiRect> fill;      ///< stretched from the left edge to the progress
    Ref<TextLabel> label;  ///< "LOADING 40%"

    /// Fraction of the wait that has passed, 0 to 1.
    float progress() const;
    void update() override;
    static void describe(Fields& f);

private:
    float elapsed_ = 0;
    int shownPercent_ = -1;
};

} // namespace topbin
