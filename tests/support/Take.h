#pragma once
// take(result, error): a loader's value, with its message copied to `error` (empty on success),
// for tests that check the value and the message apart.

#include "engine/core/Result.h"

#include <string>

namespace topbin {

template <class T> T take(Result<T> result, std::string& error) {
    error = result.error();
    return std::move(result.value());
}

inline bool take(const Status& status, std::string& error) {
    error = status.error();
    return status.ok();
}

} // namespace topbin
