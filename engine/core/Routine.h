#pragma once
// Routines: C++20 coroutines resumed by the engine's scheduler.
//   Routine kick() { co_await waitSeconds(0.35f); launch(); }
//   startRoutine(kick());

#include <coroutine>
#include <exception>
#include <utility>

namespace topbin {

class Scheduler;

enum class WaitKind { ScaledSeconds, RealSeconds, EndOfFrame, NextFrame };

class Routine {
public:
    struct promise_type {
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        /// The scheduler that runs this routine, set when it is started.
        Scheduler* scheduler = nullptr;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

/// What a routine awaits; the scheduler decides when it resumes.
struct Wait {
    WaitKind kind;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline Wait waitSeconds(float s) { return {WaitKind::ScaledSeconds, s}; }
inline Wait waitRealSeconds(float s) { return {WaitKind::RealSeconds, s}; }
inline Wait endOfFrame() { return {WaitKind::EndOfFrame, 0}; }
inline Wait nextFrame() { return {WaitKind::NextFrame, 0}; }

} // namespace topbin
