#pragma once
// Pass and play: the duel's start card (against the computer, or two players on one device), the
// players' names on the board, who shoots and who keeps goal, the hand-over card between shots and
// the winner's name on the result.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"

#include <string>
#include <vector>

namespace topbin {

class SimpleMatchLogic;

class DuelPlayers : public Component {
public:
    Ref<SimpleMatchLogic> _duel;
    Ref<SceneObject> _choice;   ///< the start card
    Ref<SceneObject> _handOver; ///< "pass the device"
    Ref<TextLabel> _textHandOverShooter, _textHandOverKeeper;
    Ref<SceneObject> _sides; ///< the strip under the board
    Ref<TextLabel> _textShooter, _textKeeper;
    Ref<TextLabel> _captionFirst, _captionSecond; ///< the board's captions over the two scores
    Ref<TextLabel> _textResult;
    Ref<SceneObject> _changePlayers;             ///< shown beside the result
    std::vector<Ref<SceneObject>> _computerOnly; ///< the shooter's level controls
    std::string nameFirst = "PLAYER 1", nameSecond = "PLAYER 2";
    float resultFontSize = 100; ///< a winner's name is longer than the computer duel's words
    Color shooterColor{1.00f, 0.62f, 0.11f, 1};

    bool twoPlayers() const { return _twoPlayers; }
    /// The name of whoever shoots the duel's shot `count` (the first player on even counts).
    const std::string& shooter(int count) const { return count % 2 == 0 ? nameFirst : nameSecond; }
    const std::string& keeper(int count) const { return count % 2 == 0 ? nameSecond : nameFirst; }

    void awake() override;
    void update() override;

    void OnClick_AgainstComputer();
    void OnClick_TwoPlayers();
    void OnClick_Ready();
    void OnClick_ChangePlayers();
    /// The duel has prepared shot `count` of a two-player duel.
    void OnTurn(int count);
    /// The result panel's words for a two-player duel that ended first : second.
    std::string result(int first, int second) const;

    static void describe(Fields& f);

private:
    void apply(bool twoPlayers);
    bool _twoPlayers = false;
    bool _chosen = false;  ///< a choice was made since the scene started
    int _lastShooter = -1; ///< 0: the first player took the last shot prepared, 1: the second
    std::string _captionFirstComputer, _captionSecondComputer;
    float _resultFontSizeComputer = 0;
};

} // namespace topbin
