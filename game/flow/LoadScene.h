#pragma once
// Loads a scene by name; bound to buttons.

#include "engine/core/Component.h"

#include <string>

namespace topbin {

class LoadScene : public Component {
public:
    void LoadSceneName(std::string sceneName);
    static void describe(Fields& f);
};

} // namespace topbin
