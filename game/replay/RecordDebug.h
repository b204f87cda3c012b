#pragma once
// The replay panel's two buttons: replay the last shot from its kick spot, or stop the replay.
// A replay is watched, not played: the kicker runs up again, the ball and the keeper retrace the
// recording with the camera following, and then the next turn is prepared, as after any shot.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace topbin {

class RecordDebug : public Component {
public:
    /// Seconds the kicker's run-up starts before the ball moves: his foot meets it then.
    float kickLead = 0.35f;
    /// Seconds the end of the replay stays on screen before the next turn.
    float holdAfter = 1.0f;

    void start() override;
    void onDestroy() override;

    /// Puts the ball back on the last kick spot, prepares the turn there, and 1 s later replays
    /// the ball and the keeper with the camera following as for a shot. With no kick recorded
    /// yet the turn stays the player's.
    void Replay();
    /// Ends a running replay at once with the next turn; otherwise stops the recorders' playback.
    void StopReplay();
    bool replaying() const { return _replaying; }

    static void describe(Fields& f);

private:
    Routine replayAfterReset(int run);
    Routine replayNothing();
    void OnPreparedNextTurn();
    void endReplay();
    /// A turn the replay prepares itself, as opposed to one that interrupts it.
    void prepareTurn(bool newSpot);

    bool _replaying = false;
    bool _preparing = false;
    int _run = 0; ///< counts replays, so a routine of an abandoned one stops
};

} // namespace topbin
