/*
 * Plays automatic shots in bulk and reports on them, either as a lab spread over forked processes
 * or as a soak in one engine. The lab's workers draw cell numbers from one shared counter and send
 * each shot up their own pipe; the parent polls the pipes, sorts the shots by cell, reaps the
 * workers, and writes its table and chart only when every shot has come back. The soak plays all
 * its turns in the calling process, samples memory and object counts along the way and compares an
 * early stretch with the last one. The report folder is made before either starts.
 */
#include "app/Autoplay.h"
#include "engine/core/Sanitizers.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/FileWrite.h"
#include "game/GameComponents.h"
#include "game/ai/BalanceChart.h"
#include "game/ai/BalanceLab.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace topbin {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFailed = 1; ///< the run could not do its work, or its checks failed

// Returns the code it is given, so that a caller can report and leave in one statement: `return
// fail(...)`.
int fail(const std::string& message, int code = kFailed) {
    std::fprintf(stderr, "topbin: %s\n", oneLine(message).c_str());
    return code;
}

// `%g` rounds to six significant digits, which hides the float's binary error: 0.4f widened to
// double is 0.4000000059..., and prints as "0.4".
std::string difficultyText(float d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%g", double(d));
    return buf;
}

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

/// The one-line progress indicator, on a terminal only; rewritten at most ten times a second.
class Progress {
public:
    Progress(std::string what, long total)
        : what_(std::move(what)), total_(total), on_(isatty(STDERR_FILENO) == 1), begin_(Clock::now()) {}
    ~Progress() { done(); }
    // Drops a count equal to the last one and, before the total is reached, a count that comes
    // within 100 ms of the last print. The final count skips the time limit, so the line can reach
    // 100%.
    void update(long count, const std::string& extra = {}) {
        if (!on_) return;
        const auto now = Clock::now();
        if (count == lastCount_ || (count < total_ && now - last_ < std::chrono::milliseconds(100))) return;
        last_ = now;
        lastCount_ = count;
        // The carriage return and the erase sequence clear the old line first, so a shorter text
        // leaves no tail of a longer one.
        std::fprintf(stderr, "\r\033[K%s: %ld/%ld shots (%.0f%%), %.1f s%s", what_.c_str(), count, total_,
                     total_ ? 100.0 * double(count) / double(total_) : 100.0, secondsSince(begin_),
                     extra.c_str());
        std::fflush(stderr);
        shown_ = true;
    }
    // Erases the line once and forgets it, so the destructor prints nothing after an explicit
    // call. The destructor covers the early returns. Call this before other output, or that output
    // starts behind the progress text.
    void done() {
        if (shown_) std::fprintf(stderr, "\r\033[K");
        shown_ = false;
    }

private:
    std::string what_;
    long total_;
    bool on_, shown_ = false;
    long lastCount_ = -1;
    Clock::time_point begin_, last_{};
};

// ---- the lab: worker processes, one cell at a time each, shots sent up a pipe ----

struct Cell {
    int level;
    float difficulty;
};

// The position in this list is the cell's number everywhere else: in the shared counter, in
// `Wire::cell`, and in the parent's `stats` and `shotsOf`. Difficulty changes fastest, so with
// four difficulties level 2 starts at index 8.
std::vector<Cell> labCells() {
    std::vector<Cell> cells;
    for (int level = 0; level < kLabLevels; ++level)
        for (float d : kLabDifficulties)
            cells.push_back({level, d});
    return cells;
}

/// One message from a worker: a shot, or why the worker could not go on. Smaller than a pipe's
/// atomic write, so messages of several workers never mix.
struct Wire {
    int32_t kind = 0; ///< 0 a shot, 1 a failure, 2 the goal mouth (x left, y right, flight top)
    int32_t cell = 0, shot = 0, keeperLevel = 0;
    uint8_t outcome = 0, post = 0, wall = 0, onTarget = 0, noResult = 0;
    int32_t faults = 0;
    float x = 0, y = 0, flight = -1;
    // The first fault of a shot (kind 0) or the error message of a failure (kind 1), cut to fit
    // and ended by a zero byte.
    char text[200] = {};
};
static_assert(sizeof(Wire) < PIPE_BUF);

// Leaves room to spare in the array by asking `oneLine` for at most 192 characters; `snprintf`
// would cut anything longer and writes the ending zero in either case.
void copyText(char (&to)[200], const std::string& from) {
    std::snprintf(to, sizeof to, "%s", oneLine(from, sizeof to - 8).c_str());
}

