/*
 * Plays automatic shots in the headless "GamePlay" scene and turns them into statistics.
 * runLabCell owns an engine, opens a LabTurns in it, and adds the result of each turn to a
 * CellStats; balanceCsv and balanceProblems then work on finished cells alone. LabTurns advances
 * the game by running frames until a condition holds or game time runs out, and learns of prepared
 * turns from an event and of results from the ShotWatch component. Random is reseeded before each
 * reset and each kick, so a shot's draws do not depend on how many were made earlier.
 */
#include "game/ai/BalanceLab.h"

#include "engine/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "game/ai/DemoShoot.h"
#include "game/ai/ShootAI.h"
#include "game/ai/ShotWatch.h"
#include "game/common/PrefKeys.h"
#include "game/keeper/GoalDetermine.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/shot/Shoot.h"

#include <cmath>
#include <cstdio>

namespace topbin {
namespace {

constexpr double kFrame = 1.0 / 60.0; ///< the headless clock
constexpr int kStartFrames = 3;       ///< the scene's end-of-first-frame set-up is done after these
/// Frames per second of game time allowed before a wait gives up even if game time stands still
/// (slow motion stretches a second over ten times as many frames; a pause stops it).
constexpr int kFramesPerSecondCap = 60 * 12;

/// A level's save rate, or -1 if the table has no such cell.
double saveRateOf(const std::vector<CellStats>& cells, int level, float difficulty) {
    // Difficulties are compared exactly, so the table must be built from the same float constants.
    // If a cell appears twice the first one counts.
    for (const CellStats& c : cells)
        if (c.level == level && c.difficulty == difficulty) return c.saveRate();
    return -1;
}

const CellStats* cellOf(const std::vector<CellStats>& cells, int level, float difficulty) {
    for (const CellStats& c : cells)
        if (c.level == level && c.difficulty == difficulty) return &c;
    return nullptr;
}

std::string percent(double rate) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f%%", rate * 100);
    return buf;
}

std::string difficultyText(float d) {
    char buf[16];
    // %g prints six significant digits, so 0.4f, slightly off 0.4 as a double, still reads "0.4".
    std::snprintf(buf, sizeof buf, "%g", double(d));
    return buf;
}

} // namespace

void CellStats::add(const LabShot& s) {
    ++shots;
    goals += s.outcome == ShotOutcome::Goal;
    saves += s.outcome == ShotOutcome::Save;
    misses += s.outcome == ShotOutcome::Miss;
    postHits += s.post;
    noResults += s.noResult;
    faults += s.faults;
    // An unknown flight time is -1 and would pull the mean down, so `flights` counts the known
    // ones apart from `shots`.
    if (s.flightTime >= 0) {
        flightSum += s.flightTime;
        ++flights;
    }
}

std::string balanceCsv(const std::vector<CellStats>& cells) {
    std::string out = "level,difficulty,shots,goals,saves,misses,post_hits,mean_flight_s\n";
    for (const CellStats& c : cells) {
        char line[160];
        std::snprintf(line, sizeof line, "%d,%s,%d,%d,%d,%d,%d,%.3f\n", c.level,
                      difficultyText(c.difficulty).c_str(), c.shots, c.goals, c.saves, c.misses, c.postHits,
                      c.meanFlight());
        out += line;
    }
    return out;
}

