/*
 * Hands a web address to an external program without waiting for it. open() collects finished
 * children, vets the address, spawns the program and records its pid with the address; poll()
 * later reads each exit status without blocking and logs failures. The child list links the two: a
 * finished child stays a zombie until the next open(), poll() or destruction reaps it.
 */
#include "engine/platform/UrlOpener.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace topbin {

namespace {

constexpr size_t kMaxUrl = 2048;

// Legal in an address, but syntax to a shell or to an opener script that passes it on badly;
// the addresses the game opens never need them. '&', '?', '=', '#' and '%' stay: query strings
// need them, and as one element of an argument vector they are only text.
constexpr std::string_view kRefused = "`$;|<>\"'\\(){}^";

// Makes a refused address fit for one log line: at most 80 bytes are kept, and a byte outside
// printable ASCII becomes '?', so a newline cannot split the entry.
std::string shown(std::string_view url) {
    std::string s;
    for (char c : url.substr(0, 80))
        s += (c >= 0x20 && c < 0x7f) ? c : '?';
    return url.size() > 80 ? s + "..." : s;
}

} // namespace

std::string UrlOpener::refusal(std::string_view url) {
    if (url.empty()) return "no address";
    if (url.size() > kMaxUrl) return "the address is longer than " + std::to_string(kMaxUrl) + " characters";
    std::string_view rest;
    if (url.starts_with("https://"))
        rest = url.substr(8);
    else if (url.starts_with("http://"))
        rest = url.substr(7);
    else
        return "only http:// and https:// addresses are opened";
    if (rest.empty() || rest.front() == '/') return "the address names no host";
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) return "the address holds a space, a control or a non-ASCII character";
        if (kRefused.find(c) != std::string_view::npos)
            return std::string("the address holds '") + c + "', which a shell would read as syntax";
    }
    return {};
}

// poll() does not block, so an opener still running is left to finish by itself.
UrlOpener::~UrlOpener() { poll(); }

bool UrlOpener::open(std::string_view url) {
    poll();
    if (std::string why = refusal(url); !why.empty()) {
        Log::warning("not opening the link '" + shown(url) + "': " + why);
        return false;
    }
    if (program_.empty()) {
        Log::info("not opening the link " + std::string(url) + ": there is no desktop to open it on");
        return false;
    }
    // argv needs writable, null-terminated strings and a string_view promises neither, so both are
    // copied; the copies must outlive the spawn call.
    std::string address(url);
    std::string program = program_;
    char* argv[] = {program.data(), address.data(), nullptr};
    // The opener's chatter stays off the game's output (a --trace reader parses stdout).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These run in the child, so the game's own descriptors 0 and 1 are untouched; the child still
    // inherits stderr.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns the error number rather than setting errno. Depending on the platform,
    // a missing program shows up here or as exit status 127 in poll().
    const int err = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        Log::warning("cannot open the link " + address + ": cannot run " + program + ": " +
                     std::strerror(err));
        return false;
    }
    Log::info("opening the link " + address);
    children_.push_back({pid, address});
    return true;
}

void UrlOpener::poll() {
    for (size_t i = 0; i < children_.size();) {
        int status = 0;
        const pid_t done = waitpid(children_[i].pid, &status, WNOHANG);
        if (done == 0) {
            ++i;
            continue;
        }
        // Below 0 it was collected elsewhere: nothing to report.
        if (done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 127)
            Log::warning("cannot open the link " + children_[i].url + ": " + program_ + " was not found");
        else if (done > 0 && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            Log::warning("cannot open the link " + children_[i].url + ": " + program_ +
                         " exited with status " + std::to_string(WEXITSTATUS(status)));
        else if (done > 0 && WIFSIGNALED(status))
            Log::warning("cannot open the link " + children_[i].url + ": " + program_ +
                         " was killed by signal " + std::to_string(WTERMSIG(status)));
        // No ++i here: the next child slides into index i.
        children_.erase(children_.begin() + long(i));
    }
}

} // namespace topbin
