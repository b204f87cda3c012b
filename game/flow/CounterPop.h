#pragma once
// A scoreboard figure that jumps when it changes: the label on the same object grows and flashes
// for a moment, then settles back (with reduced motion it only flashes). Real time, so it shows in slow
// motion and under the pause too.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace topbin {

class TextLabel;

class CounterPop : public Component {
public:
    float duration = 0.45f;            ///< seconds of real time
    float growth = 0.45f;              ///< extra size at the peak, a fraction of the label's own
    Color flash{1.0f, 0.86f, 0.2f, 1}; ///< the colour at the peak

    /// Starts the jump again from its peak.
    void pop();
    /// 0 when settled, 1 at the peak.
    float strength() const;

    void awake() override;
    void update() override;
    static void describe(Fields& f);

private:
    TextLabel* label_ = nullptr;
    float baseSize_ = 0;
    Color baseColor_{1, 1, 1, 1};
    float left_ = 0;     ///< seconds until it has settled
    bool still_ = false; ///< this jump only flashes (reduced motion)
};

} // namespace topbin