std::vector<std::string> balanceProblems(const std::vector<CellStats>& cells) {
    std::vector<std::string> problems;
    // "Clearly": the top three levels save at least 15 points more than the bottom three, and the
    // top level more than the bottom one; a level may save a little less than the one below it.
    constexpr double kClearRise = 0.15;
    for (float d : kLabDifficulties) {
        double low = 0, high = 0;
        int have = 0;
        for (int l = 0; l < 3; ++l) {
            // Pairs the ends of the table: level 0 with 12, 1 with 11, 2 with 10. A pair counts
            // only when both cells exist, so the divisions by 3 below are reached only with three
            // full pairs.
            const double a = saveRateOf(cells, l, d), b = saveRateOf(cells, kLabLevels - 1 - l, d);
            if (a < 0 || b < 0) continue;
            low += a, high += b, ++have;
        }
        if (have < 3) {
            problems.push_back("difficulty " + difficultyText(d) + ": the table lacks levels 0-2 or 10-12");
            continue;
        }
        low /= 3, high /= 3;
        const double first = saveRateOf(cells, 0, d), last = saveRateOf(cells, kLabLevels - 1, d);
        // Both conditions must hold. Bottom rates of 20, 25 and 30% average 25, top ones of 35, 38
        // and 41% average 38; the rise of 13 points is under 15 and is reported, even though the
        // top level beats the bottom one.
        if (high - low < kClearRise || last <= first)
            problems.push_back("difficulty " + difficultyText(d) +
                               ": the save rate does not rise clearly (levels 0-2 " + percent(low) +
                               ", 10-12 " + percent(high) + "; level 0 " + percent(first) + ", level 12 " +
                               percent(last) + ")");
    }
    for (int l = 0; l < kLabLevels; ++l) {
        const CellStats* easy = cellOf(cells, l, 0.0f);
        const CellStats* hard = cellOf(cells, l, 1.0f);
        if (!easy || !hard) continue;
        // A tie counts as a problem too, so two cells without shots, both at rate 0, are reported.
        // Levels lacking either cell are passed over.
        if (hard->goalRate() <= easy->goalRate())
            problems.push_back("level " + std::to_string(l) + ": difficulty 1 scores " +
                               percent(hard->goalRate()) + ", difficulty 0 " + percent(easy->goalRate()));
    }
    return problems;
}

uint32_t shotSeed(uint32_t seed, int shot, int part) {
    // splitmix64 of the three, so that neighbouring shots get unrelated streams.
    uint64_t z = (uint64_t(seed) << 32) ^ (uint64_t(uint32_t(shot)) << 1) ^ uint64_t(part & 1);
    // Before mixing, the seed fills the upper 32 bits, the shot sits above bit 0 and the part is
    // bit 0, so for shots from 0 up different triples start from different values: seed 7, shot 3,
    // part 1 has 7 in the upper half and 6 + 1 = 7 in the lower.
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return uint32_t(z ^ (z >> 31));
}

Result<std::unique_ptr<LabTurns>> LabTurns::open(Engine& engine) {
    // Written before the load, so that code reading the mode while the scene starts finds it.
    engine.prefs().setString(keys::kMode, "practice");
    if (Status loaded = engine.scenes().loadNow("GamePlay"); !loaded) return loaded;
    std::unique_ptr<LabTurns> lab(new LabTurns(engine));
    lab->watch_ = &engine.createObject("BalanceLab").addComponent<ShotWatch>();
    for (int i = 0; i < kStartFrames; ++i)
        engine.frame(kFrame);
    // Checked after the start frames, since the methods below use these shared objects without
    // testing them again.
    if (!alive(ShootAI::shareAI) || !alive(DemoShoot::share) || !alive(GoalKeeperLevel::share) ||
        !alive(GoalKeeperHorizontalFly::share))
        return Status::failure(
            "the GamePlay scene lacks the automatic shooter, the turn driver or the keeper");
    ShootAI::shareAI->willBeShootByUser = false;
    GoalKeeperHorizontalFly::share->IsAIControl(true);
    // The raw pointer stays good when the unique_ptr moves to the caller, as the object itself
    // does not move. The destructor removes the handler under the same key; without that the event
    // would call into freed memory. Turns prepared during the start frames are not noticed, so a
    // first turn with autoReset does its own reset.
    Shoot::EventDidPrepareNewTurn.add(lab.get(), [raw = lab.get()] { raw->turnPrepared_ = true; });
    return lab;
}

LabTurns::~LabTurns() { Shoot::EventDidPrepareNewTurn.removeAll(this); }

// A missing judge or point leaves that limit at 0.
GoalMouth LabTurns::goalMouth() const {
    GoalMouth m;
    if (const GoalDetermine* judge = GoalDetermine::share.get()) {
        if (judge->_pointLeft) m.left = judge->_pointLeft->position().x;
        if (judge->_pointRight) m.right = judge->_pointRight->position().x;
        if (judge->_pointUp) m.top = judge->_pointUp->position().y;
    }
    return m;
}

void LabTurns::setKeeperLevel(int level) { GoalKeeperLevel::share->setLevel(level); }

void LabTurns::setWallKick(bool on) { DemoShoot::share->IsWallKick(on); }

