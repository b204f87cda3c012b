#pragma once
// The balance lab: the automatic shooter against the automatic keeper in the real "GamePlay"
// scene, headless, shot after shot, each watched from the kick to the result. The lab's table
// (keeper level x shooter difficulty) and the long soak are built from these shots.

#include "engine/core/Math.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace topbin {

class Engine;
class ShotWatch;

enum class ShotOutcome : uint8_t { Goal, Save, Miss };

/// One automatic shot as the lab saw it.
struct LabShot {
    ShotOutcome outcome = ShotOutcome::Miss;
    bool post = false;      ///< touched a post or the crossbar before the result
    bool wall = false;      ///< touched the wall before the result
    bool onTarget = false;  ///< `crossing` is known (the line was reached or a body stopped it)
    Vec2 crossing{0};       ///< where it crossed the goal line, or where it was heading when stopped
    float flightTime = -1;  ///< seconds from the spot to the line or the first body; -1 unknown
    bool noResult = false;  ///< the judge gave no result within the timeout
    bool noNewTurn = false; ///< (automatic reset) no turn was prepared in time after the result
    int faults = 0;         ///< bodies the ball went through without a contact, and goal-box entries
    std::string firstFault; ///< what the first of them was
    int keeperLevel = -1;   ///< the level in force at the kick
};

/// The goal mouth's inner limits, metres: posts at x = left and right, the crossbar at y = top.
struct GoalMouth {
    float left = 0, right = 0, top = 0;
};

/// A cell of the table: every shot at one keeper level and one shooter difficulty.
struct CellStats {
    int level = 0;
    float difficulty = 0;
    int shots = 0, goals = 0, saves = 0, misses = 0, postHits = 0;
    int noResults = 0, faults = 0;
    double flightSum = 0;
    int flights = 0;

    void add(const LabShot& s);
    double meanFlight() const { return flights ? flightSum / flights : 0; }
    double saveRate() const { return shots ? double(saves) / shots : 0; }
    double goalRate() const { return shots ? double(goals) / shots : 0; }
};

/// The keeper levels and shooter difficulties the lab crosses.
constexpr int kLabLevels = 13; ///< 0 to 12, the automatic keeper's
constexpr float kLabDifficulties[] = {0.0f, 0.4f, 0.8f, 1.0f};
constexpr int kLabDifficultyCount = 4;
/// A middle curve level, for runs that hold the bend fixed while the difficulty changes.
constexpr float kLabCurveLevel = 0.5f;
/// The lab's own curve level: the cell's difficulty, as a duel's shooter level sets both.
constexpr float kLabCurveAsDifficulty = -1.0f;

/// The `balance.csv` text: a header, then one line per cell in the order given.
std::string balanceCsv(const std::vector<CellStats>& cells);

/// What makes the lab's numbers trustworthy, in a line each; empty when both facts hold: the save
/// rate rises clearly from level 0 to 12 at every difficulty, and difficulty 1 scores more than
/// difficulty 0 against every keeper. `cells` holds the whole table.
std::vector<std::string> balanceProblems(const std::vector<CellStats>& cells);

/// The seed of shot `shot`'s draws, `part` 0 for the turn's ball spot and 1 for the path: the
/// same in every cell, so cells differ only by level and difficulty.
uint32_t shotSeed(uint32_t seed, int shot, int part);

/// One cell of the lab: `shots` shots at keeper level `level` and shooter difficulty
/// `difficulty`, in a fresh engine of its own (no other engine may live meanwhile), so that a
/// cell's shots do not depend on what ran before it. `each` hears every shot as it ends; the goal
/// mouth goes to `mouth` when given. A scene that does not load, or a keeper level that something
/// else changes during the cell, is a refusal.
Result<CellStats> runLabCell(int level, float difficulty, int shots, uint32_t seed, float curveLevel,
                             const std::function<void(int shot, const LabShot&)>& each = {},
                             GoalMouth* mouth = nullptr);

/// Drives turns in a loaded "GamePlay" scene: prepares the turn (or waits for the automatic
/// reset to do so), waits as the showcase does, lets the automatic shooter kick, waits for the
/// result and reads the watch.
class LabTurns {
public:
    struct Limits {
        float shootAfter = 1.5f;  ///< seconds from a prepared turn to the kick
        float resultTimeout = 12; ///< seconds from the kick to the result
        float newTurnTimeout = 6; ///< seconds from the result to the automatic reset's turn
    };

    /// Loads the scene into `engine` (headless, practice mode), runs its first frames and makes
    /// the keeper automatic and the shooter kick by itself; a refusal says why.
    static Result<std::unique_ptr<LabTurns>> open(Engine& engine);
    ~LabTurns();
    LabTurns(const LabTurns&) = delete;
    LabTurns& operator=(const LabTurns&) = delete;

    /// The scene's goal mouth, from the goal judge's points.
    GoalMouth goalMouth() const;
    /// Applies a keeper level (0 to 12).
    void setKeeperLevel(int level);
    /// Whether turns have a wall (when the scene has one).
    void setWallKick(bool on);

    /// One shot: prepares the turn itself (`autoReset` false), or lets the automatic reset prepare
    /// it and watches the ball until it has (`autoReset` true); kicks with `difficulty` after
    /// `shootAfter`, bending by `curveLevel` (kLabCurveAsDifficulty: by `difficulty`). The draws
    /// of the spot and the path come from shotSeed(seed, shot, ...).
    LabShot turn(uint32_t seed, int shot, float difficulty, float curveLevel, bool autoReset);

    Limits limits;
    Engine& engine() { return engine_; }

private:
    explicit LabTurns(Engine& engine) : engine_(engine) {}
    /// Runs frames until `done` or `seconds` of game time have passed; false on the timeout.
    bool runUntil(const std::function<bool()>& done, float seconds);

    Engine& engine_;
    ShotWatch* watch_ = nullptr;
    bool turnPrepared_ = false;
};

} // namespace topbin
