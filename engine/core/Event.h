#pragma once
// Static multicast events. Handlers are added and removed by (object, member function), run in
// subscription order, and may add or remove handlers while the event is being raised: a handler
// added during a raise waits for the next one, a removed one is not called again.

#include "engine/core/EnumNames.h"
#include "engine/core/Log.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace topbin {

/// The --trace sink: every raise becomes "t=<scaled time> event <Class>.<Event> <args>".
class Time;

class EventTrace {
public:
    static bool enabled() { return enabled_; }
    static void setEnabled(bool on) { enabled_ = on; }
    static void setSink(std::function<void(const std::string&)> sink);
    static void emit(const char* name, const std::string& args);
    /// A line that is not an event: "t=<scaled time> <kind> <text>" (a scene load, a UI press).
    static void note(const char* kind, const std::string& text);
    /// Lines are stamped with this clock's scaled time (the running engine's; 0 without one).
    static void setClock(const Time* time);

private:
    static inline bool enabled_ = false;
};

// How an event argument reads in the trace. Enums print by name when the enum has names.
std::string traceText(float v);
std::string traceText(int v);
std::string traceText(bool v);
std::string traceText(const std::string& v);
struct Collision;
std::string traceText(const Collision& c);
template <class E>
requires std::is_enum_v<E> std::string traceText(E v);

/// Keeps a lambda subscribed for as long as it lives; destroying or resetting it unsubscribes.
/// A test that fails half-way cannot leave a lambda capturing its locals on a static event.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            cancel_ = std::exchange(o.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }
    void reset() {
        if (auto c = std::exchange(cancel_, nullptr)) c();
    }
    bool active() const { return bool(cancel_); }

private:
    std::function<void()> cancel_;
};

template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    /// `name` is "Class.Event" for the trace. `withNoop` adds a handler that does nothing.
    explicit Event(const char* name, bool withNoop = true) : name_(name) {
        if (withNoop) push(nullptr, {}, [](Args...) {});
    }

    template <class T> void add(T* obj, void (T::*fn)(Args...)) {
        push(obj, idOf(fn), [obj, fn](Args... a) { (obj->*fn)(a...); });
    }
    template <class T> void remove(T* obj, void (T::*fn)(Args...)) {
        auto id = idOf(fn);
        for (auto& s : slots_)
            if (s.alive && s.owner == obj && s.id == id) {
                s.alive = false;
                dirty_ = true;
                break;
            }
        compact();
    }
    /// A handler owned by `owner`, removed with removeAll(owner).
    void add(const void* owner, Handler fn) { push(owner, {}, std::move(fn)); }
    /// A handler that stays subscribed while the returned token lives.
    Subscription subscribe(Handler fn) {
        const uint64_t token = ++lastToken_;
        push(nullptr, {}, std::move(fn), token);
        return Subscription([this, token] {
            for (auto& s : slots_)
                if (s.alive && s.token == token) {
                    s.alive = false;
                    dirty_ = true;
                    break;
                }
            compact();
        });
    }
    void removeAll(const void* owner) {
        for (auto& s : slots_)
            if (s.alive && s.owner == owner && owner) s.alive = false, dirty_ = true;
        compact();
    }

    bool hasListeners() const {
        for (auto& s : slots_)
            if (s.alive) return true;
        return false;
    }
    int listenerCount() const {
        int n = 0;
        for (auto& s : slots_)
            n += s.alive;
        return n;
    }

    void operator()(Args... args) { raise(args...); }
    void raise(Args... args) {
        if (EventTrace::enabled()) trace(args...);
        ++depth_;
        const size_t n = slots_.size(); // handlers added during the raise wait for the next one
        for (size_t i = 0; i < n; ++i) {
            if (!slots_[i].alive) continue;
            // The handler may subscribe and grow slots_; hold the callable, not a reference into it.
            std::shared_ptr<const Handler> fn = slots_[i].fn;
            (*fn)(args...);
        }
        --depth_;
        compact();
    }

    const char* name() const { return name_; }

private:
    using Id = std::array<unsigned char, 16>;
    struct Slot {
        const void* owner;
        Id id;
        std::shared_ptr<const Handler> fn;
        uint64_t token;
        bool alive;
    };
    void push(const void* owner, Id id, Handler fn, uint64_t token = 0) {
        slots_.push_back({owner, id, std::make_shared<const Handler>(std::move(fn)), token, true});
    }
    template <class F> static Id idOf(F fn) {
        static_assert(sizeof(F) <= sizeof(Id));
        Id id{};
        std::memcpy(id.data(), &fn, sizeof(F));
        return id;
    }
    void compact() {
        if (depth_ > 0 || !dirty_) return;
        std::erase_if(slots_, [](const Slot& s) { return !s.alive; });
        dirty_ = false;
    }
    void trace(const Args&... args) {
        std::string text;
        ((text += (text.empty() ? "" : " "), text += traceText(args)), ...);
        EventTrace::emit(name_, text);
    }

    const char* name_;
    std::vector<Slot> slots_;
    int depth_ = 0;
    bool dirty_ = false;
    uint64_t lastToken_ = 0;
};

template <class E>
requires std::is_enum_v<E> std::string traceText(E v) {
    auto names = enumNames(static_cast<E*>(nullptr));
    size_t i = size_t(int(v));
    return i < names.size() ? std::string(names[i]) : std::to_string(int(v));
}

} // namespace topbin