// The limit is in game time, with a cap on frames in case that time stops: 1.5 s is 90 frames at
// normal speed, and the cap is 2 * 720 + 1 = 1441. `done` is tested before the clock, so a result
// on the last frame still counts, and the small tolerance stops rounding in the summed frame times
// from costing one more frame.
bool LabTurns::runUntil(const std::function<bool()>& done, float seconds) {
    const double end = engine_.time().timeAsDouble() + seconds;
    const int cap = int(std::ceil(seconds)) * kFramesPerSecondCap + 1;
    for (int i = 0; i < cap; ++i) {
        if (done()) return true;
        if (engine_.time().timeAsDouble() >= end - 1e-9) return false;
        engine_.frame(kFrame);
    }
    return done();
}

LabShot LabTurns::turn(uint32_t seed, int shot, float difficulty, float curveLevel, bool autoReset) {
    LabShot r;
    if (autoReset) {
        // The automatic reset has prepared this turn after the last result, unless that shot
        // had no result or no reset came (both counted with it): then the turn starts here.
        if (!turnPrepared_) {
            Random::seed(shotSeed(seed, shot, 0));
            DemoShoot::share->Reset(true);
        }
    } else {
        Random::seed(shotSeed(seed, shot, 0));
        DemoShoot::share->Reset(true);
    }
    // Cleared before the kick, so that the wait after the result sees only a turn prepared since.
    turnPrepared_ = false;
    // The condition is never true, so this is a plain wait of shootAfter seconds.
    runUntil([] { return false; }, limits.shootAfter);

    // The frames just run may have drawn numbers, so the path gets its own seed right before the
    // kick.
    Random::seed(shotSeed(seed, shot, 1));
    r.keeperLevel = GoalKeeperLevel::share->_level;
    ShootAI::shareAI->shoot(Direction::Both, curveLevel < 0 ? difficulty : curveLevel, difficulty);
    r.noResult = !runUntil([this] { return watch_->finished; }, limits.resultTimeout);
    if (autoReset && !r.noResult) {
        // The next turn's draws, for the automatic reset that comes 1.5 s later.
        Random::seed(shotSeed(seed, shot + 1, 0));
        r.noNewTurn = !runUntil([this] { return turnPrepared_; }, limits.newTurnTimeout);
    }

    const ShotWatch& w = *watch_;
    // Goal is tested first, so a ball the keeper touched on its way in is a goal and not a save. A
    // shot without a result also gets an outcome here, so noResult must be read beside it.
    r.outcome = w.isGoal ? ShotOutcome::Goal : w.touchedKeeper ? ShotOutcome::Save : ShotOutcome::Miss;
    r.post = w.touchedPost;
    r.wall = w.touchedWall;
    r.onTarget = w.crossed || w.headed;
    r.crossing = w.crossing;
    r.flightTime = w.flightTime;
    const std::vector<ShotWatch::Fault> faults = w.faults();
    r.faults = int(faults.size());
    if (!faults.empty()) r.firstFault = faults.front().what;
    return r;
}

Result<CellStats> runLabCell(int level, float difficulty, int shots, uint32_t seed, float curveLevel,
                             const std::function<void(int shot, const LabShot&)>& each, GoalMouth* mouth) {
    Engine engine;
    auto lab = LabTurns::open(engine);
    if (!lab) return Status::failure("the lab's scene did not load: " + lab.error());
    (*lab)->setKeeperLevel(level);
    if (mouth) *mouth = (*lab)->goalMouth();
    CellStats cell;
    cell.level = level;
    cell.difficulty = difficulty;
    for (int i = 0; i < shots; ++i) {
        const LabShot s = (*lab)->turn(seed, i, difficulty, curveLevel, false);
        // The level is read at the kick on every shot, and one mismatch rejects the whole cell,
        // because its rates would mix two keepers.
        if (s.keeperLevel != level)
            return Status::failure("the keeper played level " + std::to_string(s.keeperLevel) +
                                   " in a cell of level " + std::to_string(level) +
                                   ": something else sets it");
        cell.add(s);
        if (each) each(i, s);
    }
    // This resets the unique_ptr inside the Result and so destroys the LabTurns, taking its
    // handler off the event before the engine quits. On the early returns the same order holds, as
    // `lab` is declared after `engine` and is destroyed first.
    lab->reset();
    engine.applicationQuit();
    return cell;
}

} // namespace topbin
