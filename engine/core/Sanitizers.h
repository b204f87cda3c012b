#pragma once
// TOPBIN_ASAN is defined in a build with AddressSanitizer, whichever compiler made it.

#if defined(__SANITIZE_ADDRESS__) // gcc's spelling
#define TOPBIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) // clang's
#define TOPBIN_ASAN 1
#endif
#endif
