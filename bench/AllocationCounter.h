#pragma once
// Counts heap allocations, so a benchmark can report how many a frame or a step makes.
// Include in exactly one file of a benchmark executable: it replaces the global operator new.

#include <atomic>
#include <cstdlib>
#include <new>

namespace topbin::bench {
inline std::atomic<long> gAllocations{0};
inline long allocations() { return gAllocations.load(std::memory_order_relaxed); }
} // namespace topbin::bench

// GCC sees the free() of memory from an operator new and cannot tell that it is our own malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    topbin::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