// A write may take only part of the data or be interrupted by a signal, so this loops until all
// bytes are gone. False means the pipe failed, possibly with part of the message already sent.
bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n, size -= size_t(n);
    }
    return true;
}

/// A worker: takes the next cell until none is left, a fresh engine for each, so that a cell's
/// shots do not depend on which worker ran it or what it ran before.
[[noreturn]] void workerMain(int fd, std::atomic<int>* next, const std::vector<Cell>& cells, int shots,
                             uint32_t seed, float curve) {
    Log::setEcho(false);
    registerGameComponents();
    // `fetch_add` returns the value from before the addition, so no two workers get the same cell.
    // A worker stops at the first number past the end, which leaves the counter above the cell
    // count; nothing reads it after that.
    for (int c; (c = next->fetch_add(1)) < int(cells.size());) {
        bool sent = true;
        GoalMouth mouth;
        Result<CellStats> run = runLabCell(
            cells[size_t(c)].level, cells[size_t(c)].difficulty, shots, seed, curve,
            [&](int i, const LabShot& s) {
                Wire w;
                w.cell = c, w.shot = i, w.keeperLevel = s.keeperLevel;
                w.outcome = uint8_t(s.outcome), w.post = s.post, w.wall = s.wall, w.onTarget = s.onTarget;
                w.noResult = s.noResult, w.faults = s.faults;
                w.x = s.crossing.x, w.y = s.crossing.y, w.flight = s.flightTime;
                copyText(w.text, s.firstFault);
                // After one failed write the `&&` skips the later ones, so no message follows a
                // broken one. The cell still plays to its end, and `sent` is looked at afterwards.
                sent = sent && writeAll(fd, &w, sizeof w);
            },
            &mouth);
        if (!run) {
            Wire w;
            w.kind = 1;
            copyText(w.text, run.error());
            // The result of this write is not needed: the exit code below tells the parent of the
            // failure even if the text is lost.
            writeAll(fd, &w, sizeof w);
            _exit(kFailed);
        }
        // Sent once per finished cell. It travels in the fields a shot uses for its crossing point
        // and flight time, and the parent keeps the latest one.
        Wire m;
        m.kind = 2;
        m.x = mouth.left, m.y = mouth.right, m.flight = mouth.top;
        if (!sent || !writeAll(fd, &m, sizeof m)) _exit(kFailed);
    }
    // `_exit` skips the exit handlers and stdio buffers the child inherited from the parent.
    // Returning instead would carry the child on into the parent's fork loop.
    _exit(0);
}

// Undoes the packing in `workerMain`. A new shot field has to be added to `Wire`, to the packing
// and here, or the parent sees its default value.
LabShot fromWire(const Wire& w) {
    LabShot s;
    s.outcome = ShotOutcome(w.outcome);
    s.post = w.post, s.wall = w.wall, s.onTarget = w.onTarget, s.noResult = w.noResult;
    s.faults = w.faults;
    s.crossing = Vec2(w.x, w.y);
    s.flightTime = w.flight;
    s.keeperLevel = w.keeperLevel;
    s.firstFault = w.text;
    return s;
}

/// The curve level as the run's summary names it.
std::string curveText(float curve) {
    // A negative curve stands for "follow each cell's difficulty", so there is no single number to
    // print.
    if (curve < 0) return "= difficulty";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%g", double(curve));
    return buf;
}

int defaultJobs() {
    // `sysconf` gives -1 when the count is not known; one process is used then.
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? int(n) : 1;
}

