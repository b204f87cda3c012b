#pragma once
// What a loader returns: success, or one line saying why not. Both types are [[nodiscard]], so
// a refusal cannot be dropped silently.
//   Status s = parse(text);            Result<ClipRef> clip = loadClip("idle");
//   if (!s) log(s.error());            if (!clip) log(clip.error()); else use(*clip);

#include "engine/core/Assert.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace topbin {

/// How long a message may be: text quoted from a hostile file must not make a line of megabytes.
constexpr size_t kMaxLineBytes = 1000;

/// `text` as one line: control characters escaped as "\x0a", and a text longer than `limit`
/// bytes cut at a character boundary at or before `limit`, with "..." after it.
std::string oneLine(std::string_view text, size_t limit = kMaxLineBytes);

class [[nodiscard]] Status {
public:
    /// Success.
    Status() = default;
    /// A refusal; whatever `message` quotes, it becomes one line.
    static Status failure(std::string message);

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    /// The one-line message; empty on success.
    const std::string& error() const { return error_; }

private:
    bool failed_ = false;
    std::string error_;
};

/// A value, or the message of a failure (the value then stays default-constructed).
template <class T> class [[nodiscard]] Result {
public:
    template <class U>
    requires std::is_convertible_v<U, T> &&(!std::is_same_v<std::remove_cvref_t<U>, Status>)Result(U&& value)
        : value_(std::forward<U>(value)) {}
    /// A failure; `failed` must not be ok.
    Result(Status failed) : status_(std::move(failed)) {
        TOPBIN_ASSERT(!status_.ok(), "a Result made from a Status holds a failure");
    }

    bool ok() const { return status_.ok(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return status_.error(); }
    const Status& status() const { return status_; }

    T& value() { return value_; }
    const T& value() const { return value_; }
    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }

private:
    T value_{};
    Status status_;
};

} // namespace topbin
