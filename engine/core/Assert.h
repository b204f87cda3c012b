#pragma once
// TOPBIN_ASSERT(condition, message): stays on in every build, unlike assert (the default preset
// is RelWithDebInfo, whose NDEBUG turns assert off). A failed one prints the condition, the
// message and the place on stderr, then aborts.

namespace topbin::detail {
[[noreturn]] void assertFailed(const char* condition, const char* message, const char* file, int line);
} // namespace topbin::detail

#define TOPBIN_ASSERT(condition, message)                                                                    \
    ((condition) ? void(0) : ::topbin::detail::assertFailed(#condition, message, __FILE__, __LINE__))
