#pragma once
// The swipe read-out: after each flick, the points the shot controller read, where the swipe
// passed the launch line, the point that aimed it and the launch in words, or why there was
// none. It draws the controller's own record (Shoot::swipeRecord) and works nothing out again.
// On while "swipereadout" is 1; F2 switches it. The widget's rectangle is where the words go;
// the points are drawn where they were on the screen.

#include "engine/ui/Widget.h"

#include <string>
#include <vector>

namespace topbin {

class SwipeReadout : public Widget {
public:
    float fontSize = 36; ///< reference pixels

    void update() override;
    void paint(UiPainter& painter, const WidgetView& view) const override;
    /// The read-out's lines as drawn now; none while it is off or a flick is being read.
    std::vector<std::string> lines() const;
    /// Switches the read-out and stores the choice.
    void toggle();

    static void describe(Fields& f);

private:
    bool showing() const;
};

} // namespace topbin
