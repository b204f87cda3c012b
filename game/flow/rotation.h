#pragma once
// A spinner: turns its object about its own position around the world's forward axis.

#include "engine/core/Component.h"

namespace topbin {

class rotation : public Component {
public:
    float speed = 0; ///< degrees per second of game time

    void update() override;
    static void describe(Fields& f);
};

} // namespace topbin
