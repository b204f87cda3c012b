#pragma once
// The panel the connection gate shows while the device is offline: it says why the game waits
// and how to go on, so that a player never faces a frozen screen with no explanation.

#include "engine/core/Component.h"
#include "engine/ui/TextLabel.h"

#include <optional>

namespace topbin {

class ConnectionPanel : public Component {
public:
    Ref<TextLabel> message; ///< the explanation, written for the cause of the wait

    /// The explanation for a device forced offline (--offline) or one without a network.
    static const char* explanation(bool forcedOffline);

    void onEnable() override;
    void update() override;
    static void describe(Fields& f);

private:
    void write();
    std::optional<bool> shownForced_;
};

} // namespace topbin
