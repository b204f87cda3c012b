/*
 * Switches one duel scene between play against the computer and two players sharing a device. The
 * choice handlers call apply() to relabel the board and then, where needed, restart the duel;
 * OnTurn() sets names, colours and the hand-over card for a shot. update() watches the duel's
 * result panel and adjusts what may be visible, so no call is needed here when a duel ends.
 * _twoPlayers, _chosen and _lastShooter carry the state between these calls.
 */
#include "game/ai/DuelPlayers.h"

#include "game/ai/SimpleMatchLogic.h"

namespace topbin {

void DuelPlayers::awake() {
    // The laid-out captions and font size belong to the computer duel; they are kept because
    // apply(true) overwrites them and apply(false) puts them back.
    if (_captionFirst) _captionFirstComputer = _captionFirst->text;
    if (_captionSecond) _captionSecondComputer = _captionSecond->text;
    if (_textResult) _resultFontSizeComputer = _textResult->fontSize;
    if (_choice) _choice->setActive(true);
    if (_handOver) _handOver->setActive(false);
    if (_sides) _sides->setActive(false);
    if (_changePlayers) _changePlayers->setActive(false);
}

void DuelPlayers::update() {
    const bool over = _duel && _duel->panelResult && _duel->panelResult->activeSelf();
    const bool choosing = _choice && _choice->activeSelf();
    // Reopening the start card over a finished duel hides this button until a choice is made.
    // setActive() is called only on a change.
    if (_changePlayers && _changePlayers->activeSelf() != (over && !choosing))
        _changePlayers->setActive(over && !choosing);
    if (_sides && _sides->activeSelf() != (_twoPlayers && !over)) _sides->setActive(_twoPlayers && !over);
    if (over && _handOver && _handOver->activeSelf()) _handOver->setActive(false);
    if (over && _captionFirst) _captionFirst->color = theme::kText; // nobody shoots any more
    if (over && _captionSecond) _captionSecond->color = theme::kText;
}

void DuelPlayers::apply(bool twoPlayers) {
    _twoPlayers = twoPlayers;
    if (_captionFirst) _captionFirst->text = twoPlayers ? nameFirst : _captionFirstComputer;
    if (_captionSecond) _captionSecond->text = twoPlayers ? nameSecond : _captionSecondComputer;
    if (_textResult) _textResult->fontSize = twoPlayers ? resultFontSize : _resultFontSizeComputer;
    if (_sides) _sides->setActive(twoPlayers);
    for (const Ref<SceneObject>& o : _computerOnly)
        if (o) o->setActive(!twoPlayers);
    // An earlier two-player turn may have left the card up or a caption coloured.
    if (!twoPlayers) {
        if (_handOver) _handOver->setActive(false);
        if (_captionFirst) _captionFirst->color = theme::kText;
        if (_captionSecond) _captionSecond->color = theme::kText;
    }
}

void DuelPlayers::OnClick_AgainstComputer() {
    if (_choice) _choice->setActive(false);
    // The duel against the computer is already laid out for its first shot when the scene starts;
    // choosing it then changes nothing, so it plays exactly as it always has.
    const bool again = _chosen;
    _chosen = true;
    apply(false);
    if (again && _duel) _duel->OnClick_RestartGame();
}

void DuelPlayers::OnClick_TwoPlayers() {
    if (_choice) _choice->setActive(false);
    _chosen = true;
    apply(true);
    // Must precede the restart: when OnTurn(0) then runs, side 0 equals _lastShooter and the
    // hand-over card stays hidden.
    _lastShooter = 0; // whoever chose holds the device: the first player
    if (_duel) _duel->OnClick_RestartGame();
}

void DuelPlayers::OnClick_Ready() {
    if (_handOver) _handOver->setActive(false);
}

void DuelPlayers::OnClick_ChangePlayers() {
    // Only reopens the card; the mode stays as it is until one of the two choices is clicked.
    if (_choice) _choice->setActive(true);
    if (_changePlayers) _changePlayers->setActive(false);
}

// count must be zero or more: in C++ -1 % 2 is -1, which matches neither side.
void DuelPlayers::OnTurn(int count) {
    const std::string& shoots = shooter(count);
    const std::string& keeps = keeper(count);
    if (_textShooter) _textShooter->text = shoots + " SHOOTS";
    if (_textKeeper) _textKeeper->text = keeps + " IN GOAL";
    if (_captionFirst) _captionFirst->color = count % 2 == 0 ? shooterColor : theme::kText;
    if (_captionSecond) _captionSecond->color = count % 2 == 1 ? shooterColor : theme::kText;
    if (_textHandOverShooter) _textHandOverShooter->text = shoots + " SHOOTS";
    if (_textHandOverKeeper) _textHandOverKeeper->text = keeps + " KEEPS GOAL";
    const int side = count % 2;
    // With _lastShooter at 0, shot 1 gives side 1 and the card appears; the same side twice
    // running means the device need not change hands.
    if (_handOver) _handOver->setActive(side != _lastShooter);
    _lastShooter = side;
}

std::string DuelPlayers::result(int first, int second) const {
    if (first == second) return "DRAW";
    // With the default names, 3 : 2 gives "PLAYER 1 WINS".
    return (first > second ? nameFirst : nameSecond) + " WINS";
}

void DuelPlayers::describe(Fields& f) {
    f.field("_duel", &DuelPlayers::_duel);
    f.field("_choice", &DuelPlayers::_choice);
    f.field("_handOver", &DuelPlayers::_handOver);
    f.field("_textHandOverShooter", &DuelPlayers::_textHandOverShooter);
    f.field("_textHandOverKeeper", &DuelPlayers::_textHandOverKeeper);
    f.field("_sides", &DuelPlayers::_sides);
    f.field("_textShooter", &DuelPlayers::_textShooter);
    f.field("_textKeeper", &DuelPlayers::_textKeeper);
    f.field("_captionFirst", &DuelPlayers::_captionFirst);
    f.field("_captionSecond", &DuelPlayers::_captionSecond);
    f.field("_textResult", &DuelPlayers::_textResult);
    f.field("_changePlayers", &DuelPlayers::_changePlayers);
    f.field("_computerOnly", &DuelPlayers::_computerOnly);
    f.field("nameFirst", &DuelPlayers::nameFirst);
    f.field("nameSecond", &DuelPlayers::nameSecond);
    f.field("resultFontSize", &DuelPlayers::resultFontSize);
    f.field("shooterColor", &DuelPlayers::shooterColor);
    f.method("OnClick_AgainstComputer", &DuelPlayers::OnClick_AgainstComputer);
    f.method("OnClick_TwoPlayers", &DuelPlayers::OnClick_TwoPlayers);
    f.method("OnClick_Ready", &DuelPlayers::OnClick_Ready);
    f.method("OnClick_ChangePlayers", &DuelPlayers::OnClick_ChangePlayers);
}

} // namespace topbin
