#pragma once
// A component with no fields and no behaviour, which scenes may carry.

#include "engine/core/Component.h"

namespace topbin {

class test : public Component {
public:
    static void describe(Fields&) {}
};

} // namespace topbin
