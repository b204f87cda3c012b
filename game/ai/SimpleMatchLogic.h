#pragma once
// The duel: the player shoots at the automatic keeper, then the automatic shooter shoots from the
// same spot while the player keeps goal; after maxTurn turns a panel says who won. A slider picks
// the shooter's level, a button starts again. With two players on one device, each shoots in
// turn while the other keeps goal.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "game/common/Area.h"

#include <memory>
#include <vector>

namespace topbin {

class DuelPlayers;

class SimpleMatchLogic : public Component {
public:
    Ref<TextLabel> textCountGoalMe, textCountGoalAI;
    Ref<TextLabel> textLevelShootAI;
    Ref<TextLabel> textCountTurn;
    Ref<TextLabel> textResult;
    Ref<SceneObject> panelResult;
    int maxTurn = 5;          ///< a turn is one shot each
    Ref<DuelPlayers> players; ///< pass and play; without it, always against the computer

private:
    int _count = 0; ///< shots finished; even: the player shoots next
    float _curveLevel = 0, _difficultyShootLevel = 0;
    std::vector<float> _curveLevels{0, 0.4f, 0.8f, 1}, _difficultyShootLevels{0, 0.4f, 0.8f, 1};
    int _countGoalMe = 0, _countGoalAI = 0;

public:
    int CountGoalMe() const { return _countGoalMe; }
    void CountGoalMe(int value);
    int CountGoalAi() const { return _countGoalAI; }
    void CountGoalAi(int value);
    int count() const { return _count; }
    float curveLevel() const { return _curveLevel; }
    float difficultyShootLevel() const { return _difficultyShootLevel; }
    bool twoPlayers() const;

    void start() override;
    void onDestroy() override;

    void OnChange_ShootAILevel(float val);
    void OnClick_RestartGame();
    void NextTurn();
    void Reset();
    void DoShootAI();
    void EventShootFinish(bool isGoal, Area area);
    void Finalize();

    static void describe(Fields& f);
};

} // namespace topbin
