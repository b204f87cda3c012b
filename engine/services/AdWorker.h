#pragma once
// The advertising services' own thread. Jobs wait for a time on the main loop's real-time clock
// (published every frame with advance()), then run here, off the main thread. In the
// deterministic mode of headless runs and tests, advance() also waits for the jobs that are due
// to finish, so that a callback lands in the same frame on every run; a windowed game never waits.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace topbin {

class AdWorker {
public:
    AdWorker();
    ~AdWorker();
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    /// Any thread: runs `job` on the worker once the clock reaches `due` (at once if it has).
    void at(double due, std::function<void()> job);
    /// Main thread, every frame: the clock moves on to `now`.
    void advance(double now);
    void setDeterministic(bool on) { deterministic_ = on; }
    bool deterministic() const { return deterministic_; }
    /// The clock as last published.
    double now() const;
    /// Jobs waiting or running.
    size_t pending() const;
    /// Ends the thread after the job it is running; later jobs never run.
    void stop();

private:
    struct Job {
        double due;
        uint64_t order;
        std::function<void()> run;
    };
    struct Later {
        bool operator()(const Job& a, const Job& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };
    void loop();
    bool dueNow() const; // under mutex_

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::priority_queue<Job, std::vector<Job>, Later> jobs_;
    uint64_t nextOrder_ = 0;
    double now_ = 0;
    bool busy_ = false;
    bool stop_ = false;
    bool deterministic_ = true;
    std::thread thread_;
};

} // namespace topbin
