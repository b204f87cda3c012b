/*
 * Reports a failed check on stderr, flushes it, then aborts, so no destructors or exit handlers
 * run.
 */
#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace topbin::detail {

void assertFailed(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: %s (failed: %s)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace topbin::detail