int runLab(const Options& o) {
    const std::vector<Cell> cells = labCells();
    const int shots = o.autoplay;
    const uint32_t seed = o.seed.value_or(1);
    const float curve = o.curve >= 0 ? float(o.curve) : kLabCurveAsDifficulty;
    // A worker beyond the number of cells would find nothing to take, so with 52 cells a request
    // for 200 jobs starts 52.
    const int jobs = std::clamp(o.jobs > 0 ? o.jobs : defaultJobs(), 1, int(cells.size()));
    const auto begin = Clock::now();

    // The next cell to take, shared by the workers.
    void* shared =
        mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return fail(std::string("cannot share memory with the workers: ") + std::strerror(errno));
    // Built before the first fork, in a shared mapping. In ordinary memory each child would get
    // its own copy of the counter and play every cell itself.
    auto* next = new (shared) std::atomic<int>(0);

    // A fork copies unflushed stdio buffers too, so pending text would then sit in every child as
    // well.
    std::fflush(stdout);
    std::fflush(stderr);
    std::vector<pid_t> pids;
    std::vector<pollfd> pipes;
    for (int j = 0; j < jobs; ++j) {
        int fds[2];
        if (pipe(fds) != 0) return fail(std::string("cannot start a worker: ") + std::strerror(errno));
        const pid_t pid = fork();
        if (pid < 0) return fail(std::string("cannot start a worker: ") + std::strerror(errno));
        if (pid == 0) {
            close(fds[0]);
            // The child inherits the read ends of the workers started before it and has no use for
            // them.
            for (const pollfd& p : pipes)
                close(p.fd);
            workerMain(fds[1], next, cells, shots, seed, curve);
        }
        // The parent must drop its write end, and do so before the next fork. A pipe reports its
        // end only when no process holds the write end, so a copy left here or in a later worker
        // would keep the read loop from finishing.
        close(fds[1]);
        pids.push_back(pid);
        pipes.push_back({fds[0], POLLIN, 0});
    }

    std::vector<CellStats> stats(cells.size());
    std::vector<std::vector<LabShot>> shotsOf(cells.size());
    for (size_t c = 0; c < cells.size(); ++c) {
        stats[c].level = cells[c].level;
        stats[c].difficulty = cells[c].difficulty;
        shotsOf[c].reserve(size_t(shots));
    }
    const long total = long(cells.size()) * shots;
    long received = 0;
    std::string failure;
    std::vector<std::string> faultLines;
    GoalMouth mouth;
    Progress progress("balance lab", total);
    // Bytes of a message not yet complete, one buffer per pipe, since a read can stop in the
    // middle of one. With 240-byte messages, a read of 600 bytes yields two and leaves 120 here
    // for the next round.
    std::vector<std::string> partial(pipes.size());
    for (size_t open = pipes.size(); open > 0;) {
        if (poll(pipes.data(), pipes.size(), -1) < 0) {
            if (errno == EINTR) continue;
            failure = std::string("cannot read the workers: ") + std::strerror(errno);
            break;
        }
        for (size_t j = 0; j < pipes.size(); ++j) {
            // `poll` ignores negative descriptors, so a finished pipe keeps its slot and `j` still
            // matches `partial`. POLLHUP has to count as readable: it may be all that an exited
            // worker's pipe reports, and the read that follows finds the end.
            if (pipes[j].fd < 0 || !(pipes[j].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[sizeof(Wire) * 16];
            const ssize_t n = read(pipes[j].fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            // Zero is the end of the pipe. A read error is treated the same way, and the shots it
            // costs show up in the total checked later.
            if (n <= 0) {
                close(pipes[j].fd);
                pipes[j].fd = -1;
                --open;
                continue;
            }
            partial[j].append(buf, size_t(n));
            while (partial[j].size() >= sizeof(Wire)) {
                Wire w;
                // Copied out because the string's bytes need not be aligned for a `Wire`.
                std::memcpy(&w, partial[j].data(), sizeof w);
                partial[j].erase(0, sizeof w);
                if (w.kind == 1) {
                    // Reading goes on after a failure, so the other workers do not block on full
                    // pipes. If several fail, the last message read is reported.
                    failure = w.text;
                    continue;
                }
                if (w.kind == 2) {
                    mouth = {w.x, w.y, w.flight};
                    continue;
                }
                if (w.cell < 0 || size_t(w.cell) >= cells.size()) continue;
                const LabShot s = fromWire(w);
                // Only the first ten faults are kept as text.
                if (s.faults && faultLines.size() < 10)
                    faultLines.push_back("level " + std::to_string(cells[size_t(w.cell)].level) +
                                         ", difficulty " + difficultyText(cells[size_t(w.cell)].difficulty) +
                                         ", shot " + std::to_string(w.shot) + ": through " + s.firstFault);
                stats[size_t(w.cell)].add(s);
                // One worker plays a whole cell and a pipe keeps its order, so a cell's shots
                // stand here in the order played, whatever the other workers do.
                shotsOf[size_t(w.cell)].push_back(s);
                ++received;
            }
        }
        progress.update(received);
    }
    progress.done();
    bool crashed = false;
    for (pid_t pid : pids) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A worker killed by a signal has no exit code, so `WIFEXITED` is tested before the code
        // is read.
        crashed = crashed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    munmap(shared, sizeof(std::atomic<int>));
    // The worker's own message goes first. A failed worker also exits with an error and leaves
    // shots missing, and the general message below would hide the reason.
    if (!failure.empty()) return fail(failure);
    if (crashed || received != total)
        return fail("a worker stopped early: " + std::to_string(received) + " of " + std::to_string(total) +
                    " shots came back");

    // Taken before the files are written, so the time covers the shots alone.
    const double seconds = secondsSince(begin);
    const fs::path dir = o.report;
    const std::string csvPath = (dir / "balance.csv").string(), pngPath = (dir / "endpoints.png").string();
    if (Status s = writeFileReplacing(csvPath, balanceCsv(stats)); !s)
        return fail("cannot write '" + csvPath + "': " + s.error());
    std::vector<ChartCell> chart;
    for (size_t c = 0; c < cells.size(); ++c)
        chart.push_back({cells[c].level, cells[c].difficulty, shotsOf[c]});
    char title[160];
    std::snprintf(title, sizeof title,
                  "Where %d automatic shots a cell crossed the goal line (curve level %s, seed %u)", shots,
                  curveText(curve).c_str(), seed);
    if (Status s = writeEndpointsPng(pngPath, chart, mouth, title); !s) return fail(s.error());

    int noResults = 0, faults = 0;
    for (const CellStats& c : stats)
        noResults += c.noResults, faults += c.faults;
    std::printf("balance lab: %ld shots (%d per cell, %zu cells, seed %u, curve level %s) in %.1f s on %d "
                "processes\n",
                total, shots, cells.size(), seed, curveText(curve).c_str(), seconds, jobs);
    std::printf("wrote %s and %s\n", csvPath.c_str(), pngPath.c_str());
    if (noResults) std::printf("warning: %d shots had no result within the timeout\n", noResults);
    if (faults)
        std::printf("warning: %d times the ball went through a body or into the goal box by the side\n",
                    faults);
    for (const std::string& f : faultLines)
        std::printf("fault: %s\n", f.c_str());
    for (const std::string& p : balanceProblems(stats))
        std::printf("balance: %s\n", p.c_str());
    // Faults, timeouts and balance problems are printed but leave the exit code at 0; only a run
    // that could not finish its work fails. `runSoak` is stricter.
    return 0;
}

// ---- the soak: one engine, one long run of turns with the automatic reset ----

long residentKb() {
    // The second number in this file is the resident size in pages. With 4096-byte pages each
    // counts 4 kB, so 25600 pages give 102400. If the file cannot be opened the result is 0.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int runSoak(const Options& o) {
    const int shots = o.autoplay;
    const uint32_t seed = o.seed.value_or(1);
    const float curve = o.curve >= 0 ? float(o.curve) : kLabCurveAsDifficulty;
    const auto begin = Clock::now();
    Log::setEcho(false);
    registerGameComponents();
    Engine engine;
    auto lab = LabTurns::open(engine);
    if (!lab) return fail("the lab's scene did not load: " + lab.error());

    struct Sample {
        // Turns finished when the sample was taken, counted from 1.
        int shot;
        long kb;
        size_t objects;
    };
    std::vector<Sample> samples;
    // Aims at some twenty samples but never leaves more than 100 turns between two: 1000 shots
    // sample every 50, 5000 every 100, and 10 every turn.
    const int every = std::max(1, std::min(100, shots / 20));
    // A tenth of the run, and at least 100 turns: some objects are made the first time something
    // happens (a kind of result, a panel), not every turn.
    const int warmUp = std::max({1, shots / 10, std::min(100, shots / 2)});
    int noResults = 0, noNewTurns = 0, faults = 0, walls = 0;
    std::vector<std::string> faultLines;
    CellStats all;
    Progress progress("soak", shots);
    for (int i = 0; i < shots; ++i) {
        // The level changes every turn and the difficulty after each full round of levels. With 13
        // levels and 4 difficulties, turn 30 has level 4 and the third difficulty, and turns 52 to
        // 103 are the first block over the wall.
        const int level = i % kLabLevels;
        const float difficulty = kLabDifficulties[(i / kLabLevels) % kLabDifficultyCount];
        // Every other block of the table's cells kicks over the wall.
        (*lab)->setWallKick((i / (kLabLevels * kLabDifficultyCount)) % 2 == 1);
        (*lab)->setKeeperLevel(level);
        const LabShot s = (*lab)->turn(seed, i, difficulty, curve, true);
        all.add(s);
        noResults += s.noResult;
        noNewTurns += s.noNewTurn;
        walls += s.wall;
        if (s.faults) {
            faults += s.faults;
            if (faultLines.size() < 10)
                faultLines.push_back("shot " + std::to_string(i) + " (level " + std::to_string(level) +
                                     ", difficulty " + std::to_string(difficulty).substr(0, 3) +
                                     "): through " + s.firstFault);
        }
        // The last turn is sampled even when it is no multiple of `every`, so any run of at least
        // one shot has a sample.
        if ((i + 1) % every == 0 || i + 1 == shots)
            samples.push_back({i + 1, residentKb(), engine.objects().size()});
        progress.update(i + 1);
    }
    progress.done();
    // Lets go of the lab's turns while the engine they were opened on still exists, and before it
    // is told to quit.
    lab->reset();
    engine.applicationQuit();

    std::string csv = "shot,rss_kb,objects\n";
    for (const Sample& s : samples)
        csv += std::to_string(s.shot) + "," + std::to_string(s.kb) + "," + std::to_string(s.objects) + "\n";
    const std::string csvPath = (fs::path(o.report) / "soak.csv").string();
    if (Status s = writeFileReplacing(csvPath, csv); !s)
        return fail("cannot write '" + csvPath + "': " + s.error());

    // Memory and objects just after the warm-up against the end of the run, each the mean of a
    // quarter of the samples, so that a turn's short-lived objects and a page here or there do not
    // count as growth.
    constexpr double kFlatKb = 2048;
    std::vector<Sample> after;
    // With 1000 shots the warm-up is 100 turns, which leaves the 18 samples from 150 to 1000. A
    // quarter of them is 4, so 150 to 300 are compared with 850 to 1000.
    for (const Sample& s : samples)
        if (s.shot > warmUp) after.push_back(s);
    // In a run of one shot the warm-up covers everything; the last sample then serves as both
    // start and end.
    if (after.empty()) after.push_back(samples.back());
    const size_t span = std::max<size_t>(1, after.size() / 4);
    auto mean = [&](size_t from, auto field) {
        double sum = 0;
        for (size_t i = from; i < from + span; ++i)
            sum += double(field(after[i]));
        return sum / double(span);
    };
    auto kb = [](const Sample& s) { return s.kb; };
    auto objects = [](const Sample& s) { return s.objects; };
    const double kbWarm = mean(0, kb), kbEnd = mean(after.size() - span, kb);
    const double objWarm = mean(0, objects), objEnd = mean(after.size() - span, objects);
#if defined(TOPBIN_ASAN)
    // AddressSanitizer keeps freed memory in quarantine: the resident size grows whatever the game does.
    const bool judgeMemory = false;
#else
    const bool judgeMemory = true;
#endif
    // Only growth counts, a drop passes. Memory may rise by up to 2048 kB, while the mean object
    // count must rise by less than one.
    const bool flat = (!judgeMemory || kbEnd - kbWarm <= kFlatKb) && objEnd - objWarm < 1;

    std::printf(
        "soak: %d shots in %.1f s (seed %u, curve level %s, %d touched the wall): %d goals, %d saves, %d "
        "misses, %d post hits\n",
        shots, secondsSince(begin), seed, curveText(curve).c_str(), walls, all.goals, all.saves, all.misses,
        all.postHits);
    std::printf(
        "soak: %d shots without a result, %d results without a new turn, %d balls through a body or into "
        "the goal box by the side\n",
        noResults, noNewTurns, faults);
    std::printf(
        "soak: memory %.0f kB after the warm-up (%d shots), %.0f kB at the end; objects %.1f then %.1f "
        "(%s)\n",
        kbWarm, warmUp, kbEnd, objWarm, objEnd, flat ? "flat" : "GROWING");
    if (!judgeMemory) std::printf("soak: memory not judged: built with AddressSanitizer\n");
    std::printf("wrote %s\n", csvPath.c_str());
    for (const std::string& f : faultLines)
        std::printf("fault: %s\n", f.c_str());
    // Any missing result, stuck turn, fault or growth fails the run, so a script can rely on the
    // exit code alone.
    return noResults == 0 && noNewTurns == 0 && faults == 0 && flat ? 0 : kFailed;
}

} // namespace

// Uses the error-code form of `create_directories`, which does not count an existing folder as an
// error. Making it first means a bad path is reported before any shot is played.
int runAutoplay(const Options& o) {
    std::error_code ec;
    fs::create_directories(o.report, ec);
    if (ec || !fs::is_directory(o.report)) return fail("cannot make the report folder '" + o.report + "'");
    return o.soak ? runSoak(o) : runLab(o);
}

} // namespace topbin
