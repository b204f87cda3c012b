#pragma once
// "Save this shot": after each result a button keeps the turn just played as a replay record
// under the player's data folder ($XDG_DATA_HOME/topbin/shots, else ~/.local/share/topbin/shots)
// and says where. A turn replays bit for bit only from the session's start, so the file is the
// session's record up to the end of the turn, with the turn's first frame as the one a replay
// starts to show. Only a session kept for a replay (a window's, --record) offers it; a replay
// shows it as it was, but saves nothing.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "game/common/Area.h"

#include <cstdint>
#include <string>

namespace topbin {

class SaveShot : public Component {
public:
    Ref<SceneObject> _button;     ///< shown from a result until the next kick
    Ref<SceneObject> _messageBox; ///< where the last save went, for a while
    Ref<TextLabel> _message;
    float messageSeconds = 5; ///< real time

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    static void describe(Fields& f);

    /// The button: writes the last turn's record.
    void Save();

    void OnPrepareNewTurn();
    void OnShoot();
    void OnFinishShoot(bool isGoal, Area area);

private:
    void say(const std::string& text);
    bool listening_ = false;
    int64_t preparedAt_ = -1; ///< frame the latest turn was set up in
    int64_t kickedTurn_ = -1; ///< the kicked turn's setup frame
    int64_t turnStart_ = -1;  ///< the judged turn's setup frame; -1: nothing to save
    int64_t nextTurn_ = -1;   ///< the frame the turn after it was set up in; -1: not yet
    float messageLeft_ = 0;
};

} // namespace topbin
