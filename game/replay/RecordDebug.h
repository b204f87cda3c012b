#pragma once
// The replay panel's two buttons: replay the last shot from its kick spot, or stop the replay.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace topbin {

class RecordDebug : public Component {
public:
    /// Puts the ball back on the last kick spot, prepares the turn there, and 1 s later replays
    /// the ball and the keeper with the camera following as for a shot.
    void Replay();
    void StopReplay();

    static void describe(Fields& f);

private:
    Routine replayAfterReset();
};

} // namespace topbin
