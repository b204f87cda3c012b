/*
 * Stamps trace lines with the clock's time and hands them to a replaceable sink, or to standard
 * output while none is set. Event::raise() turns its arguments into text with traceText() and
 * calls emit(), which goes through note() like every other line.
 */
#include "engine/core/Event.h"

#include "engine/core/Collision.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <cstdio>

namespace topbin {
namespace {
// Built at first use, so a sink can be set even during static initialisation.
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
// Borrowed, not owned: call setClock(nullptr) before the clock is destroyed.
const Time* gClock = nullptr;
} // namespace

void EventTrace::setClock(const Time* time) { gClock = time; }

void EventTrace::setSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

void EventTrace::emit(const char* name, const std::string& args) {
    note("event", args.empty() ? std::string(name) : std::string(name) + " " + args);
}

void EventTrace::note(const char* kind, const std::string& text) {
    char t[32];
    std::snprintf(t, sizeof t, "%.3f", gClock ? gClock->timeAsDouble() : 0.0);
    std::string line = std::string("t=") + t + " " + kind + " " + text;
    if (sink())
        sink()(line);
    else
        std::printf("%s\n", line.c_str());
}

std::string traceText(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", double(v));
    return b;
}
std::string traceText(int v) { return std::to_string(v); }
std::string traceText(bool v) { return v ? "true" : "false"; }
std::string traceText(const std::string& v) { return v; }
std::string traceText(const Collision& c) {
    return c.gameObject ? c.gameObject->name() : std::string("none");
}

} // namespace topbin
