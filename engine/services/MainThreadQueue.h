#pragma once
// Work handed to the main loop from other threads (the advertising services' callbacks). Any
// thread may post; the engine runs what has been posted at the start of each frame, before any
// component's hook, so that game code only ever runs on the main thread.

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace topbin {

class MainThreadQueue {
public:
    /// Any thread.
    void post(std::function<void()> work);
    /// Main thread: runs everything posted before the call, in posting order; work posted while
    /// it runs waits for the next drain. Returns how many ran.
    size_t drain();
    size_t pending() const;
    /// Drops what is waiting (the engine's end).
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> waiting_;
    std::vector<std::function<void()>> running_; ///< kept between drains: no allocation per frame
};

} // namespace topbin
