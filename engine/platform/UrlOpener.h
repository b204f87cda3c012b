#pragma once
// Opening a web link, as a phone's "open URL" does: the desktop's opener (xdg-open) is run with
// the address as its one argument, through posix_spawn with an argument vector, never a shell.
// Only http:// and https:// addresses are opened, and only ones free of characters that a shell
// or an opener script could read as syntax. A refusal or an opener that fails is a line in the
// log, never fatal. Without a program (headless runs, tests) nothing is run and the log says so.

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace topbin {

class UrlOpener {
public:
    UrlOpener() = default;
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    /// Why `url` may not be opened, or empty when it may.
    static std::string refusal(std::string_view url);

    /// The program that opens links, found on PATH ("xdg-open"); empty: open nothing.
    void setProgram(std::string program) { program_ = std::move(program); }
    const std::string& program() const { return program_; }

    /// Starts the opener on `url` and returns at once; false, with a line in the log, when the
    /// address is refused or the program cannot be started.
    bool open(std::string_view url);
    /// Collects openers that have finished, logging those that failed. Cheap while none runs.
    void poll();
    /// Openers started and not yet collected.
    size_t running() const { return children_.size(); }

private:
    std::string program_;
    struct Child {
        pid_t pid;
        std::string url;
    };
    std::vector<Child> children_;
};

} // namespace topbin
